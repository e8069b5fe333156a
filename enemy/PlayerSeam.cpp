/*
 * Translates questions about the player into reads, writes and calls by name, keeping those
 * strings in one place. Renaming a field or type on the player's side breaks these silently: reads
 * turn false.
 */
#include "enemy/PlayerSeam.h"

#include "enemy/PeerFields.h"

namespace hexma {

PlayerControllerState PlayerSeam::controller(engine::SceneObject* player) {
    engine::Component* c = peer::find(player, "FPSControllerNEW");
    return {peer::readBool(c, "NotStand"), peer::readBool(c, "playerLandHard")};
}

bool PlayerSeam::crouched(engine::SceneObject* crouchButton) {
    return peer::readBool(crouchButton, "playerCrawl", "PlayerHukarSig");
}

void PlayerSeam::standUp(engine::SceneObject* crouchButton) { peer::call(crouchButton, "standUp"); }

// Both flags are written, but the result reports only hexmaTakePlayer.
bool PlayerSeam::requestCatch(engine::SceneObject* player) {
    engine::Component* c = peer::find(player, "playerCaught");
    peer::writeBool(c, "startFOV", true);
    return peer::writeBool(c, "hexmaTakePlayer", true);
}

}  // namespace hexma
