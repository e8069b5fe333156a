#pragma once
// Sound sources on scene objects, the listener, and one-shot sounds at a point.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource final : public Component {
    HEXMA_TYPE(AudioSource)
public:
    ~AudioSource() override;
    void fields(Fields& f) override;

    // From the start; restarts if playing.
    void play();
    // Plays `clip` once over whatever this source plays, without replacing its clip. A scale
    // above 1 is allowed; the mix is clipped at the output.
    void playOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the clip and this source's one-shots.
    void stop();
    bool isPlaying() const;

    AudioClip* clip() const { return clip_.get(); }
    void setClip(AudioClip* c);  // stops the source
    float volume() const { return volume_; }
    void setVolume(float v);     // clamped to 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);      // playback rate, >= 0
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool mute() const { return mute_; }
    void setMute(bool on);       // silent but still playing
    bool playOnActivation() const { return playOnActivation_; }
    void setPlayOnActivation(bool on) { playOnActivation_ = on; }
    // Positional: heard from the object's place, with distance attenuation and panning.
    bool spatial = false;
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // no further attenuation beyond

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
    void onDetached() override;

private:
    friend class AudioSystem;
    Ref<AudioClip> clip_;
    float volume_ = 1.0f, pitch_ = 1.0f;
    bool loop_ = false, mute_ = false, playOnActivation_ = true;
    int voice_ = -1;  // the mixer voice of the clip, -1 when none
};

// Where sound is heard from. The newest active listener wins; without one, the listener
// follows the object the audio system was told to fall back to (the active camera).
class AudioListener final : public Component {
    HEXMA_TYPE(AudioListener)
public:
    // Master volume of everything heard (0..1) and pause of every sound, on the current engine.
    static void setVolume(float v);
    static float volume();
    static void setPause(bool paused);
    static bool pause();

protected:
    void onWorldEnter() override;
    void onWorldLeave() override;
};

// Plays `clip` once at full `volume` from a temporary emitter at `position`; it keeps playing
// whatever happens to the object that asked for it (`from`, named in the trace).
void playClipAtPoint(AudioClip* clip, Vec3 position, float volume = 1.0f, const SceneObject* from = nullptr);

}  // namespace engine
