#include "app/GameRegistry.h"

#include "enemy/Registry.h"
#include "flow/Registry.h"
#include "items/Registry.h"
#include "house/Registry.h"
#include "menus/Registry.h"
#include "player/Registry.h"
#include "themes_audio/Registry.h"

namespace hexma {

// Each game folder adds one line here as its behaviours land.
void registerGameBehaviours() {
    registerMenusBehaviours();
    registerFlowBehaviours();
    registerEnemyBehaviours();
    registerPlayerBehaviours();
    registerItemsBehaviours();
    registerThemesAudioBehaviours();
    registerHouseBehaviours();
}

}  // namespace hexma
