#pragma once
// The one place where the Hexma reads and writes the player's behaviours (controller, crouch
// button, capture flags). They live in other folders, so they are reached by type and field name.
#include "engine/core/SceneObject.h"

namespace hexma {

struct PlayerControllerState {
    bool notStand = false;        // FPSControllerNEW.NotStand: crouched under something low
    bool playerLandHard = false;  // FPSControllerNEW.playerLandHard: a hurt landing is running
};

struct PlayerSeam {
    // FPSControllerNEW on `player`; all false when there is none.
    static PlayerControllerState controller(engine::SceneObject* player);
    // playerCrawl.PlayerHukarSig on the crouch button: the player crouches.
    static bool crouched(engine::SceneObject* crouchButton);
    // playerCrawl.standUp on the crouch button.
    static void standUp(engine::SceneObject* crouchButton);
    // The catch request: playerCaught.startFOV and playerCaught.hexmaTakePlayer on `player`.
    // False when the player has no playerCaught.
    static bool requestCatch(engine::SceneObject* player);
};

}  // namespace hexma
