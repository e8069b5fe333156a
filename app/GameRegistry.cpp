#include "app/GameRegistry.h"

namespace hexma {

// Each game folder adds one line here as its behaviours land.
void registerGameBehaviours() {}

}  // namespace hexma
