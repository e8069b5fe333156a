#pragma once
// Registers every game behaviour type, so scene files can name them.
namespace hexma {
void registerGameBehaviours();
}
