/*
 * Runs the cell door, its alarm lamp and the hiding locker. The door watches its own clip player:
 * whoever starts an open or close clip, onFrame notices it, flips DoorOpen and starts a sequence
 * that retags the leaf or the bolts a second later. Pulling both bolts ends that cycle and hands
 * over to fallOut, which frees the leaf, silences the lamp through soundOff and finally destroys
 * the door. The locker only sets or clears playerHiding on the enemy's brain.
 */
#include "house/PrisonDoor.h"

#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "house/HouseShared.h"

namespace hexma {

namespace {
EnemyAIHexma* brainOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->getComponent<EnemyAIHexma>() : nullptr;
}
void tracePrison(const char* phase) { engine::Trace::line("prison").field("phase", phase); }
const engine::SceneName kCamLamp{"Scene", "Kameralampa", "prisonDoorOpenClose"};  // its blink's sound goes off
}  // namespace

void prisonDoorOpenClose::fields(engine::Fields& f) {
    f("DoorOpen", DoorOpen);
    f("doorLocked", doorLocked);
    f("sprint1Bort", sprint1Bort);
    f("sprint2Bort", sprint2Bort);
    f("doorFree", doorFree);
    f("doorOpenAgain", doorOpenAgain);
    f("leaf", leaf);
    f("sprint1", sprint1);
    f("sprint2", sprint2);
    f("sparcle1", sparcle1);
    f("sparcle2", sparcle2);
    f("galler", galler);
    f("gallerColliders", gallerColliders);
    f("camSeeTrigger", camSeeTrigger);
    f("hexma", hexma);
    f("doorOpen", doorOpen);
    f("doorClose", doorClose);
}

void prisonDoorOpenClose::onFrame() {
    // With doorFree set nothing below runs again, so fallOut starts a single time although both
    // bolt flags stay true.
    if (doorFree) return;
    if (sprint1Bort && sprint2Bort) {
        // Both bolts are out: the door no longer follows its clips and falls out of its frame.
        doorFree = true;
        if (galler)
            if (auto* c = galler->getComponent<engine::Collider>()) c->setEnabled(true);
        show(gallerColliders.get(), false);
        show(camSeeTrigger.get(), false);
        tracePrison("free");
        startSequence(fallOut());
        return;
    }
    auto* p = nearestClipPlayer(&object());
    if (!p) return;
    // A clip counts only if it contradicts DoorOpen. With the door open, prisondoorClose leads to
    // moving(false) once; DoorOpen is then false and the clip's remaining frames do nothing.
    if (DoorOpen && p->isPlaying("prisondoorClose")) moving(false);
    else if (!DoorOpen && p->isPlaying("prisondoorOpen")) moving(true);
}

void prisonDoorOpenClose::moving(bool opening) {
    DoorOpen = opening;
    playSound(&object(), (opening ? doorOpen : doorClose).get());
    if (leaf) leaf->setTag("Untagged");
    tracePrison(opening ? "opened" : "closed");
    // If the door opens 0.5 s after it shut, the old closed() would tag the open leaf as locked
    // 0.5 s later, and opened() does not untag the leaf.
    if (isRunning(settling_)) stopSequence(settling_);
    settling_ = startSequence(opening ? opened() : closed());
}

engine::Sequence prisonDoorOpenClose::closed() {
    co_await wait(kSettle);
    if (leaf) leaf->setTag("prisondoorlocked");
    if (sprint1) sprint1->setTag("sprint1");
    if (sprint2) sprint2->setTag("sprint2");
    tracePrison("locked");
    co_await wait(kGlintsAfter);
    // By now 31 s have passed since the close (1 + 30), so the leaf may be gone or retagged.
    if (!leaf || !leaf->compareTag("prisondoorlocked")) co_return;
    // A hint: the bolts still in place glint.
    if (sprint1) show(sparcle1.get(), true);
    if (sprint2) show(sparcle2.get(), true);
    tracePrison("glints");
}

