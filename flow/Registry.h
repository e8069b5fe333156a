#pragma once

namespace hexma {

// Registers the game-flow behaviours with the component registry.
void registerFlowBehaviours();

}  // namespace hexma
