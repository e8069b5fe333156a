#pragma once
// Steps shared by the capture sequences and the two ends of day: stopping the chase music,
// removing spawned copies by name, and putting the under-bed cameras back.
#include <initializer_list>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/SceneNames.h"
#include "engine/core/SceneObject.h"

namespace hexma {

// playerCaught = true on the teddy music and the four chase-music faders, which fades them out.
void fadeOutCaptureMusic(engine::SceneObject* teddyMusic, std::initializer_list<engine::SceneObject*> chaseFaders);

// Spawned copies the ends of a day remove.
inline const engine::SceneName kPlayerRagdoll{"Scene", "PlayerRagdoll(Clone)", "endDay, playerCaughtUnderBed",
                                              engine::SceneName::Expect::Spawned};
inline const engine::SceneName kBearTrap{"Scene", "BearTrap(Clone)", "endDay", engine::SceneName::Expect::Spawned};
inline const engine::SceneName kBearTrapOrganic{"Scene", "BearTrapOrganic(Clone)", "endDay", engine::SceneName::Expect::Spawned};

// Destroys every active scene object of that name (none is fine); returns how many.
int destroyAllNamed(const engine::SceneName& name);

// Traps set by the player or dropped by her: "BearTrap(Clone)", then "BearTrapOrganic(Clone)".
void destroyBearTraps(engine::SceneObject* optionButton);

// The start of the next morning, shared by both ends of a day: the centre dot off, the wake-up clip
// rewound to the bed at speed -50, the furniture put back, the new day started on the day
// counter's holder and the doors and drawers closed.
void beginNextMorning(engine::SceneObject* mittPrick, engine::SceneObject* playerBedAnim,
                      engine::SceneObject* gameController, engine::SceneObject* daysCountHolder);

}  // namespace hexma
