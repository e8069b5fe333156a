#pragma once
// Registers the enemy's behaviours, so scene files can name them.
namespace hexma {
void registerEnemyBehaviours();
}
