/*
 * Starts a game from a menu button, hooking its click on the first frame.
 */
#include "menus/ClickContinueButton.h"

#include "engine/core/Application.h"
#include "engine/ui/Controls.h"

namespace hexma {

void ClickContinueButton::fields(engine::Fields& f) { f("LoadingScreen", LoadingScreen); }

void ClickContinueButton::methods(engine::Methods& m) { m("TaskOnClick", &ClickContinueButton::TaskOnClick); }

void ClickContinueButton::onFirstFrame() {
    if (auto* button = object().getComponent<engine::Button>()) button->addClickHandler([this] { TaskOnClick(); });
}

void ClickContinueButton::TaskOnClick() {
    // The flag is set before the load is requested, so a double click cannot load the scene twice.
    if (buttonPressed) return;
    buttonPressed = true;
    if (LoadingScreen) LoadingScreen->setActive(true);
    engine::Application::loadScene("Scene");
}

}  // namespace hexma
