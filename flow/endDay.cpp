/*
 * Runs the change from a capture to the next morning, and closes the doors and drawers of the
 * house. startEndDay starts the EndDay sequence, which fades sound and picture over three waits,
 * then resets the player, the Hexma, the mom spider, the music and the prison in one go and ends
 * with startMorning. enDayStart guards the whole run: it goes up before the first wait and comes
 * down near the end of startMorning, so requests in between do nothing. resetDay stands apart from
 * this and works from one table of doors and clips.
 */
#include "flow/endDay.h"

#include "enemy/EnemyAIHexma.h"
#include "enemy/HexmaSenses.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/HeadLookAt.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneNames.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "flow/CaptureShared.h"
#include "flow/StartNewDay.h"
#include "flow/hexmaRestart.h"
#include "flow/playerCaught.h"
#include "house/PrisonDoor.h"
#include "house/openDoors.h"
#include "items/InventoryController.h"
#include "items/PickUp.h"
#include "player/CameraFollowExample.h"
#include "player/PlayerFreeze.h"
#include "player/FPSControllerNEW.h"
#include "player/HidingPlaces.h"
#include "player/playerCrawl.h"
#include "themes_audio/BackgroundAudio.h"
#include "themes_audio/HuntMusic.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/LaterSeams.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

namespace {
const engine::SceneName kPrisonDoor{"Scene", "prisonDoor", "endDay"};  // the locks' prison door (gone once she has let him out)
}  // namespace

namespace {
// Only a stored 1 counts as on; 0 and every other value read as off.
bool on(std::string_view key) { return engine::Store::read(key) == 1; }
}  // namespace

