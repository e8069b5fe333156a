/*
 * Reacts to things entering trigger volumes: the player on a floor and in the drop under it, a
 * teddy on the reset floor, a crate on the terrain. Each handler first checks what entered and
 * ignores the rest. The handlers keep no state of their own; they set flags or call into other
 * objects, and the floor trigger alone also removes itself.
 */
#include "enemy/FloorTriggers.h"

#include "enemy/NoiseMarkers.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/FPSControllerNEW.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/HouseNames.h"
#include "utilities/LostItemReset.h"
#include "utilities/PlankHole.h"

namespace hexma {

namespace {
const engine::SceneTag kTerrain{"Scene", "Terrain", "boxFall"};
}  // namespace

void triggerFallFloor::fields(engine::Fields& f) {
    f("bit1", bit1);
    f("bit2", bit2);
    f("bit3", bit3);
    f("bit4", bit4);
    f("placePlankTrigger", placePlankTrigger, engine::carrying("placePlanka"));
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
}

void triggerFallFloor::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    // A kinematic body ignores gravity, so clearing the flag is what lets the pieces drop; a piece
    // without a Rigidbody is skipped.
    for (const auto* bit : {&bit1, &bit2, &bit3, &bit4})
        if (auto* body = carried<engine::Rigidbody>(*bit)) body->setKinematic(false);
    if (auto* hole = carried<PlankHoleState>(placePlankTrigger)) hole->holeOpen = true;
    if (auto* sounds = carried<soundEffects>(soundHolder)) sounds->playerFallFloor();
    engine::Trace::line("floor_gives_way").end();
    // Comes last because the steps above read this trigger's own references; with the object gone
    // the floor cannot give way twice.
    object().engine().destroy(&object());
}

void stratFallTimer::fields(engine::Fields& f) {
    f("player", player, engine::carrying<FPSControllerNEW>());
    f("Sound1", Sound1, engine::carrying<backgroundSound>());
    f("Sound2", Sound2, engine::carrying<backgroundSound>());
}

void stratFallTimer::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    // This trigger stays in place, so entering again sets the same three flags again.
    if (auto* controller = carried<FPSControllerNEW>(player)) controller->fallTimerStarted = true;
    if (auto* before = carried<backgroundSound>(Sound1)) before->fadeDown = true;
    if (auto* after = carried<backgroundSound>(Sound2)) after->fadeUp = true;
}

void teddyFalls::fields(engine::Fields& f) {
    f("ParentObject", ParentObject);
    f("lostItemResetManager", lostItemResetManager, engine::optional("taken from GameController on the first frame"));
}

// Replaces whatever the scene wired; if this yields null, landing on the reset floor does nothing.
void teddyFalls::onFirstFrame() { lostItemResetManager = noise::houseLostItemReset(); }

void teddyFalls::onTriggerEnter(engine::Collider& other) {
    if (names::kResetFloor.on(other.object()) && lostItemResetManager)
        lostItemResetManager->ResetLostItem(ParentObject.get());
}

void boxFall::onTriggerEnter(engine::Collider& other) {
    if (kTerrain.on(other.object())) noise::playOnce(object(), boxLjud.get());
}

}  // namespace hexma
