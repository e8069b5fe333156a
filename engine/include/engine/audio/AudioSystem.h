#pragma once
// The mixer of one engine. OpenAL Soft renders through its loopback device: inside an SDL
// audio callback once openDevice() succeeds (SDL falls back to its dummy driver without a sound
// card), otherwise driven by the frame clock into silence, so voices still finish in real
// (unscaled) time. Tests may also render by hand into a buffer.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public EngineService, public System {
public:
    static constexpr int kRate = 48000;
    static constexpr int kVoices = 64;

    explicit AudioSystem(Engine& e);
    ~AudioSystem() override;
    void run(Phase phase, float dt) override;

    enum class Clock { Frame, Device };
    // Opens the sound card through SDL (dummy driver as fallback). Windowed runs call it.
    bool openDevice();
    Clock clock() const { return clock_; }
    // Renders `frames` stereo frames (interleaved L R), clipped to -1..1.
    void render(float* out, int frames);
    // False if OpenAL could not be set up, or while silent; sources then play silently by the clock.
    bool hasMixer() const;
    // Headless runs that nobody hears (no device, no recording): sources keep their clocks
    // (lengths, loops, pause) but nothing is decoded or mixed. False, and nothing changes, once
    // something plays.
    bool setSilent(bool on);
    // Headless: keeps the mix that the frame clock renders and writes it to `path` as a 16-bit
    // stereo WAV when the system closes. False (nothing kept) without a mixer or with a device.
    bool recordTo(std::string path);

    void setMasterVolume(float v);
    float masterVolume() const { return masterVolume_; }
    void setPaused(bool on);
    bool paused() const { return paused_; }
    // Where the listener is when no listener component is active (the active camera's object).
    void setListenerFallback(std::function<SceneObject*()> fn) { listenerFallback_ = std::move(fn); }
    int activeVoices() const;

    // Used by sources and listeners.
    // Each start is traced as sound_played {clip, source}: the owner's object, else `from`.
    int startVoice(AudioSource* owner, const AudioClip& clip, float gainScale, bool oneShot, const SceneObject* from = nullptr);
    void startAt(const AudioClip& clip, Vec3 position, float volume, const SceneObject* from = nullptr);
    void stopVoice(int voice);
    void stopOwned(AudioSource* owner, bool clipVoiceToo);
    bool voicePlaying(int voice) const;
    void refreshOwner(AudioSource* owner);  // volume, mute, pitch, loop changed
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);

private:
    struct Impl;
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    Clock clock_ = Clock::Frame;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    double pendingFrames_ = 0;
    std::vector<Ref<AudioListener>> listeners_;
    std::function<SceneObject*()> listenerFallback_;
    std::string recordPath_;
    std::vector<float> recorded_;
    void writeRecording();
    void updateListener();
    void updateVoices(float dt);
};

// Installs the AudioClip asset loader (sounds/<name>.wav or .ogg; no file, no clip).
void installAudioAssets(Engine& e);
// Makes the audio component types known to scene files.
void registerAudioComponents();

}  // namespace engine
