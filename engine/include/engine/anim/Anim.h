#pragma once
// The animation module: clips, clip players, state animators and head look-at controllers.
#include <string>

namespace engine {

class Engine;

// Registers ClipPlayer, StateAnimator and HeadLookAt so scene files can create them.
void registerAnimComponents();
// Makes clip and animator assets load by name from <assets>/clips/*.json. Adding any anim
// component does this too; call it first when scenes reference clips from behaviours only.
void installAnimLoaders(Engine& e);
// Problems in the shipped clip files, one line each ("" when there are none).
std::string checkClips(const std::string& assetsDir);

}  // namespace engine
