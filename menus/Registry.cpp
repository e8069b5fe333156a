/*
 * A single call adds the splash and menu behaviour types to the engine's component registry, one
 * line per class, so each type listed needs its header included above.
 */
#include "menus/Registry.h"

#include "engine/core/Registry.h"
#include "menus/ClickContinueButton.h"
#include "menus/CreditsPanel.h"
#include "menus/FPSDisplay.h"
#include "menus/SplashScreen.h"
#include "menus/setGameQuality.h"

namespace hexma {

void registerMenusBehaviours() {
    engine::ComponentRegistry::add<splashScreenStart>();
    engine::ComponentRegistry::add<RotateLoadingSnurra>();
    engine::ComponentRegistry::add<ClickContinueButton>();
    engine::ComponentRegistry::add<FPSDisplay>();
    engine::ComponentRegistry::add<CreditsPanel>();
    engine::ComponentRegistry::add<setGameQuality>();
}

}  // namespace hexma
