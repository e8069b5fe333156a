#include "menus/Registry.h"

#include "engine/core/Registry.h"
#include "menus/ClickContinueButton.h"
#include "menus/SplashScreen.h"

namespace hexma {

void registerMenusBehaviours() {
    engine::ComponentRegistry::add<splashScreenStart>();
    engine::ComponentRegistry::add<RotateLoadingSnurra>();
    engine::ComponentRegistry::add<ClickContinueButton>();
}

}  // namespace hexma
