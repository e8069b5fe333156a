/*
 * Runs the open, close and rattle cycle of the house's doors, cupboards, drawers and car lids from
 * one rule row per member. Nothing tells a door that it was used: onFrame polls the clip player,
 * hands a clip it sees to startMoving, and the settle sequence later writes the final tag. Tag,
 * DoorOpen and moving flag are shared state, so the tag must be read before startMoving clears it.
 * Contacts take a second path, from doorContactTrigger to contact, which may start a clip that
 * onFrame then picks up. Rule rows are filled by position, so their order must match DoorRules.
 */
#include "house/DoorFamily.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "utilities/SettingsKeys.h"
#include "house/HouseShared.h"

namespace hexma {

using H = DoorRules::Handling;

//                                     open clip         close clip         locked clip        open tag          closed tag          settle rattle handling        carves unlock contact tag         contact clip     closes practice
const DoorRules OpenCloseDoors::kRules{"InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked", "innerdoorOpen", "innerdoorClosed", 0.4f, 0.5f, H::PassThrough, false, true, "innerdoorClosed", "InnerdoorOpen", false, true};
// The closed tag is innerdoorLocked, so a settled close locks the door again and the next opening
// takes the unlock sound if one is set. With no contact clip, walking into it starts no swing.
const DoorRules OpenCloseDoorVind::kRules{"InnerdoorOpen", "InnerdoorClose", "InnerdoorLocked", "innerdoorOpen", "innerdoorLocked", 1.0f, 1.3f, H::PassThrough, true, true, nullptr, nullptr, true, true};
const DoorRules OpenCloseBackdoor::kRules{"BackDoorOpen", "BackDoorClose", "BackDoorLocked", "innerdoorOpen", "innerdoorLocked", 1.0f, 1.3f, H::PassThrough, true, true, nullptr, nullptr, true, true};
const DoorRules OpenCloseSmallDoors::kRules{"SmallDoorOpen", "SmallDoorClose", "SmallDoorLocked", "smalldoorOpen", "smalldoorClosed", 1.0f, 1.0f, H::PassThrough, true, false, "smalldoorClosed", "SmallDoorOpen", false, true};
// A null locked clip switches off the rattle branch of onFrame, so the rattle time of 0 is not
// used here or in the rows below.
const DoorRules OpenCloseKyl::kRules{"KylOpen", "KylClose", nullptr, "kylOpen", "kylClosed", 0.5f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
const DoorRules OpenCloseKitchenDoor1::kRules{"KitchenDoor1Open", "KitchenDoor1Close", nullptr, "kitchenDoor1Open", "kitchenDoor1Closed", 0.5f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
// Unlike the row above, this one does not carve, so commonFields binds no obstacle at all for this
// member.
const DoorRules OpenCloseKitchenDoor2::kRules{"KitchenDoor2Open", "KitchenDoor2Close", nullptr, "kitchenDoor2Open", "kitchenDoor2Closed", 0.5f, 0, H::ColliderOff, false, false, nullptr, nullptr, false, false};
const DoorRules OpenCloseGarde1::kRules{"Garde1Open", "Garde1Close", nullptr, "garde1Open", "garde1Closed", 0.5f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
const DoorRules openCloseVitrindoorR::kRules{"VitrindoorHallOpen", "VitrindoorHallClose", nullptr, "vitrindoorRopen", "vitrindoorRclosed", 1.0f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
const DoorRules openCloseVitrindoorL::kRules{"VitrindoorHallLOpen", "VitrindoorHallLClose", nullptr, "vitrindoorLopen", "vitrindoorLclosed", 1.0f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
const DoorRules openCloseVitrindoorVRL::kRules{"VitrindoorVRLOpen", "VitrindoorVRLClose", nullptr, "vitrindoorVRLopen", "vitrindoorVRLclosed", 1.0f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
const DoorRules openCloseVitrindoorVRR::kRules{"VitrindoorVRROpen", "VitrindoorVRRClose", nullptr, "vitrindoorVRRopen", "vitrindoorVRRclosed", 1.0f, 0, H::ColliderOff, true, false, nullptr, nullptr, false, false};
// Handling None keeps the front's colliders on during the slide and makes contact return at once;
// the row below lets the player pass instead.
const DoorRules OpenCloseLoda1::kRules{"Loda1Open", "Loda1Close", nullptr, "loda1Open", "loda1Closed", 0.5f, 0, H::None, false, false, nullptr, nullptr, false, false};
const DoorRules OpenCloseLoda2::kRules{"Loda2Open", "Loda2Close", nullptr, "loda2Open", "loda2Closed", 0.5f, 0, H::PassThrough, false, false, nullptr, nullptr, false, false};
const DoorRules openCloseMotorhuv::kRules{"motorhuvOpen", "motorhuvClose", nullptr, "motorhuvOpen", "motorhuvClosed", 1.0f, 0, H::PassThrough, false, false, nullptr, nullptr, false, false};
const DoorRules openCloseBaklucka::kRules{"bakluckaOpen", "bakluckaClose", nullptr, "bakluckaOpen", "bakluckaClosed", 1.0f, 0, H::PassThrough, false, false, nullptr, nullptr, false, false};

// ---------------------------------------------------------------- fields

void DoorCycle::commonFields(engine::Fields& f) {
    f("DoorOpen", DoorOpen);
    f("leaf", leaf);
    // The obstacles are bound only where the rules use them: OpenCloseDoors binds obs alone,
    // OpenCloseKyl Innerdoor alone, the attic door both. Changing a rule flag therefore also
    // changes which scene fields a member has.
    if (rules().carves) f("Innerdoor", Innerdoor);
    if (rules().practiceObstacleOff) f("obs", obs);
}

void DoorSoundsCycle::fields(engine::Fields& f) {
    commonFields(f);
    f("DoorMoving", DoorMoving);
    if (rules().lockedClip) f("doorLocked", doorLocked);
    f("doorOpen", doorOpen);
    f("doorClose", doorClose);
}

void OpenCloseDoors::fields(engine::Fields& f) {
    DoorSoundsCycle::fields(f);
    f("doorLockedLjud", doorLockedLjud);
    f("doorUnLockedLjud", doorUnLockedLjud);
}

void OpenCloseSmallDoors::fields(engine::Fields& f) {
    DoorSoundsCycle::fields(f);
    f("doorLockedLjud", doorLockedLjud);
}

void SimpleDoorCycle::fields(engine::Fields& f) {
    commonFields(f);
    f("doorLjud", doorLjud);
}

void OpenCloseGarde1::fields(engine::Fields& f) {
    SimpleDoorCycle::fields(f);
    f("doorLjud2", doorLjud2);
}

void DrawerCycle::fields(engine::Fields& f) {
    commonFields(f);
    // movingFlag() returns a reference, so this binds the member's own LodaMoving. OpenCloseLoda1
    // falls back on DoorMoving, which stays unbound.
    if (rules().handling == H::PassThrough) f("LodaMoving", movingFlag());
    f("LodaUt", LodaUt);
    f("LodaIn", LodaIn);
}

void openCloseBaklucka::fields(engine::Fields& f) {
    DoorSoundsCycle::fields(f);
    f("tagColl1", tagColl1);
    f("tagColl2", tagColl2);
    f("tagColl3", tagColl3);
}

// Replaces the leaf as carrier of the state: tag and collider changes go to those of the three
// that are set, and the leaf is not consulted. Null references are left out, so callers can use
// each entry without a test.
std::vector<engine::SceneObject*> openCloseBaklucka::stateObjects() const {
    std::vector<engine::SceneObject*> out;
    for (const Obj* o : {&tagColl1, &tagColl2, &tagColl3})
        if (o->get()) out.push_back(o->get());
    return out;
}

// ---------------------------------------------------------------- the cycle

std::vector<engine::SceneObject*> DoorCycle::stateObjects() const {
    if (leaf) return {leaf.get()};
    return {};
}

// The first state object speaks for the rest, which holds as long as tags are changed through
// setTag. The fallback is static because the function returns a reference that must outlive the
// call.
const std::string& DoorCycle::stateTag() const {
    static const std::string untagged = "Untagged";
    auto objs = stateObjects();
    return objs.empty() ? untagged : objs.front()->tag();
}

engine::ClipPlayer* DoorCycle::clips() const { return nearestClipPlayer(&object()); }

void DoorCycle::setTag(const std::string& tag) {
    for (auto* o : stateObjects()) o->setTag(tag);
}

// Only solid colliders are switched; a trigger on the same object keeps its own enabled state.
void DoorCycle::setColliders(bool on) {
    for (auto* o : stateObjects())
        for (auto* c : o->getComponents<engine::Collider>())
            if (!c->isTrigger()) c->setEnabled(on);
}

void DoorCycle::setCarving(bool on) {
    if (rules().carves && Innerdoor) Innerdoor->carve = on;
}

namespace {
// Closed tags of doors she walks up to and opens (or rattles and opens).
bool sheOpens(const std::string& tag) {
    return tag == "innerdoorClosed" || tag == "innerdoorLocked" || tag == "smalldoorClosed";
}
}  // namespace

// Her navigation around the leaf: open, it is cut out of her mesh, so her paths go round its
// free end; shut, a door she opens stands aside from her mesh (her door ray stops her at it and
// the door rows decide), and a door she cannot open is cut out, so no path leads through it.
void DoorCycle::placeObstacle(bool open) {
    // Innerdoor wins when both are bound, as on the attic door; obs serves only without it.
    engine::NavObstacle* o = Innerdoor ? Innerdoor.get() : obs.get();
    if (!o) return;
    if (practice_) {
        o->setEnabled(false);
        return;
    }
    const std::string& tag = stateTag();
    // Remembers which closed tag this placement was made for, so onFrame can notice a tag changed
    // from elsewhere while the door rests shut.
    obstacleFor_ = open ? std::string() : tag;
    const bool isDoor = rules().practiceObstacleOff;  // the doors of the house, not its furniture
    // Shut furniture has its obstacle off whatever its tag. A shut house door has it off only for
    // a tag she opens: innerdoorLocked disables it, while a tag outside sheOpens leaves it enabled
    // and carving.
    const bool shut = !open && (!isDoor || sheOpens(tag));
    o->setEnabled(!shut);
    if (!shut) o->carve = true;
}

// A missing clip or audio source just means silence; the cycle goes on without it.
void DoorCycle::playSound(engine::AudioClip* clip) {
    if (!clip) return;
    if (auto* src = object().getComponent<engine::AudioSource>()) src->playOneShot(clip);
}

void DoorCycle::onFirstFrame() {
    // Read once, so a later change of the stored value does not reach this door. The rule is
    // tested first, so furniture skips the store.
    practice_ = rules().practiceObstacleOff && engine::Store::read(keys::DiffData) == 4;
    // placeObstacle handles one obstacle and prefers Innerdoor, so a door with both needs obs
    // switched off here.
    if (practice_ && obs) obs->setEnabled(false);
    placeObstacle(DoorOpen);
}

// DoorOpen flips as soon as a clip is seen, so the same clip still playing in later frames does
// not start a second swing. Without a clip player the door stays as it is.
void DoorCycle::onFrame() {
    engine::ClipPlayer* p = clips();
    if (!p) return;
    const DoorRules& r = rules();
    // A lock taken off (or put on) a shut door changes whether she may pass it.
    if (!DoorOpen && !movingFlag() && stateTag() != obstacleFor_) placeObstacle(false);
    if (!DoorOpen && p->isPlaying(r.openClip)) {
        // She is opening a locked door: it unlocks for good.
        playSound(r.unlockSound && stateTag() == "innerdoorLocked" && unlockedSound() ? unlockedSound() : openSound());
        // Comes after the sound is chosen, because startMoving overwrites the innerdoorLocked tag
        // that choice depends on.
        startMoving(r.openClip, true);
    }
    if (DoorOpen && p->isPlaying(r.closeClip)) {
        playSound(closeSound());
        startMoving(r.closeClip, false);
    }
    // A rattle changes neither tag nor moving flag. doorLocked holds back further sounds until
    // rattleLockOut clears it, 0.5 s later on an inner door; a locked clip still playing then
    // sounds again.
    if (!DoorOpen && r.lockedClip && !doorLocked && p->isPlaying(r.lockedClip)) {
        doorLocked = true;
        playSound(lockedSound());
        engine::Trace::line("door_rattle").field("door", object().name());
        startSequence(rattleLockOut());
    }
}

// Puts the door into its in-between state, which settle ends: the tag, moving flag and colliders
// changed here must be restored there. DoorOpen changes at the start of the swing, not at its end.
void DoorCycle::startMoving(const char* clip, bool opening) {
    const DoorRules& r = rules();
    DoorOpen = opening;
    movingFlag() = true;
    setTag("Untagged");
    if (r.handling == DoorRules::Handling::ColliderOff) setColliders(false);
    if (opening) setCarving(true);
    engine::Trace::line("door_moving").field("door", object().name()).field("clip", clip);
    // A new swing replaces a settle still pending from the last one, so the tag ends as the
    // latest clip says.
    if (isRunning(settling_)) stopSequence(settling_);
    // The handle also covers the self-close delay, so if the attic door is closed 1.5 s after
    // settling open, its pending automatic close is dropped.
    settling_ = startSequence(settle(opening));
}

engine::Sequence DoorCycle::settle(bool opening) {
    // This reference stays valid across the waits because each rules() returns a static table.
    const DoorRules& r = rules();
    co_await wait(r.settle);
    const char* tag = opening ? r.openTag : r.closedTag;
    // Must precede placeObstacle, which reads the tag back and would otherwise still find
    // "Untagged".
    setTag(tag);
    movingFlag() = false;
    // Its cut comes with the leaf standing open: cut at once where the leaf starts, it would
    // close the doorway itself for the length of the swing.
    if (opening) placeObstacle(true);
    if (!opening) {
        doorLocked = false;
        // Must come before placeObstacle, which may set carve again for a shut door she cannot
        // open; in the reverse order that cut would be lost.
        setCarving(false);
        placeObstacle(false);
    }
    if (r.handling == DoorRules::Handling::ColliderOff) setColliders(true);
    engine::Trace::line("door_state").field("door", object().name()).field("tag", tag);
    // With a settle time of 1.0 and the delay of 3.0, the attic door starts closing about 4 s
    // after its opening clip began and is tagged innerdoorLocked about 1 s after that.
    if (opening && r.closesItself) {
        co_await wait(kSelfCloseDelay);
        // Only starts the clip; onFrame sees it and does the sound, tag and settling as for any
        // other close. The back door watches "BackDoorClose", so it depends on the clip alias
        // here.
        if (auto* p = clips()) p->play("InnerdoorClose");
    }
}

engine::Sequence DoorCycle::rattleLockOut() {
    co_await wait(rules().rattle);
    doorLocked = false;
}

// Runs on entry and on stay, so a player already inside the trigger when the leaf starts moving is
// let through too. Collision is switched per collider pair, so the leaf stays solid for others.
void DoorCycle::contact(engine::Collider& other, bool entered) {
    const DoorRules& r = rules();
    if (r.handling != DoorRules::Handling::PassThrough) return;
    const bool moving = movingFlag();
    const bool player = other.object().compareTag("Player");
    if (moving && player) {
        for (auto* o : stateObjects())
            for (auto* c : o->getComponents<engine::Collider>())
                if (!c->isTrigger()) engine::Physics::ignoreCollision(*c, other, true);
    } else if (!moving) {
        // At rest the pair is made solid again for whichever collider touches the trigger. During
        // a swing, a collider that is not the player's changes nothing.
        for (auto* o : stateObjects())
            for (auto* c : o->getComponents<engine::Collider>())
                if (!c->isTrigger()) engine::Physics::ignoreCollision(*c, other, false);
    }
    // She pushes closed doors open by walking into them (only on the way in).
    if (!entered || !r.contactClip || !other.object().compareTag("hexma") || stateTag() != r.contactTag) return;
    // While the leaf moves its tag is "Untagged", so the contactTag test above keeps a swing from
    // being restarted; a locked inner door fails the same test.
    if (auto* p = clips()) {
        p->play(r.contactClip);
        engine::Trace::line("door_contact").field("door", object().name());
    }
}

void doorContactTrigger::fields(engine::Fields& f) { f("door", door); }
void doorContactTrigger::onTriggerEnter(engine::Collider& other) {
    if (door) door->contact(other, true);
}
// Passing false lets a stay update the collision pair without ever playing the contact clip.
void doorContactTrigger::onTriggerStay(engine::Collider& other) {
    if (door) door->contact(other, false);
}

}  // namespace hexma
