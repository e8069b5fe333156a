/*
 * Lets scene objects play sounds: a source holds its clip and playback settings, while the
 * AudioSystem service owns the voices that sound. A source remembers the slot of its one clip
 * voice and asks the system to start, stop or refresh it; one-shots run on voices whose slots it
 * does not keep. The listener functions forward to the same service, and the asset loader
 * installed here turns clip names into AudioClip objects with captions.
 */
#include "engine/audio/AudioSource.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"

namespace engine {

AudioSource::~AudioSource() = default;

void AudioSource::fields(Fields& f) {
    f("clip", clip_, optional("the code may give the clip when it plays"));
    f("volume", volume_);
    f("pitch", pitch_);
    f("loop", loop_);
    f("mute", mute_);
    f("playOnActivation", playOnActivation_);
    f("spatial", spatial);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
    // Runs after the bindings above, so a loaded value meets the same limits as in the setters: a
    // volume of 1.7 becomes 1, a pitch of -2 becomes 0.
    volume_ = clamp01(volume_);
    pitch_ = pitch_ < 0 ? 0 : pitch_;
}

void AudioSource::play() {
    AudioClip* c = clip_.get();
    if (!c || !isActiveAndEnabled()) return;
    auto& sys = object().engine().service<AudioSystem>();
    // The old clip voice ends first, so a source has at most one; an index of -1 is ignored.
    // startVoice returns -1 when nothing could start, which isPlaying then reads as not playing.
    sys.stopVoice(voice_);
    voice_ = sys.startVoice(this, *c, 1.0f, false);
}

void AudioSource::playOneShot(AudioClip* c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    // The returned slot is dropped, so isPlaying does not count one-shots and a later play() does
    // not cut them off.
    object().engine().service<AudioSystem>().startVoice(this, *c, volumeScale < 0 ? 0 : volumeScale, true);
}

void AudioSource::stop() {
    // Passing true ends the clip voice as well as the one-shots. With no audio system there is
    // nothing to stop, but the index is still cleared.
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->stopOwned(this, true);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    auto* sys = object().engine().findService<AudioSystem>();
    return sys && sys->voicePlaying(voice_);
}

void AudioSource::setClip(AudioClip* c) {
    // Ends what sounds with the old clip, one-shots included; the new clip waits for play().
    stop();
    clip_ = c;
}

void AudioSource::setVolume(float v) {
    volume_ = clamp01(v);
    // Pushes the new value to voices that already sound; otherwise it would be heard from the next
    // play on.
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->refreshOwner(this);
}

void AudioSource::setPitch(float p) {
    pitch_ = p < 0 ? 0 : p;
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->refreshOwner(this);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->refreshOwner(this);
}

void AudioSource::setMute(bool on) {
    mute_ = on;
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->refreshOwner(this);
}

// Runs after the object's behaviours were created, so they can turn playOnActivation off first.
void AudioSource::onWorldEnter() {
    if (playOnActivation_) play();
}

void AudioSource::onWorldLeave() { stop(); }
void AudioSource::onDetached() { stop(); }

void AudioListener::onWorldEnter() { object().engine().service<AudioSystem>().addListener(this); }
void AudioListener::onWorldLeave() {
    if (auto* sys = object().engine().findService<AudioSystem>()) sys->removeListener(this);
}

void AudioListener::setVolume(float v) { Engine::current().service<AudioSystem>().setMasterVolume(v); }
float AudioListener::volume() { return Engine::current().service<AudioSystem>().masterVolume(); }
void AudioListener::setPause(bool paused) { Engine::current().service<AudioSystem>().setPaused(paused); }
bool AudioListener::pause() { return Engine::current().service<AudioSystem>().paused(); }

void playClipAtPoint(AudioClip* clip, Vec3 position, float volume, const SceneObject* from) {
    // The sound has no owning source, so it stays at this point; `from` just names the object for
    // the trace.
    if (clip) Engine::current().service<AudioSystem>().startAt(*clip, position, volume < 0 ? 0 : volume, from);
}

// Captions of clips, from sounds/captions.json: {"clip name": "[what it sounds like]", ...}.
static std::map<std::string, std::string> readCaptions(const std::string& path) {
    std::map<std::string, std::string> out;
    if (path.empty()) return out;
    std::ifstream in(path);
    if (!in) return out;
    // The last argument turns parse exceptions off, so a broken file yields a discarded value that
    // is tested below.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::warn(path + " cannot be read; sounds have no captions");
        return out;
    }
    for (auto& [k, v] : doc.items())
        if (v.is_string()) out[k] = v.get<std::string>();
    return out;
}

void installAudioAssets(Engine& e) {
    // Captions are read once here and shared by the loader and its copies.
    auto captions = std::make_shared<const std::map<std::string, std::string>>(readCaptions(e.findAssetFile("sounds/captions.json")));
    e.setAssetLoader(AudioClip::kTypeName, [captions](Engine& eng, const std::string& name) -> std::unique_ptr<Asset> {
        // A name with no sound file stays unresolved: the scene check reports it, and nothing
        // plays a stand-in in its place.
        if (name.empty() || name.find('/') != std::string::npos) return nullptr;
        std::string path = eng.findAssetFile("sounds/" + name, {".wav", ".ogg"});
        if (path.empty()) return nullptr;
        std::unique_ptr<AudioClip> clip = AudioClip::fromFile(name, path);
        if (!clip) {
            Log::warn("sound '" + name + "': " + path + " is not a readable WAV or Ogg Vorbis file");
            return nullptr;
        }
        if (auto it = captions->find(name); it != captions->end()) clip->setCaption(it->second);
        return clip;
    });
}

void registerAudioComponents() {
    ComponentRegistry::add<AudioSource>();
    ComponentRegistry::add<AudioListener>();
}

}  // namespace engine
