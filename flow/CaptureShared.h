#pragma once
// Steps shared by the capture sequences and the two ends of day: stopping the chase music,
// removing spawned copies by name, and putting the under-bed cameras back.
#include <initializer_list>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace hexma {

// playerCaught = true on the teddy music and the four chase-music faders, which fades them out.
void fadeOutCaptureMusic(engine::SceneObject* teddyMusic, std::initializer_list<engine::SceneObject*> chaseFaders);

// Destroys every active scene object of that name; returns how many.
int destroyAllNamed(std::string_view name);

// Traps set by the player or dropped by her: "BearTrap(Clone)", then "BearTrapOrganic(Clone)".
void destroyBearTraps();

// The hiding-flag and game-over-state fields of EnemyAIHexma that the captures and resets write.
void writeHexmaFlags(engine::SceneObject* hexma, std::initializer_list<std::string_view> flags, bool value);

}  // namespace hexma