engine::Sequence prisonDoorOpenClose::opened() {
    co_await wait(kSettle);
    for (const Obj* o : {&sprint1, &sprint2})
        if (auto* bolt = o->get()) bolt->setTag("Untagged");
    show(sparcle1.get(), false);
    show(sparcle2.get(), false);
}

engine::Sequence prisonDoorOpenClose::fallOut() {
    // A pending closed() could otherwise lock the leaf again or light the glints on a falling
    // door.
    if (isRunning(settling_)) stopSequence(settling_);
    co_await wait(kFallAfter);
    if (auto* b = brainOf(hexma)) b->playerInPrison = false;
    if (leaf) {
        leaf->setTag("Untagged");
        // Convex first, then dynamic, so physics takes over the leaf with its final shape.
        if (auto* mesh = leaf->getComponent<engine::MeshCollider>()) mesh->setConvex(true);
        if (auto* body = leaf->getComponent<engine::Rigidbody>()) body->setKinematic(false);
    }
    if (auto* lamp = kCamLamp.find())
        if (auto* blink = lamp->getComponent<camLampBlink>()) blink->soundOff = true;
    co_await wait(kGoneAfter);
    tracePrison("gone");
    // This comes 17 s after the bolts were out (2 + 15).
    object().engine().destroy(&object());
}

void prisonDoorOpenClose::contact(engine::Collider& other, bool entered) {
    if (!entered || doorFree || doorOpenAgain || !other.object().compareTag("hexma")) return;
    auto* b = brainOf(hexma);
    // Without a brain, or while she is not after the player, her one opening stays unspent.
    if (!b || !(b->seePlayer || b->hexmaIsFollow || b->hexmaHearObject)) return;
    // She comes for the player: once per house scene she lets herself in.
    playClip(&object(), "prisondoorOpen");
    // DoorOpen is left alone: if the door was shut, onFrame sees the clip playing and runs
    // moving(true).
    doorOpenAgain = true;
    show(gallerColliders.get(), false);
    show(camSeeTrigger.get(), false);
    b->playerInPrison = false;
}

// ---------------------------------------------------------------- the lamp

void camLampBlink::fields(engine::Fields& f) {
    f("startBlink", startBlink);
    f("soundOff", soundOff);
    f("lamp", lamp);
}

void camLampBlink::onFrame() {
    auto* src = object().getComponent<engine::AudioSource>();
    // startBlink is the request and blinking_ the running state, so this block runs once per
    // start.
    if (startBlink && !blinking_) {
        blinking_ = true;
        phase_ = 0;
        if (src && !soundOff) {
            src->setLoop(true);
            src->play();
            sounding_ = true;
        }
    }
    if (soundOff && sounding_) {
        if (src) src->stop();
        sounding_ = false;
    }
    if (!blinking_) return;
    phase_ += engine::Time::deltaTime();
    // The quotient is truncated: 0.3 s gives 0, lamp on; 0.7 s gives 1, off; 1.2 s gives 2, on
    // again.
    show(lamp.get(), static_cast<int>(phase_ / kPeriod) % 2 == 0);
}

// Switched off by the end of the day: dark and silent until started again.
void camLampBlink::onDisable() {
    if (auto* src = object().getComponent<engine::AudioSource>(); src && sounding_) src->stop();
    sounding_ = blinking_ = false;
    // If the request stayed set, onFrame would start the blinking again after the next enable.
    startBlink = false;
    show(lamp.get(), false);
}

// ---------------------------------------------------------------- the locker

void closePrisonDoorSimple::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (auto* b = brainOf(hexma)) b->playerHiding = true;
    engine::Trace::line("zone_enter").field("zone", object().name()).field("kind", "locker");
}

void closePrisonDoorSimple::onTriggerExit(engine::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (auto* b = brainOf(hexma)) b->playerHiding = false;
    engine::Trace::line("zone_leave").field("zone", object().name()).field("kind", "locker");
}

}  // namespace hexma
