/*
 * A sequence started on the first frame paces the notice and the scene change, while the spinner
 * turns by frame time at an even rate.
 */
#include "menus/SplashScreen.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace hexma {

void splashScreenStart::fields(engine::Fields& f) { f("text", text); }

void splashScreenStart::onFirstFrame() { startSequence(showNotice()); }

engine::Sequence splashScreenStart::showNotice() {
    co_await wait(0.5f);
    // An unset notice skips only this line; the waits and the scene load still run.
    if (text) text->setActive(true);
    co_await wait(15.0f);
    engine::Application::loadScene("Menu");
}

void RotateLoadingSnurra::onFrame() {
    object().rotate({0, 0, 1}, -200.0f * engine::Time::deltaTime());
}

}  // namespace hexma
