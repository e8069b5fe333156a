/*
 * Turns trigger contacts and one ray into changes on the Hexma's brain, on noise objects and on
 * the door button. Most handlers first check the tag of what entered, then reach `EnemyAIHexma`
 * through `brainOf` and do without it when it is null. Noises do not steer her directly: a marker
 * or a noise object is put in the scene for her to find. The prison trap is the one long process
 * here, a sequence that keeps running for 45 s after the player walked in.
 */
#include "enemy/HexmaSenses.h"

#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "enemy/NoiseMarkers.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "utilities/Fades.h"
#include "utilities/HandRequests.h"
#include "utilities/HouseNames.h"
#include "utilities/PrisonTrap.h"

namespace hexma {

namespace {
// The attic planks, which the player may take away.
const engine::SceneName kPlanks[] = {{"Scene", "PlankaVind", "cameraSeeTrigger"},
                                     {"Scene", "PlankaVind2", "cameraSeeTrigger"},
                                     {"Scene", "PlankaVind3", "cameraSeeTrigger"}};
EnemyAIHexma* brainOf(const ObjRef& o) { return carried<EnemyAIHexma>(o); }
void show(const ObjRef& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void hexmaSeePlayerTrigger::playerClose(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    // Being inside the trigger is not enough: `playerNearHexma` must already be set. Leaving the
    // trigger runs the same test as staying, so the exit can also make her see him.
    if (auto* b = brainOf(hexma); b && b->playerNearHexma) b->seePlayer = true;
}

void HexmaHear::fields(engine::Fields& f) {
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("spawnObject", spawnObject);
    f("PlayerLjud", PlayerLjud);
    f("soundCooldown", soundCooldown);
    f("soundTimer", soundTimer);
}

void HexmaHear::methods(engine::Methods& m) { m("TryPlaySound", &HexmaHear::TryPlaySound); }

void HexmaHear::onFrame() {
    if (soundTimer > 0) soundTimer -= engine::Time::deltaTime();
}

void HexmaHear::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    // The alert and the marker happen on each entry, even while the sound is cooling down.
    noise::alert(brainOf(Hexma), noise::Reset::None);
    // Her own variant of the marker step: the renamed marker stays until she picks a waypoint.
    const noise::Swap swap = noise::swapMarker(spawnObject, object().position(), object().rotation());
    if (swap.marker) noise::trace(kTypeName, &object(), swap.marker->position());
    TryPlaySound();
}

void HexmaHear::TryPlaySound() {
    if (soundTimer > 0) return;
    if (auto* src = object().getComponent<engine::AudioSource>(); src && PlayerLjud) src->playOneShot(PlayerLjud.get());
    // Restarted even if there was no source or clip to play. With a cooldown of 3, steps at 0, 2
    // and 3.5 s sound at 0 and 3.5 only.
    soundTimer = soundCooldown;
}

void HexmaCloseSensor::onTriggerEnter(engine::Collider& other) {
    if (!names::kPlayerTag.on(other.object())) return;
    if (hexma)
        if (auto* c = hexma->getComponent<engine::Collider>()) c->setEnabled(true);
    if (hexmaEye)
        if (auto* eye = hexmaEye->getComponent<EnemyEye>()) eye->setEnabled(true);
    if (auto* b = brainOf(hexma)) b->hitByPepper = false;
    // Comes last because the sensor switches off its own object; it reacts again only after
    // something reactivates it.
    object().setActive(false);
}

void cameraSeeTrigger::fields(engine::Fields& f) {
    f("noiceObject1", noiceObject1);
    f("noiceObject2", noiceObject2);
    f("noiceObject3", noiceObject3);
    f("noiceObject4", noiceObject4);
    f("camSee", camSee);
    f("camActivated", camActivated);
    f("doorClosed", doorClosed);
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("player", player);
    f("doorTrigger", doorTrigger);
    f("planka1", planka1);
    f("planka2", planka2);
    f("planka3", planka3);
    f("cameraAlarm", cameraAlarm);
    f("galler", galler);
    f("gallerColliders", gallerColliders);
    f("prisonDoor", prisonDoor);
}

void cameraSeeTrigger::onTriggerEnter(engine::Collider& other) {
    // The tags are read now and passed on as plain values, so the sequence keeps no hold on the
    // collider through its long waits.
    startSequence(spring(names::kPlayerTag.on(other.object()), names::kHexmaTag.on(other.object())));
}

engine::Sequence cameraSeeTrigger::spring(bool byPlayer, bool byHexma) {
    // `camSee` is set before the first wait, so a player who walks in again meanwhile cannot start
    // a second round of noises.
    if (byPlayer && !camSee) {
        EnemyAIHexma* b = brainOf(Hexma);
        if (b) b->playerInPrison = b->playerHiding = true;
        if (auto* hand = carried<HandRequests>(player)) hand->playerInPrison = true;
        show(gallerColliders, true);
        // The alarm and the door each have their own flag, so one that is already marked as done
        // is not triggered again.
        if (!camActivated) {
            camActivated = true;
            if (auto* alarm = carried<PrisonAlarm>(cameraAlarm)) alarm->startBlink = true;
        }
        if (!doorClosed) {
            doorClosed = true;
            if (prisonDoor)
                if (auto* p = prisonDoor->getComponent<engine::ClipPlayer>()) p->play("prisondoorClose");
            if (auto* lock = PrisonLock::of(prisonDoor.get())) lock->doorLocked = true;
        }
        // Planks the player has not taken away yet.
        if (kPlanks[0].present()) show(planka1, false);
        if (kPlanks[1].present()) show(planka2, false);
        if (kPlanks[2].present()) show(planka3, false);
        show(doorTrigger, true);
        camSee = true;
        show(noiceObject1, true);
        // The noise objects come on at 0, 15, 30 and 45 s, and the alarm's `soundOff` is set
        // together with the last one.
        co_await wait(15.0f);
        show(noiceObject2, true);
        co_await wait(15.0f);
        show(noiceObject3, true);
        co_await wait(15.0f);
        show(noiceObject4, true);
        if (auto* alarm = carried<PrisonAlarm>(cameraAlarm)) alarm->soundOff = true;
    }
    // Her entry starts a separate sequence that skips the block above, so the flag clears without
    // waiting for the noises of the player's sequence.
    if (byHexma)
        if (EnemyAIHexma* b = brainOf(Hexma)) b->playerInPrison = false;
}

void hexmaClosePrisondoor::onTriggerEnter(engine::Collider& other) {
    if (names::kHexmaTag.on(other.object())) show(noiceObjects, false);
}

void SeeDooropener::onFrame() {
    if (!yellowRay1) return;
    engine::RaycastHit hit;
    // The ray reaches 4 units, and hitting nothing hides the button. A hit on an object with a tag
    // other than the two tested below changes nothing, so the button keeps its last state.
    if (!engine::Physics::raycast(yellowRay1->position(), yellowRay1->forward(), hit, 4.0f) || !hit.object) {
        show(hitDoorButton, false);
    } else if (hit.object->compareTag("dooropener")) {
        show(hitDoorButton, true);
    } else if (hit.object->compareTag("Untagged")) {
        show(hitDoorButton, false);
    }
}

}  // namespace hexma
