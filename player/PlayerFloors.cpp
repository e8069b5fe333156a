/*
 * Trigger callbacks that first test the entering object against a tag and do nothing when it does
 * not match. The floor triggers pass their fixed `floor_` to setPlayerFloor, which rewrites four
 * flags on the restart object; currentFloor turns those flags back into a name. The others move
 * the player and swap two ambience sounds, switch on the bats, or clear the hiding flags.
 */
#include "player/PlayerFloors.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "flow/hexmaRestart.h"
#include "player/FPSControllerNEW.h"
#include "themes_audio/BackgroundAudio.h"
#include "utilities/Fades.h"
#include "utilities/HidingFlags.h"
#include "utilities/HouseNames.h"

using namespace engine;

namespace hexma {

namespace {
const SceneTag kResetFloor{"Scene", "resetfloor", "playerResetFloor"};
}  // namespace

const char* floorName(PlayerFloor f) {
    switch (f) {
        case PlayerFloor::F1: return "1";
        case PlayerFloor::F2: return "2";
        case PlayerFloor::Cellar: return "Cellar";
        // Leaves the switch for the return below it, so the function yields a string on every
        // path.
        case PlayerFloor::SideHouse: break;
    }
    return "SideHouse";
}

void setPlayerFloor(hexmaRestart& r, PlayerFloor f) {
    r.playerFloor_1 = f == PlayerFloor::F1;
    r.playerFloor_2 = f == PlayerFloor::F2;
    r.playerFloor_Cellar = f == PlayerFloor::Cellar;
    r.playerFloor_SideHouse = f == PlayerFloor::SideHouse;
}

const char* currentFloor(const hexmaRestart& r) {
    // The order must match the enumerators of PlayerFloor, because the loop casts the index back
    // to one: index 2 is Cellar.
    const bool flags[] = {r.playerFloor_1, r.playerFloor_2, r.playerFloor_Cellar, r.playerFloor_SideHouse};
    const char* found = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (!flags[i]) continue;
        // A second set flag makes the answer ambiguous. With F1 and Cellar both set, the loop
        // finds "1" first and then gives up here.
        if (found) return nullptr;
        found = floorName(static_cast<PlayerFloor>(i));
    }
    return found;
}

void CheckPlayerFloor::fields(Fields& f) {
    f("gameController", gameController, carrying<hexmaRestart>());
}

void CheckPlayerFloor::onTriggerEnter(Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    auto* restart = carried<hexmaRestart>(gameController);
    if (!restart) return;
    setPlayerFloor(*restart, floor_);
    Trace::line("player_floor").field("floor", floorName(floor_)).end();
}

void playerResetFloor::fields(Fields& f) {
    f("player", player, carrying<FPSControllerNEW>());
    f("playerResetPos", playerResetPos);
    f("Sound1", Sound1, carrying<backgroundSound>());
    f("Sound2", Sound2, carrying<backgroundSound>());
}

// Moving him while he still falls, with the fall forgotten, means no landing is judged: he comes
// back standing, without the wind.
void playerResetFloor::onTriggerEnter(Collider& other) {
    if (!kResetFloor.on(other.object())) return;
    SceneObject* body = player.get();
    const SceneObject* to = playerResetPos.get();
    // Both ends of the move are needed. Without either one the sounds are left alone too, so the
    // ambience cannot change for a player who was not moved.
    if (!body || !to) return;
    if (auto* controller = body->getComponent<FPSControllerNEW>()) controller->resetPlayerMovement();
    const Vec3 p = to->position();
    body->setPosition(p);
    if (auto* outside = carried<backgroundSound>(Sound1)) outside->fadeDown = true;
    if (auto* house = carried<backgroundSound>(Sound2)) house->fadeUp = true;
    Trace::line("player_reset").point("pos", p.x, p.y, p.z).end();
}

void resetFloorTrigger::fields(Fields& f) {
    f("bats", bats);  // filled by the ambient creatures
    f("triggerHolder", triggerHolder);
}

void resetFloorTrigger::onTriggerEnter(Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    setActive(bats.get(), true);
    // Destroying the holder is what makes this happen once; with no holder set, each later entry
    // runs the line above again.
    if (SceneObject* holder = triggerHolder.get()) object().engine().destroy(holder);
}

void resetPlayerInHole::fields(Fields& f) {
    f("hexma", hexma, carrying("EnemyAIHexma"));
}

void resetPlayerInHole::onTriggerEnter(Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    if (auto* her = carried<HexmaHidingFlags>(hexma)) {
        her->playerHiding = false;
        her->playerInHole = false;
    }
}

}  // namespace hexma
