/*
 * Fades UI images in two ways: titleFade is a sequence that writes the alpha itself every frame,
 * while the other two leave the change to the image's own cross-fade.
 */
#include "utilities/Fades.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace hexma {

engine::Sequence titleFade(engine::Ref<engine::Graphic> image, float startLevel, float endLevel, const float& speed) {
    float t = 0.0f;
    for (;;) {
        // Looked up again every frame, as the image may go away while the sequence waits.
        if (auto* img = image.get()) {
            engine::Color c = img->getColor();
            c.a = startLevel + (endLevel - startLevel) * engine::clamp01(t);
            img->setColor(c);
        }
        co_await engine::Behaviour::nextFrame();
        t += engine::Time::deltaTime() * speed;
        if (t >= 1.0f) break;
    }
}

void fadeBlackScreen(engine::Graphic* screen, float target, float seconds) {
    if (screen) screen->crossFadeAlpha(target, seconds);
}

void keepFading(engine::Graphic* image, float target, float seconds) {
    if (!image) return;
    if (image->fading() && image->fadeTarget() == target) return;
    // Without this, a finished fade would start again on every call.
    if (image->alpha() == target) return;
    image->crossFadeAlpha(target, seconds);
}

}  // namespace hexma
