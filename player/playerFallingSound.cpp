/*
 * Two flags drive the volume of the AudioSource on the same object: playerFalling() and
 * playerFallingNot() only set them, and onFrame() moves the volume by the frame's time.
 */
#include "player/playerFallingSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace hexma {

void playerFallingSound::fields(Fields& f) {
    f("soundPlaying", soundPlaying);
    f("fadingSound", fadingSound);
}

void playerFallingSound::methods(Methods& m) {
    m("playerFalling", &playerFallingSound::playerFalling);
    m("playerFallingNot", &playerFallingSound::playerFallingNot);
}

void playerFallingSound::playerFalling() {
    // Repeated calls during one fall change nothing, so a finished fade-in does not start again.
    if (soundPlaying) return;
    soundPlaying = true;
    fadingSound = true;
}

void playerFallingSound::onFrame() {
    auto* src = object().getComponent<AudioSource>();
    if (!src) return;
    float dt = Time::deltaTime();
    if (!soundPlaying) {
        // At 2.0 per second, a drop from 0.6 to zero takes about 0.3 s.
        src->setVolume(src->volume() - 2.0f * dt);
    } else if (fadingSound) {
        src->setVolume(src->volume() + 2.2f * dt);
        // The test follows the step, so the volume can settle slightly above kFullVolume.
        if (src->volume() >= kFullVolume) fadingSound = false;
    }
}

}  // namespace hexma
