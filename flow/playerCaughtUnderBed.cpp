/*
 * Plays out the end of a day after a capture under a bed as one timed sequence, then sets the
 * house up for the next morning. EndDayUnderBed fades music, screen and ambience over the first
 * 6.7 s, and only then resets the world in two passes 0.1 s apart. The first pass raises flags on
 * the door and pick-up behaviours, and the second lowers playerTaken again, puts the player back
 * at the start and clears the enemy's state. bedCameraCleanUp runs in both passes, and
 * beginNextMorning takes over once the reset is done.
 */
#include "flow/playerCaughtUnderBed.h"

#include "enemy/BedEyes.h"
#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "flow/CaptureShared.h"
#include "flow/StartNewDay.h"
#include "flow/hexmaRestart.h"
#include "flow/playerCaught.h"
#include "house/openDoors.h"
#include "items/InventoryController.h"
#include "items/PickUp.h"
#include "player/CameraFollowExample.h"
#include "player/HidingPlaces.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"

namespace hexma {

// playerStop and playerStopscript are not listed because EndDayUnderBed looks them up itself on
// each run.
void playerCaughtUnderBed::fields(engine::Fields& f) {
    f("mittPrick", mittPrick);
    f("teddyMusicHolder", teddyMusicHolder, kLater);
    f("hexmaHuntMusicHolder", hexmaHuntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderNightmare", hexmaHuntMusicHolderNightmare, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderHalloween", hexmaHuntMusicHolderHalloween, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderChristmas", hexmaHuntMusicHolderChristmas, engine::carrying<fadeUpDownHexmaHunt>());
    f("soundHolder2", soundHolder2, engine::carrying<backgroundSound>());
    f("blackScreenTexture", blackScreenTexture);
    f("allBedButtons", allBedButtons);
    f("Player", Player, engine::carrying<playerCaught>());
    f("gameController", gameController, engine::carrying<hexmaRestart>());
    f("DoorHolder", DoorHolder, engine::carrying<openDoors>());
    f("PickUpHolder", PickUpHolder, engine::carrying<PickUp>());
    f("playerCam", playerCam);
    f("dropButtonHolder", dropButtonHolder);
    f("shootButtonHolder", shootButtonHolder);
    f("dropButton", dropButton);
    f("playerInBedCam", playerInBedCam);
    f("PlayerStartPos", PlayerStartPos);
    f("joystick", joystick);
    f("crouchButton", crouchButton);
    f("optionButton", optionButton);
    f("spraySoundholder", spraySoundholder);
    f("remoteAndSprayButtonParent", remoteAndSprayButtonParent);
    f("bastuSteamHolder", bastuSteamHolder, kLater);
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("boneController", boneController, engine::carrying("HeadLookAt"));
    f("playerBedAnim", playerBedAnim, engine::playing("PlayerInBed"));
    f("daysCountHolder", daysCountHolder, engine::carrying<StartNewDay>());
    f("bedCam1Holder", bedCam1Holder);
    f("bedCam2Holder", bedCam2Holder);
    f("bedCam3Holder", bedCam3Holder);
    f("bedCam1", bedCam1, engine::carrying<bedEyes>());
    f("bedCam2", bedCam2, engine::carrying<bedEyes2>());
    f("bedCam3", bedCam3, engine::carrying<bedEyes3>());
    f("bedButton1", bedButton1);
    f("bedButton2", bedButton2);
    f("bedButton3", bedButton3);
}

void playerCaughtUnderBed::methods(engine::Methods& m) {
    // The name is bound to the plain starter, since the sequence itself has to be handed to
    // startSequence to run.
    m("EndDayUnderBed", &playerCaughtUnderBed::startEndDayUnderBed);
}

// Works from each object's own active flag, so only the bed in use is reset and a repeated call
// passes over whatever is already off.
void playerCaughtUnderBed::bedCameraCleanUp() {
    struct Bed { const Obj& holder; const Obj& cam; float yaw; };
    // The yaw is each camera's resting angle in degrees; -90 and 270 are the same heading, so beds
    // 1 and 3 face alike and bed 2 faces the opposite way.
    const Bed beds[] = {{bedCam1Holder, bedCam1, -90}, {bedCam2Holder, bedCam2, 90}, {bedCam3Holder, bedCam3, 270}};
    for (const Bed& b : beds) {
        auto* holder = b.holder.get();
        if (!holder || !holder->activeSelf()) continue;
        auto* cam = b.cam.get();
        // Asking for the base class lets one loop serve all three bed cameras. The look behaviour
        // is switched back on here, whether or not the camera was turned towards her.
        if (auto* eyes = cam ? cam->getComponent<BedEyesBase>() : nullptr) {
            eyes->lookAtHexma = false;
            if (auto* look = eyes->playerStopscript.get()) look->setEnabled(true);
        }
        if (cam) cam->setLocalEulerAngles({0, b.yaw, 0});
        holder->setActive(false);
    }
    for (const Obj* button : {&bedButton1, &bedButton2, &bedButton3}) {
        auto* o = button->get();
        if (!o || !o->activeSelf()) continue;
        // The hiding flag is cleared before the button goes off, because a button found inactive
        // is skipped on later calls.
        if (auto* place = o->getComponent<HidingPlace>()) place->PlayerHiding = false;
        o->setActive(false);
    }
}

engine::Sequence playerCaughtUnderBed::EndDayUnderBed() {
    setActive(mittPrick.get(), false);
    engine::Trace::line("capture").field("kind", "underBed").end();
    co_await wait(1.7f);

    fadeOutCaptureMusic(teddyMusicHolder.get(), {hexmaHuntMusicHolderNightmare.get(), hexmaHuntMusicHolderHalloween.get(),
                                                  hexmaHuntMusicHolderChristmas.get(), hexmaHuntMusicHolder.get()});
    fadeBlackScreen(blackScreenTexture.get(), 1, 0.2f);
    // Traced before beginNextMorning is called, so the counter is read while the old day is still
    // current.
    engine::Trace::line("day_end").field("day", StartNewDay::daysCounter).end();
    co_await wait(2.0f);

    if (auto* ambience = carried<backgroundSound>(soundHolder2)) ambience->fadeDown = true;
    co_await wait(3.0f);

    // The reset starts 5 s after the fade to black was requested (2.0 s and then 3.0 s of
    // waiting).
    destroyAllNamed(kPlayerRagdoll);
    // The group is switched on first; the clean-up then turns off the single buttons inside it
    // that were still on.
    setActive(allBedButtons.get(), true);
    bedCameraCleanUp();
    setActive(Player.get(), true);
    if (auto* inv = carried<InventoryController>(gameController)) {
        inv->CheckInventory();
        inv->NoObjectText();
    }
    // playerTaken stays raised on both behaviours only until the 0.1 s wait below has passed.
    if (auto* ray = carried<openDoors>(DoorHolder)) ray->playerTaken = true;
    auto* hand = carried<PickUp>(PickUpHolder);
    if (hand) hand->playerTaken = true;
    playerStop = names::kMainCamera.find();
    playerStopscript = carried<CameraFollowExample>(playerStop);
    // The stored look angle and the camera's own rotation are both zeroed, so neither carries the
    // old view into the morning.
    if (auto* look = playerStopscript.get()) look->rotationx = 0;
    if (playerCam) playerCam->setLocalRotation(engine::Quat::identity());
    if (hand) hand->dropObject = true;
    // Gives the other behaviours some frames, about six at 60 per second, with the flags above
    // raised.
    co_await wait(0.1f);

    // The behaviours are fetched again instead of reusing `hand`, as objects may have gone during
    // the wait. Nothing below waits, so the rest of the reset runs in one go.
    if (auto* ray = carried<openDoors>(DoorHolder)) ray->playerTaken = false;
    if (auto* freed = carried<PickUp>(PickUpHolder)) freed->playerTaken = false;
    auto* player = Player.get();
    if (auto* captures = carried<playerCaught>(Player)) captures->stopFOV = false;  // as the end of day does
    setActive(player, false);
    setActive(dropButtonHolder.get(), true);
    setActive(shootButtonHolder.get(), true);
    setActive(dropButton.get(), false);
    setActive(playerInBedCam.get(), true);
    // The move happens while the player is inactive, and is left out if either object is missing.
    if (player)
        if (auto* start = PlayerStartPos.get()) player->setPositionAndRotation(start->position(), start->rotation());
    for (const Obj* o : {&joystick, &crouchButton, &optionButton, &spraySoundholder}) setActive(o->get(), false);
    setActive(remoteAndSprayButtonParent.get(), true);
    setActive(allBedButtons.get(), true);
    setActive(bastuSteamHolder.get(), false);
    // Second pass: it only touches a bed camera or button that was switched on again since the
    // first one.
    bedCameraCleanUp();

    if (auto* her = carried<EnemyAIHexma>(Hexma)) {
        // All hunting and hiding state is dropped along with the behaviour, so none of it is still
        // set when she is next enabled. newNav comes last, after the flags are cleared.
        her->playerGetCaught = her->attackingPlayer = her->huntPlayer = false;
        her->setEnabled(false);
        her->hexmaLookUnderBed = her->hidingUnderBed1 = her->hidingUnderBed2 = her->hidingUnderBed3 = false;
        her->playerHidingUnderBed = her->playerInHole = her->spiderIsDead = her->hexmaIsFollow = false;
        her->newNav();
    }
    if (auto* look = carried<engine::HeadLookAt>(boneController))
        look->setEnabled(true);

    // Cleared before the morning begins, so beginNextMorning starts with the player counted as
    // alive.
    if (auto* restart = carried<hexmaRestart>(gameController))
        restart->playerDead = false;
    beginNextMorning(mittPrick.get(), playerBedAnim.get(), gameController.get(), daysCountHolder.get());
    destroyBearTraps(optionButton.get());
}

}  // namespace hexma
