#pragma once
// Makes the player's behaviours known to scene files.
namespace hexma {
void registerPlayerBehaviours();
}
