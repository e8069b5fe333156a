/*
 * Plays a timed overlay as a coroutine: ShowVomitOverlay starts fadeSequence, which waits, plays
 * the sound and runs ramp twice, up and down. `fade_` and `fadeRunning_` let a new call replace a
 * running sequence.
 */
#include "player/VomitEffectUI.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace hexma {

void VomitEffectUI::fields(Fields& f) {
    f("overlayImage", overlayImage);
    f("preFadeDelay", preFadeDelay);
    f("holdDuration", holdDuration);
    f("fadeInDuration", fadeInDuration);
    f("fadeOutDuration", fadeOutDuration);
    f("audioSource", audioSource);
    f("hitSound", hitSound);
}

void VomitEffectUI::methods(Methods& m) {
    m("ShowVomitOverlay", &VomitEffectUI::ShowVomitOverlay);
}

void VomitEffectUI::onCreate() {
    if (!overlayImage) {
        setEnabled(false);
        return;
    }
    overlayImage->setAlpha(0);
}

void VomitEffectUI::ShowVomitOverlay() {
    if (!enabled() || !overlayImage) return;  // no image: nothing to show
    // Two sequences at once would both write the image's alpha, so the old one is stopped first.
    if (fadeRunning_) stopSequence(fade_);
    Trace::line("vomit").field("phase", "start").end();
    fadeRunning_ = true;
    fade_ = startSequence(fadeSequence());
}

Sequence VomitEffectUI::ramp(float from, float to, float seconds) {
    // At 0.05 s a frame, a 0.2 s rise gives about 0, 0.25, 0.5 and 0.75, and the line after the
    // loop sets 1. A duration of 0 skips the loop and its division.
    for (float t = 0; t < seconds; t += Time::deltaTime()) {
        if (Image* img = overlayImage.get()) img->setAlpha(from + (to - from) * (t / seconds));
        co_await nextFrame();
    }
    if (Image* img = overlayImage.get()) img->setAlpha(to);
}

Sequence VomitEffectUI::fadeSequence() {
    co_await wait(preFadeDelay);
    if (AudioSource* src = audioSource.get(); src && hitSound) src->playOneShot(hitSound.get());
    Trace::line("vomit").field("phase", "sound").end();
    co_await run(ramp(0, 1, fadeInDuration));
    co_await wait(holdDuration);
    co_await run(ramp(1, 0, fadeOutDuration));
    fadeRunning_ = false;
    Trace::line("vomit").field("phase", "hidden").end();
}

}  // namespace hexma
