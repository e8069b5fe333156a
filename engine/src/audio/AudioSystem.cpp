/*
 * Plays sounds through a fixed pool of voices mixed by an OpenAL loopback device, which renders
 * into memory instead of a sound card. Once a device is open, SDL's callback pulls the mix on its
 * own thread; under the frame clock, run() renders as much as the frame lasted and drops or
 * records it. startVoice claims a slot, refreshOwner applies the owner's settings, and
 * updateVoices follows moving sources and frees finished slots. Without a mixer the same slots are
 * timed by counting down the clip length, so game code still sees sounds start and end.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Captions.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
// Our axes are left-handed with +Z forward; OpenAL's are right-handed with -Z forward.
void alVec(const Vec3& v, float out[3]) {
    // Serves positions and directions alike: the engine's forward (0, 0, 1) becomes (0, 0, -1),
    // which is OpenAL's forward.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}
// Frames rendered at a time under the frame clock; the scratch buffer holds this many stereo
// pairs, so a chunk must not be larger.
constexpr int kChunkFrames = 1024;
}  // namespace

// The slot number in `voices` is the handle that startVoice returns and sources keep. The SDL
// thread reads the device, context and silent flag through renderInto, so the SDL device has to be
// closed before the mixer is torn down.
struct AudioSystem::Impl {
    struct Voice {
        ALuint src = 0;
        bool busy = false, oneShot = false, positional = false, heldByPause = false;
        Ref<AudioSource> owner;
        AudioSource* ownerRaw = nullptr;  // identity only, for stopping by owner after it is gone
        // Multiplied with the owner's volume whenever settings are refreshed, so a one-shot keeps
        // its own loudness after setVolume.
        float gainScale = 1;
        // Rises with each start; the smallest among the one-shots marks the oldest one.
        uint64_t order = 0;
        // The owner's pose version last sent to OpenAL; the position is sent again when it
        // differs.
        uint32_t pose = 0;
        double remaining = 0;  // seconds left, for the clock-only fallback without a mixer
        bool looping = false;
    };
    // Holding the data keeps its address from being reused, which matters because the map below is
    // keyed by that address.
    struct Buffer {
        std::shared_ptr<const ClipData> data;
        ALuint id = 0;
    };
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    SDL_AudioDeviceID sdlDevice = 0;
    Voice voices[kVoices];
    std::unordered_map<const ClipData*, Buffer> buffers;
    std::vector<float> scratch = std::vector<float>(kChunkFrames * 2);
    uint64_t nextOrder = 1;
    bool warnedFull = false;

    bool silent = false;  // set: voices run by the clock alone, nothing is mixed or decoded
    bool reopen = false;  // silent, and the mixer it let go was there
    // False both when no context could be made and when silence was asked for; it guards the
    // OpenAL source calls in this class.
    bool mixer() const { return context != nullptr && !silent; }
    // OpenAL calls act on the current context, so entry points call this before touching sources,
    // in case another context was made current.
    void bind() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    bool open();
    void close();
    ALuint bufferFor(const std::shared_ptr<const ClipData>& d);
    static void sdlCallback(void* user, Uint8* stream, int len);
    void renderInto(float* out, int frames) const;
    int freeVoice();
    void release(Voice& v);
};

// On failure the caller must call close(): the last check can fail with the context and device
// still open. Earlier failures leave no context behind.
bool AudioSystem::Impl::open() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples) return false;
    device = openLoopback(nullptr);
    if (!device) return false;
    // The context renders interleaved stereo floats, the layout that renderInto and SDL expect.
    // The limiter is off because renderInto clips the sum itself.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    bind();
    // Gain falls as minDistance / distance between the two limits: with a minDistance of 1, a
    // sound 4 units away plays at 1/4. Past maxDistance the gain stops falling but does not drop
    // to zero.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (Voice& v : voices) alGenSources(1, &v.src);
    return alGetError() == AL_NO_ERROR;
}

void AudioSystem::Impl::close() {
    if (sdlDevice) {
        SDL_CloseAudioDevice(sdlDevice);  // the callback is stopped before the mixer goes
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlDevice = 0;
    }
    if (!context) return;
    bind();
    for (Voice& v : voices) {
        // Sources go before buffers, because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        alSourceStop(v.src);
        alDeleteSources(1, &v.src);
    }
    for (auto& [key, b] : buffers) alDeleteBuffers(1, &b.id);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

// One OpenAL buffer per clip, made on first play; the mixer keeps the samples alive with it.
ALuint AudioSystem::Impl::bufferFor(const std::shared_ptr<const ClipData>& d) {
    // Keyed by the shared sample data, so repeated plays of a clip reuse one buffer. Buffers stay
    // until close() and are made again on demand after a reopen.
    if (auto it = buffers.find(d.get()); it != buffers.end()) return it->second.id;
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, d->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d->samples.data(),
                 static_cast<ALsizei>(d->samples.size() * sizeof(int16_t)), d->rate);
    buffers.emplace(d.get(), Buffer{d, id});
    return id;
}

void AudioSystem::Impl::renderInto(float* out, int frames) const {
    if (!mixer()) {
        // The output must be filled even when nothing is mixed, or the device would play whatever
        // the memory held.
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    renderSamples(device, out, frames);
    // Scales above 1 are allowed on one-shots: the sum is clipped here, at the output.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// A free voice, else the oldest one-shot (one-shots give way before a source's clip does).
int AudioSystem::Impl::freeVoice() {
    // Returns -1 when the pool is full of clip voices. With one-shots of order 7 and 3 and no free
    // slot, the one of order 3 is released and its slot handed out.
    int oldest = -1;
    for (int i = 0; i < kVoices; ++i) {
        if (!voices[i].busy) return i;
        if (voices[i].oneShot && (oldest < 0 || voices[i].order < voices[oldest].order)) oldest = i;
    }
    if (oldest >= 0) release(voices[oldest]);
    return oldest;
}

void AudioSystem::Impl::release(Voice& v) {
    if (mixer()) {
        // The source is stopped before its buffer is detached, since OpenAL rejects a buffer
        // change on a playing source.
        alSourceStop(v.src);
        alSourcei(v.src, AL_BUFFER, 0);
    }
    // The owner's index is cleared if it still names this slot, so a source that has moved on to
    // another voice keeps its new index. The pointer difference is the slot number.
    if (!v.oneShot)
        if (AudioSource* o = v.owner.get(); o && o->voice_ == &v - voices) o->voice_ = -1;
    v.busy = false;
    v.owner.reset();
    v.ownerRaw = nullptr;
}

// SDL pulls the mix from here, on its own thread; it only renders, allocates nothing.
void AudioSystem::Impl::sdlCallback(void* user, Uint8* stream, int len) {
    // SDL gives the length in bytes and a stereo frame is 8 bytes: 8192 bytes ask for 1024 frames.
    auto* impl = static_cast<const Impl*>(user);
    impl->renderInto(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

AudioSystem::AudioSystem(Engine& e) : engine_(e), impl_(std::make_unique<Impl>()) {
    if (!impl_->open()) {
        // Frees whatever a half-finished open left behind; the system then runs on the clock
        // alone.
        impl_->close();
        Log::warn("audio: no OpenAL loopback mixer; sounds are silent");
    }
    e.addSystem(Phase::Audio, this);
    installAudioAssets(e);
}

AudioSystem::~AudioSystem() {
    // The recording is saved first, and the engine is told to forget this system before the mixer
    // goes.
    writeRecording();
    engine_.removeSystem(this);
    impl_->close();
}

bool AudioSystem::hasMixer() const { return impl_->mixer(); }

bool AudioSystem::setSilent(bool on) {
    // The mode cannot change while a voice is busy, because a mixed voice keeps its progress in
    // OpenAL and a clock-run one in `remaining`. The result says whether the system now is in the
    // wanted mode.
    for (const auto& v : impl_->voices)
        if (v.busy) return on == impl_->silent;
    if (on == impl_->silent) return true;
    impl_->silent = on;
    // Nothing is mixed while silent, so OpenAL's context (megabytes of voice buffers) is let go;
    // it is made again when the system is to be heard. A device that plays keeps its mixer.
    if (clock_ == Clock::Device) return true;
    if (on) {
        // Remembers whether a mixer existed, so that leaving silence does not try to open one that
        // was missing from the start.
        impl_->reopen = impl_->context != nullptr;
        impl_->close();
    } else if (impl_->reopen && !impl_->open()) {
        impl_->close();
        Log::warn("audio: no OpenAL loopback mixer; sounds are silent");
    }
    return true;
}

bool AudioSystem::openDevice() {
    if (clock_ == Clock::Device) return true;
    if (!impl_->mixer()) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The allowed-changes argument passed when opening is 0, so SDL converts to the hardware's
    // format and the callback still sees stereo floats at kRate.
    want.callback = Impl::sdlCallback;
    want.userdata = impl_.get();
    SDL_AudioDeviceID dev = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!dev) {
        // No sound card: SDL never picks its dummy driver by itself.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) dev = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (!dev) return false;
    impl_->sdlDevice = dev;
    // From here on run() leaves rendering to the callback. Unpausing comes last, since that starts
    // the callback.
    clock_ = Clock::Device;
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

bool AudioSystem::recordTo(std::string path) {
    // Just the frame clock passes its mix through run(), where samples are collected. Calling
    // again discards what was recorded so far; the file is written when the system is destroyed.
    if (!impl_->mixer() || clock_ != Clock::Frame || path.empty()) return false;
    recordPath_ = std::move(path);
    recorded_.clear();
    return true;
}

void AudioSystem::writeRecording() {
    if (recordPath_.empty()) return;
    std::FILE* f = std::fopen(recordPath_.c_str(), "wb");
    if (!f) {
        Log::error("cannot write the audio recording " + recordPath_);
        return;
    }
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    uint32_t bytes = static_cast<uint32_t>(recorded_.size() * 2);
    // The RIFF size counts the rest of the header (36 bytes) plus the samples. A frame is two
    // 16-bit samples, hence 4 bytes per frame and kRate * 4 bytes per second.
    std::fwrite("RIFF", 1, 4, f), u32(36 + bytes), std::fwrite("WAVEfmt ", 1, 8, f), u32(16), u16(1), u16(2);
    u32(kRate), u32(kRate * 4), u16(4), u16(16), std::fwrite("data", 1, 4, f), u32(bytes);
    std::vector<int16_t> pcm(recorded_.size());
    // Samples are clamped before scaling so they fit 16 bits: 0.5 becomes 16384 and -1 becomes
    // -32767.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::clamp(recorded_[i], -1.0f, 1.0f) * 32767.0f));
    bool ok = std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();
    // The close comes first in the condition so that it runs even after a failed write; buffered
    // data may fail to reach the disk just then.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::error("cannot write the audio recording " + recordPath_);
    recordPath_.clear();
}

void AudioSystem::render(float* out, int frames) {
    impl_->bind();
    impl_->renderInto(out, frames);
    // The caller's frames are the time that passed, so voices that ended in this block are freed
    // at once.
    updateVoices(static_cast<float>(frames) / kRate);
}

void AudioSystem::run(Phase, float dt) {
    impl_->bind();
    updateListener();
    // With a device open, SDL's callback already pulls the mix; rendering here too would advance
    // the sounds twice.
    if (clock_ == Clock::Frame && impl_->mixer()) {
        // Headless: the mix advances with the unscaled frame time and is thrown away.
        pendingFrames_ += static_cast<double>(dt) * kRate;
        // Whole frames are rendered in chunks and the fraction waits for the next call: 2500.4
        // pending frames give 1024, 1024 and 452, and 0.4 is kept.
        while (pendingFrames_ >= 1.0) {
            int n = static_cast<int>(std::min<double>(pendingFrames_, kChunkFrames));
            impl_->renderInto(impl_->scratch.data(), n);
            if (!recordPath_.empty()) recorded_.insert(recorded_.end(), impl_->scratch.begin(), impl_->scratch.begin() + n * 2);
            pendingFrames_ -= n;
        }
    }
    updateVoices(dt);
}

void AudioSystem::updateListener() {
    if (!impl_->mixer()) return;
    SceneObject* at = nullptr;
    std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
    // The listener added last is the one that hears; the fallback is asked when none is left. With
    // neither, the pose stays at the origin, facing the engine's +Z.
    if (!listeners_.empty()) at = &listeners_.back()->object();
    else if (listenerFallback_) at = listenerFallback_();
    float pos[3] = {0, 0, 0}, ori[6] = {0, 0, -1, 0, 1, 0};
    if (at) {
        alVec(at->position(), pos);
        alVec(at->forward(), ori);
        alVec(at->up(), ori + 3);
    }
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, ori);
    alListenerf(AL_GAIN, masterVolume_);
}

// Follows moving sources and frees the voices that have finished.
void AudioSystem::updateVoices(float dt) {
    for (auto& v : impl_->voices) {
        if (!v.busy) continue;
        if (!impl_->mixer()) {
            // Pitch speeds up the countdown as it would the sound: a 2 second clip at pitch 2 ends
            // after 1 second. Paused and looping voices do not count down.
            if (!v.heldByPause && !v.looping) v.remaining -= dt * (v.owner ? v.owner->pitch() : 1.0f);
            if (v.remaining <= 0 && !v.looping) impl_->release(v);
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(v.src, AL_SOURCE_STATE, &state);
        // A paused source is in neither state, so it keeps its slot.
        if (state == AL_STOPPED || state == AL_INITIAL) {
            impl_->release(v);
            continue;
        }
        AudioSource* o = v.owner.get();
        if (v.positional && o && o->object().poseVersion() != v.pose) {
            v.pose = o->object().poseVersion();
            float p[3];
            alVec(o->object().position(), p);
            alSourcefv(v.src, AL_POSITION, p);
        }
    }
}

int AudioSystem::startVoice(AudioSource* owner, const AudioClip& clip, float gainScale, bool oneShot, const SceneObject* from) {
    // Order matters here: the slot is filled in before refreshOwner, which finds voices by owner,
    // and gain and pitch are set before the source starts to play.
    impl_->bind();
    // The first play decodes the clip; a file gone unreadable since plays (and traces) nothing.
    if (impl_->mixer() && clip.data()->frames() == 0) return -1;
    // What was heard, also headless: the clip and the object that played it.
    if (Trace::enabled()) {
        const SceneObject* src = owner ? &owner->object() : from;
        Trace::line("sound_played").field("clip", clip.name()).field("source", src ? src->path() : std::string()).end();
    }
    int i = impl_->freeVoice();
    if (i < 0) {
        // Logged once in the system's life, so a crowded scene does not flood the log.
        if (!impl_->warnedFull) Log::warn("audio: every voice is busy; a sound was dropped");
        impl_->warnedFull = true;
        return -1;
    }
    auto& v = impl_->voices[i];
    v.busy = true;
    v.oneShot = oneShot;
    v.owner = owner;
    v.ownerRaw = owner;
    v.gainScale = gainScale;
    v.order = impl_->nextOrder++;
    // A sound without an owner is positional; startAt gives it its place afterwards.
    v.positional = owner ? owner->spatial : true;
    v.heldByPause = false;
    v.looping = !oneShot && owner && owner->loop();
    v.remaining = clip.length();
    // A positional sound that carries a caption shows it, for players who cannot hear it.
    if (v.positional && !clip.caption().empty())
        if (Engine* e = Engine::currentOrNull()) e->service<Captions>().show(clip.caption());
    if (impl_->mixer()) {
        alSourcei(v.src, AL_BUFFER, static_cast<ALint>(impl_->bufferFor(clip.data())));
        // A non-spatial sound sits at the listener itself: relative position zero and no rolloff,
        // so distance changes nothing.
        alSourcei(v.src, AL_SOURCE_RELATIVE, v.positional ? AL_FALSE : AL_TRUE);
        float p[3] = {0, 0, 0};
        if (v.positional && owner) {
            alVec(owner->object().position(), p);
            v.pose = owner->object().poseVersion();
        }
        alSourcefv(v.src, AL_POSITION, p);
        alSourcef(v.src, AL_REFERENCE_DISTANCE, owner ? owner->minDistance : 1.0f);
        alSourcef(v.src, AL_MAX_DISTANCE, owner ? owner->maxDistance : 500.0f);
        alSourcef(v.src, AL_ROLLOFF_FACTOR, v.positional ? 1.0f : 0.0f);
        // OpenAL caps a source's gain at 1 by default, which would undo one-shot scales above 1.
        alSourcef(v.src, AL_MAX_GAIN, 16.0f);
        alSourcef(v.src, AL_SEC_OFFSET, 0.0f);
    }
    if (owner) refreshOwner(owner);
    else if (impl_->mixer()) {
        alSourcef(v.src, AL_GAIN, gainScale);
        alSourcef(v.src, AL_PITCH, 1.0f);
        alSourcei(v.src, AL_LOOPING, AL_FALSE);
    }
    if (impl_->mixer()) alSourcePlay(v.src);
    // The source is played and then paused, because pausing one that was never played leaves it in
    // its initial state, which updateVoices treats as finished.
    if (paused_) {
        if (impl_->mixer()) alSourcePause(v.src);
        v.heldByPause = true;
    }
    return i;
}

void AudioSystem::startAt(const AudioClip& clip, Vec3 position, float volume, const SceneObject* from) {
    int i = startVoice(nullptr, clip, volume, true, from);
    if (i < 0 || !impl_->mixer()) return;
    float p[3];
    alVec(position, p);
    alSourcefv(impl_->voices[i].src, AL_POSITION, p);
}

void AudioSystem::stopVoice(int voice) {
    if (voice < 0 || voice >= kVoices || !impl_->voices[voice].busy) return;
    impl_->bind();
    impl_->release(impl_->voices[voice]);
}

// Compares the raw pointer, so voices are found even when the weak reference no longer resolves.
// With clipVoiceToo false, just the one-shots end.
void AudioSystem::stopOwned(AudioSource* owner, bool clipVoiceToo) {
    impl_->bind();
    for (auto& v : impl_->voices)
        if (v.busy && v.ownerRaw == owner && (v.oneShot || clipVoiceToo)) impl_->release(v);
}

bool AudioSystem::voicePlaying(int voice) const {
    if (voice < 0 || voice >= kVoices || !impl_->voices[voice].busy) return false;
    if (!impl_->mixer()) return true;
    impl_->bind();
    ALint state = AL_STOPPED;
    alGetSourcei(impl_->voices[voice].src, AL_SOURCE_STATE, &state);
    // A paused voice counts as playing. One that has run out reports false even before
    // updateVoices frees its slot.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void AudioSystem::refreshOwner(AudioSource* owner) {
    if (!impl_->mixer()) {
        // Without a mixer, looping is the one setting copied to the voice; pitch is read from the
        // owner during the countdown.
        for (auto& v : impl_->voices)
            if (v.busy && v.ownerRaw == owner && !v.oneShot) v.looping = owner->loop();
        return;
    }
    impl_->bind();
    for (auto& v : impl_->voices) {
        if (!v.busy || v.ownerRaw != owner) continue;
        // Muting sets the gain to 0 but lets the voice run on, so unmuting resumes mid-clip. A
        // volume of 0.5 with a scale of 2 gives a gain of 1.
        alSourcef(v.src, AL_GAIN, owner->mute() ? 0.0f : owner->volume() * v.gainScale);
        alSourcef(v.src, AL_PITCH, owner->pitch());
        alSourcei(v.src, AL_LOOPING, !v.oneShot && owner->loop() ? AL_TRUE : AL_FALSE);
    }
}

int AudioSystem::activeVoices() const {
    int n = 0;
    for (int i = 0; i < kVoices; ++i) n += voicePlaying(i) ? 1 : 0;
    return n;
}

void AudioSystem::setMasterVolume(float v) {
    masterVolume_ = clamp01(v);
    if (impl_->mixer()) {
        impl_->bind();
        alListenerf(AL_GAIN, masterVolume_);
    }
}

void AudioSystem::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    impl_->bind();
    // Voices started during a pause carry the same flag from startVoice, so unpausing starts those
    // too.
    for (auto& v : impl_->voices) {
        if (!v.busy) continue;
        if (on && !v.heldByPause) {
            if (impl_->mixer()) alSourcePause(v.src);
            v.heldByPause = true;
        } else if (!on && v.heldByPause) {
            if (impl_->mixer()) alSourcePlay(v.src);
            v.heldByPause = false;
        }
    }
}

void AudioSystem::addListener(AudioListener* l) {
    // Removing first avoids a duplicate and moves a listener that is added again to the end, where
    // it becomes the one that hears.
    removeListener(l);
    listeners_.push_back(l);
}

void AudioSystem::removeListener(AudioListener* l) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

}  // namespace engine
