#include "menus/Registry.h"

#include "engine/core/Registry.h"
#include "menus/ClickContinueButton.h"
#include "menus/CreditsPanel.h"
#include "menus/FPSDisplay.h"
#include "menus/SplashScreen.h"

namespace hexma {

void registerMenusBehaviours() {
    engine::ComponentRegistry::add<splashScreenStart>();
    engine::ComponentRegistry::add<RotateLoadingSnurra>();
    engine::ComponentRegistry::add<ClickContinueButton>();
    engine::ComponentRegistry::add<FPSDisplay>();
    engine::ComponentRegistry::add<CreditsPanel>();
}

}  // namespace hexma
