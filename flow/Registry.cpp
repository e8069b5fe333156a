/*
 * Adds the eight game-flow behaviour types to the engine's component registry, one call for each
 * type. The function holds no state and decides nothing, so a type whose line is taken out is no
 * longer registered from here.
 */
#include "flow/Registry.h"

#include "engine/core/Registry.h"
#include "flow/LostItemResetManager.h"
#include "flow/StartNewDay.h"
#include "flow/endDay.h"
#include "flow/hexmaRestart.h"
#include "flow/playerCaught.h"
#include "flow/playerCaughtUnderBed.h"
#include "flow/playerDead.h"

namespace hexma {

void registerFlowBehaviours() {
    engine::ComponentRegistry::add<StartNewDay>();
    engine::ComponentRegistry::add<playerDead>();
    engine::ComponentRegistry::add<endDay>();
    engine::ComponentRegistry::add<resetDay>();
    engine::ComponentRegistry::add<hexmaRestart>();
    engine::ComponentRegistry::add<LostItemResetManager>();
    engine::ComponentRegistry::add<playerCaught>();
    engine::ComponentRegistry::add<playerCaughtUnderBed>();
}

}  // namespace hexma