// The component named beside a field matches what the code below asks for with carried<>, so the
// two change together. One object can hold more than its rule names: gameController is listed with
// hexmaRestart, yet EndDay also takes InventoryController and PlayerFreeze from it, and
// putPlayerBack takes playerCaught from Player.
void endDay::fields(engine::Fields& f) {
    f("enDayStart", enDayStart);
    f("gameController", gameController, engine::carrying<hexmaRestart>());
    f("blackScreenTexture", blackScreenTexture);
    f("daysCountHolder", daysCountHolder, engine::carrying<StartNewDay>());
    f("playerBedAnim", playerBedAnim, engine::playing("PlayerInBed"));
    f("playerInBedCam", playerInBedCam);
    f("Hexma", Hexma, engine::carrying<EnemyAIHexma>());
    f("momSpider", momSpider, kLater);
    f("boneController", boneController, engine::carrying("HeadLookAt"));
    f("Player", Player, engine::carrying<FPSControllerNEW>());
    f("PlayerEyes", PlayerEyes, engine::carrying<CameraFollowExample>());
    f("PlayerHeadSpider", PlayerHeadSpider, kLater);
    f("PlayerStartPos", PlayerStartPos);
    f("playerCam", playerCam, engine::carrying("Camera"));
    f("playerHead", playerHead);
    f("joystick", joystick);
    f("crouchButton", crouchButton);
    f("playerHukarSigButton", playerHukarSigButton, engine::carrying<playerCrawl>());
    f("optionButton", optionButton);
    f("mittPrick", mittPrick);
    f("swipe", swipe);
    f("bedButton1", bedButton1);
    f("bedButton2", bedButton2);
    f("bedButton3", bedButton3);
    f("dropButtonHolder", dropButtonHolder);
    f("shootButtonHolder", shootButtonHolder);
    f("coffinButton1", coffinButton1, kLater);
    f("coffinButton2", coffinButton2, kLater);
    f("carButton", carButton, kLater);
    f("trapButtonUI", trapButtonUI);
    f("trapButton", trapButton);
    f("trapBar", trapBar);
    f("brunnsvevButton", brunnsvevButton, kLater);
    f("sprayButton", sprayButton);
    f("remoteButton", remoteButton);
    f("remoteAndSprayButtonParent", remoteAndSprayButtonParent);
    f("spraySoundHolder", spraySoundHolder);
    f("bastuSteamHolder", bastuSteamHolder, kLater);
    f("DoorHolder", DoorHolder, engine::carrying<openDoors>());
    f("PickUpHolder", PickUpHolder, engine::carrying<PickUp>());
    f("soundHolder2", soundHolder2, engine::carrying<backgroundSound>());
    f("Sound1", Sound1, kLater.carrying<backgroundSound>());
    f("Sound2", Sound2, kLater.carrying<backgroundSound>());
    f("Sound3", Sound3, kLater.carrying<backgroundSound>());
    f("cameraSee", cameraSee, kLater);
    f("prisonDoor", prisonDoor, kLater);
    f("prisonGallerColliders", prisonGallerColliders, kLater);
    f("camLampa", camLampa, engine::carrying<camLampBlink>());
    f("teddyMusicHolder", teddyMusicHolder, kLater);
    f("hexmaHuntMusicHolder", hexmaHuntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderNightmare", hexmaHuntMusicHolderNightmare, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderHalloween", hexmaHuntMusicHolderHalloween, engine::carrying<fadeUpDownHexmaHunt>());
    f("hexmaHuntMusicHolderChristmas", hexmaHuntMusicHolderChristmas, engine::carrying<fadeUpDownHexmaHunt>());
    f("momSpiderHuntMusic", momSpiderHuntMusic, kLater);
    f("mainMusicHolder", mainMusicHolder, engine::carrying<backgroundMusic>());
    f("nightMareMusicHolder", nightMareMusicHolder, engine::carrying<backgroundMusic>());
    f("halloweenMusicHolder", halloweenMusicHolder, engine::carrying<backgroundMusic>());
    f("christmasMusicHolder", christmasMusicHolder, engine::carrying<backgroundMusic>());
    f("spiderCellarMusicHolder", spiderCellarMusicHolder, kLater.carrying<backgroundMusic>());
    f("huntMusicHolder", huntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("huntNightmareMusicHolder", huntNightmareMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("huntHalloweenMusicHolder", huntHalloweenMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("huntChristmasMusicHolder", huntChristmasMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("Spider", Spider, kLater);
    f("HexmaEyeLock", HexmaEyeLock);
    f("HexmaBlindSensor", HexmaBlindSensor, engine::carrying<HexmaCloseSensor>());
    f("elevator", elevator, kLater);
    f("spiderMomScream", spiderMomScream, kLater);
    f("spiderMomGetShotScream", spiderMomGetShotScream, kLater);
}

// The name "EndDay" leads to startEndDay and not to the sequence, so a call by name passes the
// guard and runs hosted on this object.
void endDay::methods(engine::Methods& m) {
    m("EndDay", &endDay::startEndDay);
    m("beartrapDestroy", &endDay::beartrapDestroy);
}

void endDay::startEndDay() {
    if (enDayStart) return;  // the sequence checks again; this only spares a start
    startSequence(EndDay());
}

void endDay::beartrapDestroy() { destroyBearTraps(optionButton.get()); }

engine::Sequence endDay::EndDay() {
    // Checked again in case a second sequence was started before the first raised the flag. No
    // wait lies between this check and the line that raises it, so of two started sequences only
    // one gets past.
    if (enDayStart) co_return;
    // The ambience gets two seconds of fading before changeBackgroundHouse is called on it below.
    if (auto* ambience = carried<backgroundSound>(soundHolder2)) ambience->fadeDown = true;
    enDayStart = true;
    engine::Trace::line("day_end").field("day", StartNewDay::daysCounter).end();
    co_await wait(2.0f);

    if (auto* ambience = carried<backgroundSound>(soundHolder2)) ambience->changeBackgroundHouse();
    // The chase music of all four themes is handed over, so this step does not need to know which
    // theme is on.
    fadeOutCaptureMusic(teddyMusicHolder.get(), {hexmaHuntMusicHolderNightmare.get(), hexmaHuntMusicHolderHalloween.get(),
                                                  hexmaHuntMusicHolderChristmas.get(), hexmaHuntMusicHolder.get()});
    if (auto* inv = carried<InventoryController>(gameController)) {
        inv->NoText();
        inv->NoObjectText();
    }
    // The ice fades away, and a running freeze ends here so it cannot thaw during the wake-up.
    if (auto* freeze = carried<PlayerFreeze>(gameController)) freeze->endOfDay();
    fadeBlackScreen(blackScreenTexture.get(), 1, 0.4f);
    co_await wait(2.0f);

    setActive(PlayerEyes.get(), true);
    setActive(PlayerHeadSpider.get(), false);
    later::kMomSoundsFadeUp.write(momSpiderHuntMusic.get(), false);
    later::kMomSoundsFadeDown.write(momSpiderHuntMusic.get(), true);
    if (auto* look = carried<CameraFollowExample>(PlayerEyes)) look->rotationx = 0;
    later::kElevatorTestDoors.write(elevator.get(), true);
    destroyAllNamed(kPlayerRagdoll);
    // The waits add up to 2 + 2 + 3 = 7 seconds. None follows, so everything from putPlayerBack to
    // the lowered enDayStart runs in one step, with no frame in between that could show a
    // half-reset house.
    co_await wait(3.0f);

    putPlayerBack();
    resetHexma();
    resetMomSpider();
    later::kElevatorDoorsMoving.write(elevator.get(), false);
    // Cleared for every theme and not just the current one, so no hunt music keeps the cellar
    // state if the theme changes later.
    for (const Obj* h : {&huntMusicHolder, &huntNightmareMusicHolder, &huntHalloweenMusicHolder,
                         &huntChristmasMusicHolder})
        if (auto* hunt = carried<fadeUpDownHexmaHunt>(*h)) hunt->playerSpiderCellar = false;
    restoreThemeMusic();
    if (auto* look = carried<engine::HeadLookAt>(boneController))
        look->setEnabled(true);
    // playerCaught raises playerDead at a last capture, and hexmaRestart ends a running countdown
    // at once while it is up. Left raised, it would cut short the wait after her next knock-out.
    if (auto* restart = carried<hexmaRestart>(gameController))
        restart->playerDead = false;
    setActive(HexmaEyeLock.get(), false);
    setActive(HexmaBlindSensor.get(), false);
    // Reset only while active in the hierarchy, so a spider whose parent is switched off is passed
    // over too.
    if (Spider && Spider->activeInHierarchy()) later::kSpiderReset.call(Spider.get());
    openPrison();
    startMorning();
}

// Undoes what the capture left on the player and his controls, then leaves him switched off at the
// start position while the bed camera is on. Each part is looked up on its own, so a missing one
// skips only its own step.
void endDay::putPlayerBack() {
    setActive(playerInBedCam.get(), true);
    // playerCaught::zoom narrows the field of view and has no step that widens it again, so the
    // normal width is set here.
    if (auto* cam = carried<engine::Camera>(playerCam)) cam->fieldOfView = 65;
    setActive(swipe.get(), true);
    if (playerCam) playerCam->setLocalRotation(engine::Quat::identity());

    auto* player = Player.get();
    if (auto* c = player ? player->getComponent<FPSControllerNEW>() : nullptr) {
        // takeControl in playerCaught set all three speeds to zero; without this he would wake up
        // unable to walk.
        c->setSpeeds(FPSControllerNEW::kStandForward, FPSControllerNEW::kStandBackward, FPSControllerNEW::kStandSidestep);
        c->ragdollIsHere = c->playerCaught = c->playerLandHard = false;
    }
    if (playerHead) playerHead->setLocalRotation(engine::Quat::identity());

    // takeControl raised playerTaken on both the door ray and the hand, and the capture sequences
    // do not lower it.
    if (auto* ray = carried<openDoors>(DoorHolder)) ray->playerTaken = false;
    if (auto* hand = carried<PickUp>(PickUpHolder)) hand->playerTaken = hand->dropObject = false;
    if (auto* captures = carried<playerCaught>(Player)) {
        // faceHexma plays its sound only while this is false, so it has to drop before her next
        // catch can be heard.
        captures->soundPlaying = false;
        captures->stopFOV = false;  // the face zoom of her catch plays again on a later day
    }
    if (auto* crawl = carried<playerCrawl>(playerHukarSigButton))
        crawl->playerIsStuck = false;

    if (player) {
        // He is switched off before the move and is still off when this method returns, even if
        // there is no start position to move him to.
        player->setActive(false);
        if (auto* start = PlayerStartPos.get()) player->setPositionAndRotation(start->position(), start->rotation());
    }
    for (const Obj* o : {&joystick, &crouchButton, &optionButton, &brunnsvevButton, &bedButton1, &bedButton2,
                         &bedButton3, &bastuSteamHolder, &spraySoundHolder, &sprayButton, &remoteButton})
        setActive(o->get(), false);
    for (const Obj* o : {&dropButtonHolder, &shootButtonHolder, &remoteAndSprayButtonParent}) setActive(o->get(), true);

    // A player pulled out of a coffin or the car leaves that place's view rig on and its view object
    // hidden: the rig goes off and the view comes back, so the next morning has one camera and the
    // next hiding there shows a view.
    for (const Obj* o : {&coffinButton1, &coffinButton2, &carButton}) {
        // A button without a HidingPlace skips the view repair but is still switched off below.
        if (auto* place = carried<HidingPlace>(*o)) {
            place->PlayerHiding = false;
            setActive(place->underBed.get(), false);
            setActive(place->underBedCam.get(), true);
        }
        setActive(o->get(), false);
    }

    // The button and bar objects go on, but the trapButtonUI graphic is disabled, so being active
    // does not make it draw.
    setActive(trapButton.get(), true);
    setActive(trapBar.get(), true);
    if (auto* img = trapButtonUI.get()) img->setEnabled(false);
}

// Clears the past day's flags on her brain and leaves that component disabled; her object itself
// is not switched off here. playerInPrison is left as it was, because openPrison runs later and
// still has to read it.
void endDay::resetHexma() {
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (!her) return;
    her->playerGetCaught = her->attackingPlayer = her->huntPlayer = false;
    her->setEnabled(false);
    // playerCaught raises dontHitPlayer for spider bites, explosions and falls; without this it
    // would carry over into the next day.
    her->playerFallDeath = her->dontHitPlayer = her->playerInHole = her->spiderIsDead = her->hitByPepper = false;
    her->hitByPepperStart = her->hexmaPepperReact = her->HexmaGonnaSmack = her->hexmaStandBesideCar = false;
    her->hexmaIsFollow = false;
    // The component is already disabled at this point, but a direct method call still runs.
    her->newNav();
}

void endDay::resetMomSpider() {
    auto* mom = momSpider.get();
    // The list holds the addresses of the flag seams, so one write serves them all. kMomStartWait
    // below is the only flag here that is set to true.
    for (const auto* f : {&later::kMomCaught, &later::kMomClose, &later::kMomHunting, &later::kMomSeePlayer,
                          &later::kMomKeepGoing, &later::kMomLooking})
        f->write(mom, false);
    later::kMomStartWait.write(mom, true);
    later::kMomScreamed.write(mom, false);
    for (const Obj* o : {&spiderMomScream, &spiderMomGetShotScream, &momSpider}) setActive(o->get(), false);
}

void endDay::restoreThemeMusic() {
    // The first theme that is on wins, in the order nightmare, Halloween, Christmas; with none on,
    // the main pair is taken. If nightmare and Halloween are both stored as 1, the nightmare pair
    // is used. chase and music point at this object's own fields, so no reference is copied.
    const auto [chase, music] = on(keys::NightMareOnOff)   ? std::pair{&hexmaHuntMusicHolderNightmare, &nightMareMusicHolder}
                                : on(keys::HalloweenOnOff) ? std::pair{&hexmaHuntMusicHolderHalloween, &halloweenMusicHolder}
                                : on(keys::ChristmasOnOff) ? std::pair{&hexmaHuntMusicHolderChristmas, &christmasMusicHolder}
                                                           : std::pair{&hexmaHuntMusicHolder, &mainMusicHolder};
    if (auto* hunt = carried<fadeUpDownHexmaHunt>(*chase)) hunt->startFade = false;
    // The comma keeps both assignments under the one if. The flags are set as opposites, so no
    // fade down stays pending beside the fade up; the cellar music below gets the reverse.
    if (auto* calm = carried<backgroundMusic>(*music)) calm->fadeDown = false, calm->fadeUp = true;
    if (auto* cellar = carried<backgroundMusic>(spiderCellarMusicHolder)) cellar->fadeDown = true, cellar->fadeUp = false;
}

// Does nothing unless the player was held in the prison. Both flags are lowered first, so a second
// call would return at the guard.
void endDay::openPrison() {
    auto* her = carried<EnemyAIHexma>(Hexma);
    if (!her || !her->playerInPrison) return;
    her->playerInPrison = her->prisondoorClosed = false;
    setActive(cameraSee.get(), false);
    setActive(prisonGallerColliders.get(), false);
    if (auto* lamp = carried<camLampBlink>(camLampa)) lamp->setEnabled(false);
    // If the door is not present or not linked, the flags and camera parts above are still reset
    // and just the door is skipped.
    if (kPrisonDoor.present() && prisonDoor) {
        // With the tag replaced, a search by the door's former tag no longer matches it.
        prisonDoor->setTag("Untagged");
        if (auto* clips = prisonDoor->getComponent<engine::ClipPlayer>()) clips->play("prisondoorOpen");
    }
}

// Hands the bed, the day counter and the other morning objects to beginNextMorning, then sets the
// ambience so that Sound2 fades up while Sound1 and Sound3 fade down.
void endDay::startMorning() {
    beginNextMorning(mittPrick.get(), playerBedAnim.get(), gameController.get(), daysCountHolder.get());
    for (const Obj* fading : {&Sound1, &Sound3})
        if (auto* ambience = carried<backgroundSound>(*fading)) ambience->fadeDown = true;
    if (auto* ambience = carried<backgroundSound>(Sound2)) ambience->fadeUp = true;
    beartrapDestroy();
    // From here a new capture can start an end of day again. If the flag stayed up, both checks
    // would turn away every later request.
    enDayStart = false;
    destroyAllNamed(kBearTrap);
}

// ---------------------------------------------------------------- doors and drawers

namespace {

// Each door or drawer of the morning reset, the field that names it and the clip that closes it.
struct ResetEntry {
    const char* name;
    // A pointer to member rather than to an object: the table is fixed at compile time, and each
    // resetDay supplies its own reference through this->*member.
    engine::Ref<engine::SceneObject> resetDay::*member;
    const char* closeClip;
};
// One row serves both methods below. The row for door5 registers the field "door5" with the clip
// "SmallDoorClose", and resetDays plays that same clip on it. A new door needs a member in the
// class and a row here; without the row it is neither registered nor closed.
constexpr ResetEntry kResetEntries[] = {
    {"door1", &resetDay::door1, "InnerdoorClose"},        {"door2", &resetDay::door2, "InnerdoorClose"},
    {"door3", &resetDay::door3, "InnerdoorClose"},        {"door4", &resetDay::door4, "InnerdoorClose"},
    {"door5", &resetDay::door5, "SmallDoorClose"},        {"door6", &resetDay::door6, "SmallDoorClose"},
    {"door10", &resetDay::door10, "SmallDoorClose"},      {"door7", &resetDay::door7, "Garde1Close"},
    {"door8", &resetDay::door8, "Garde1Close"},           {"door9", &resetDay::door9, "Garde1Close"},
    {"loda1", &resetDay::loda1, "Loda1Close"},            {"loda2", &resetDay::loda2, "Loda1Close"},
    {"loda11", &resetDay::loda11, "Loda1Close"},          {"loda12", &resetDay::loda12, "Loda1Close"},
    {"loda3", &resetDay::loda3, "Loda2Close"},            {"loda4", &resetDay::loda4, "Loda2Close"},
    {"loda5", &resetDay::loda5, "Loda2Close"},            {"loda6", &resetDay::loda6, "Loda2Close"},
    {"loda7", &resetDay::loda7, "Loda2Close"},            {"loda8", &resetDay::loda8, "Loda2Close"},
    {"loda9", &resetDay::loda9, "Loda2Close"},            {"loda10", &resetDay::loda10, "Loda2Close"},
    {"kylDoor", &resetDay::kylDoor, "KylClose"},          {"kitchenDoor1", &resetDay::kitchenDoor1, "KitchenDoor1Close"},
    {"kitchenDoor2", &resetDay::kitchenDoor2, "KitchenDoor1Close"},
    {"kitchenDoor3", &resetDay::kitchenDoor3, "KitchenDoor1Close"},
    {"kitchenDoor4", &resetDay::kitchenDoor4, "KitchenDoor1Close"},
    {"kitchenDoor5", &resetDay::kitchenDoor5, "KitchenDoor2Close"},
    {"kitchenDoor6", &resetDay::kitchenDoor6, "KitchenDoor2Close"},
    {"vitrinDoor1", &resetDay::vitrinDoor1, "VitrindoorVRLClose"},
    {"vitrinDoor2", &resetDay::vitrinDoor2, "VitrindoorVRRClose"},
    {"vitrinDoor3", &resetDay::vitrinDoor3, "VitrindoorHallLClose"},
    {"vitrinDoor4", &resetDay::vitrinDoor4, "VitrindoorHallClose"},
};

}  // namespace

void resetDay::fields(engine::Fields& f) {
    // Each field is the door or drawer of its name, closed in the morning wherever the house has
    // it: once the house has an object of that name, the lint wants it here with its closing clip.
    for (const ResetEntry& e : kResetEntries)
        f(e.name, this->*e.member,
          engine::optional("closed only where the house has this door").named().playing(e.closeClip));
}

void resetDay::methods(engine::Methods& m) { m("resetDays", &resetDay::resetDays); }

// An unset reference or an object without a ClipPlayer is skipped and the loop goes on. The
// closing clip is played without asking whether the door stands open.
void resetDay::resetDays() {
    for (const ResetEntry& e : kResetEntries)
        if (engine::SceneObject* o = (this->*e.member).get())
            if (auto* clips = o->getComponent<engine::ClipPlayer>()) clips->play(e.closeClip);
}

}  // namespace hexma
