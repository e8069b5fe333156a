#include "flow/Registry.h"

#include "engine/core/Registry.h"
#include "flow/StartNewDay.h"
#include "flow/playerDead.h"

namespace hexma {

void registerFlowBehaviours() {
    engine::ComponentRegistry::add<StartNewDay>();
    engine::ComponentRegistry::add<playerDead>();
}

}  // namespace hexma
