/*
 * Swaps the player's body for a camera rig inside a bed, coffin or car, and back again, from a
 * single button. onCreate() ties the button to TaskOnClick(), where PlayerHiding decides between
 * enter() and leave(). The values given to the constructor steer both paths: the kind picks camera
 * yaw, sounds and extra steps, and the two member pointers name the Hexma flags that are raised on
 * entry and lowered on exit. bedTrigger works apart from this and shows or hides a button as the
 * player crosses its zone.
 */
#include "player/HidingPlaces.h"

#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "player/HidingSeams.h"
#include "player/playerCrawl.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/WeaponStates.h"
#include "utilities/HouseNames.h"
#include "utilities/ItemTexts.h"

namespace hexma {

using engine::SceneObject;

void HidingPlace::fields(engine::Fields& f) {
    // The same member is bound under a name that depends on the kind, so scene data for a coffin
    // or the car must say inCoffin.
    const char* rig = kind_ == Kind::Bed ? "underBed" : "inCoffin";
    if (kind_ != Kind::Car) f("gameController", gameController, engine::carrying("InventoryController"));
    f("player", player);
    f("playerHead", playerHead);
    f("hexma", hexma, engine::carrying("EnemyAIHexma"));
    f(rig, underBed);
    f("underBedCam", underBedCam);
    if (kind_ == Kind::Coffin) f("coffinLock", coffinLock);
    f("playerPosition", playerPosition);
    f("PlayerHiding", PlayerHiding);
    f("joystick", joystick);
    f("crouchButton", crouchButton);
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("dropButtonHolder", dropButtonHolder);
    f("shootButtonHolder", shootButtonHolder);
    f("shootGunButtonHolder", shootGunButtonHolder);
    f("sprayButtonHolder", sprayButtonHolder);
    f("spraySoundholder", spraySoundholder);
    f("sprayButton", sprayButton);
    f("sprayParticle", sprayParticle);
    f("pickupButton", pickupButton);
    f("openDoorButton", openDoorButton);
    f("mittenRing", mittenRing);
    f("hideTexture", hideTexture);
    f("UnhideTexture", UnhideTexture);
    f("button", button);
    f("btn1", btn1);
    // The field list grows with the kind: a bed ends here, a coffin ends after the two lid angles,
    // and the car runs to the bottom.
    if (kind_ == Kind::Bed) return;
    f("lockRotXNer", lockRotXNer);
    f("lockRotXUpp", lockRotXUpp);
    if (kind_ != Kind::Car) return;
    f("startButton", startButton);
    f("reverseButton", reverseButton);
    f("forwardButton", forwardButton);
    // The car's button lists the game controller after its controls; it carries the car's engine state.
    f("gameController", gameController, engine::carrying("InventoryController"));
    f("engineOffSound", engineOffSound);
    f("engineOnSound", engineOnSound);
    f("engineStartSound", engineStartSound);
    f("objectsHolder", objectsHolder);
}

void HidingPlace::methods(engine::Methods& m) { m("TaskOnClick", &HidingPlace::TaskOnClick); }

void HidingPlace::onCreate() {
    if (button && hideTexture) button->sprite = hideTexture.get();
    PlayerHiding = false;
    // The handler captures this, so it must not be called after this object is gone.
    if (btn1) btn1->addClickHandler([this] { TaskOnClick(); });
}

float HidingPlace::cameraYaw() const {
    switch (kind_) {
        case Kind::Bed: return -90;
        case Kind::Coffin: return -180;
        case Kind::Car: return 0;
    }
    return 0;
}

void HidingPlace::TaskOnClick() {
    if (PlayerHiding) leave();
    else enter();
}

void HidingPlace::lid(float angle) {
    // Does nothing for beds and the car, which lets enter() and leave() call it without checking
    // the kind.
    if (kind_ == Kind::Coffin && coffinLock) coffinLock->setLocalEulerAngles({angle, 0, 0});
}

void HidingPlace::sound(bool in) {
    auto* bank = carried<soundEffects>(soundHolder);
    if (!bank) return;
    switch (kind_) {
        case Kind::Bed: in ? bank->underBed() : bank->fromBed(); break;
        case Kind::Coffin: in ? bank->CoffinIn() : bank->CoffinUt(); break;
        case Kind::Car: in ? bank->CarIn() : bank->CarOut(); break;
    }
}

void HidingPlace::enter() {
    auto* her = carried<HexmaHidingFlags>(hexma);
    {
        // Logged before anything changes, so pos is where the body stood and seen is what the
        // Hexma knew at that moment. Without a Hexma, seen is false.
        auto line = engine::Trace::line("hide");
        line.field("place", place_).field("seen", her && her->seePlayer);
        if (SceneObject* p = player.get()) line.point("pos", p->position().x, p->position().y, p->position().z);
    }
    setActive(player.get(), false);
    setActive(underBed.get(), true);
    PlayerHiding = true;

    // Sets the view afresh on every entry, with no pitch or roll; a bed starts at yaw -90.
    if (underBedCam) underBedCam->setLocalEulerAngles({0, cameraYaw(), 0});
    lid(lockRotXNer);

    // The member pointers pick the flags: for bedButton2 these lines raise playerHidingUnderBed
    // and hidingUnderBed2. leave() must lower the same pair.
    if (her) {
        her->*kindFlag_ = true;
        her->*placeFlag_ = true;
        her->playerNearHexma = false;
    }

    // leave() turns the first six back on, but not pickupButton, openDoorButton or mittenRing.
    for (const Obj* o : {&joystick, &crouchButton, &dropButtonHolder, &shootButtonHolder, &shootGunButtonHolder,
                         &sprayButtonHolder, &pickupButton, &openDoorButton, &mittenRing})
        setActive(o->get(), false);
    if (kind_ == Kind::Car) setActive(startButton.get(), true);

    if (auto* texts = carried<ItemTexts>(gameController)) texts->NoObjectText();
    sound(true);
    if (kind_ == Kind::Car) {
        // Switched off here so that stopTheEngine() later turns it from off to on.
        setActive(engineOffSound.get(), false);
        setActive(objectsHolder.get(), false);
    }
    if (button && UnhideTexture) button->sprite = UnhideTexture.get();
}

void HidingPlace::leave() {
    setActive(underBed.get(), false);
    SceneObject* p = player.get();
    if (p) {
        // The body is moved while still inactive, so it reappears at the exit point and not where
        // he went in. Without an exit point it keeps its old position.
        if (playerPosition) p->setPosition(playerPosition->position());
        p->setActive(true);
        // The yaw comes from the constructor, not from the exit point's rotation: bed1 gives 90,
        // bed2 gives 0 and bed3 gives -90.
        p->setLocalEulerAngles({0, exitYaw_, 0});
    }
    lid(lockRotXUpp);
    // The head returns to standing height even if he was crouched when he entered.
    if (playerHead) playerHead->setLocalPosition({0, playerCrawl::kStandHeadY, 0});

    PlayerHiding = false;
    if (auto* her = carried<HexmaHidingFlags>(hexma)) {
        her->*kindFlag_ = false;
        her->*placeFlag_ = false;
        if (kind_ == Kind::Car) her->playerStartCar = false;
    }

    for (const Obj* o : {&joystick, &crouchButton, &dropButtonHolder, &shootButtonHolder, &shootGunButtonHolder,
                         &sprayButtonHolder})
        setActive(o->get(), true);
    // A spray burst in progress is cut off.
    setActive(spraySoundholder.get(), false);
    setActive(sprayParticle.get(), false);
    if (auto* burst = carried<SprayBurst>(sprayButton)) burst->sprayTime = false;

    sound(false);
    if (kind_ == Kind::Car) {
        // enter() shows just startButton, but the other two may have come on since, so the three
        // go off together.
        for (const Obj* o : {&startButton, &reverseButton, &forwardButton}) setActive(o->get(), false);
        setActive(objectsHolder.get(), true);
        stopTheEngine();
    }
    if (button && hideTexture) button->sprite = hideTexture.get();

    // Logged after the move, so pos is the exit position; with no player object the point is left
    // out.
    auto line = engine::Trace::line("unhide");
    line.field("place", place_);
    if (p) line.point("pos", p->position().x, p->position().y, p->position().z);
    line.field("yaw", exitYaw_);
}

// Getting out of a running car switches its engine off, with the off-sound.
void HidingPlace::stopTheEngine() {
    SceneObject* car = gameController.get();
    // With the engine already off this returns early, so leaving a parked car does not trigger the
    // off-sound.
    if (!seam::kCarEngineOn.read(car, false)) return;
    setActive(engineOffSound.get(), true);
    setActive(engineOnSound.get(), false);
    setActive(engineStartSound.get(), false);
    // Clearing the flag keeps the next exit from repeating the shutdown unless the engine has been
    // started again.
    seam::kCarEngineOn.write(car, false);
}

// ---------------------------------------------------------------- the zone by the place

void bedTrigger::fields(engine::Fields& f) { f("button", button); }

void bedTrigger::onTriggerEnter(engine::Collider& other) {
    // Other bodies crossing the zone leave the button alone.
    if (names::kPlayerTag.on(other.object())) setActive(button.get(), true);
}

void bedTrigger::onTriggerExit(engine::Collider& other) {
    if (names::kPlayerTag.on(other.object())) setActive(button.get(), false);
}

}  // namespace hexma
