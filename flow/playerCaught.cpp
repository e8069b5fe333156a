/*
 * Turns capture requests into the end of the day. Each frame onFrame tests the raised flags
 * against its rules, starts the matching sequences, then runs the camera zoom and the turn of the
 * eye. The sequences share takeControl, which stops the player and hides his controls; at the last
 * capture they also make his body fall. Each then waits briefly, clears the flags and asks endDay
 * to start, whose putPlayerBack undoes much of what was taken here.
 */
#include "flow/playerCaught.h"

#include "enemy/EnemyAIHexma.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/ui/Graphic.h"
#include "flow/CaptureShared.h"
#include "flow/endDay.h"
#include "flow/hexmaRestart.h"
#include "house/openDoors.h"
#include "items/InventoryController.h"
#include "items/PickUp.h"
#include "player/CameraFollowExample.h"
#include "player/BloodOverlays.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/NewJoystickScript.h"
#include "player/playerCrawl.h"
#include "themes_audio/soundEffects.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"
#include "utilities/SettingsKeys.h"

namespace hexma {

namespace {
// The request flags in the order of their rules; the bit of each in heldLastFrame_.
constexpr const char* kKinds[] = {"hexmaTakePlayer", "spiderBitePlayer", "explodingPlayer", "playerFallDead",
                                  "momSpiderEat"};
}  // namespace

void playerCaught::fields(engine::Fields& f) {
    CaptureRequests::fields(f);
    f("soundPlaying", soundPlaying);
    f("hexma", hexma, engine::carrying<EnemyAIHexma>());
    f("hexmaEye", hexmaEye);
    f("spiderPos", spiderPos, kLater);
    f("spiderMomPos", spiderMomPos, kLater);
    f("playerEye", playerEye);
    f("speed", speed);
    f("playerHeadMomSpider", playerHeadMomSpider, kLater);
    f("joystick", joystick);
    f("swipe", swipe);
    f("duckaKnapp", duckaKnapp);
    f("optionButton", optionButton);
    f("pickUpButton", pickUpButton);
    f("openDoorButton", openDoorButton);
    f("trapButton", trapButton, kLater);
    f("trapBar", trapBar, kLater);
    f("removeBar", removeBar, kLater);
    f("bedButton1", bedButton1);
    f("bedButton2", bedButton2);
    f("bedButton3", bedButton3);
    f("CoffinButton1", CoffinButton1, kLater);
    f("CoffinButton2", CoffinButton2, kLater);
    f("CarButton", CarButton, kLater);
    f("joystickScript", joystickScript, engine::carrying<NewJoystickScript>());
    f("playerHukaKnapp", playerHukaKnapp, engine::carrying<playerCrawl>());
    f("footstepScriptHolder", footstepScriptHolder, engine::carrying<Footsteps>());
    f("dooropener", dooropener, engine::carrying<openDoors>());
    f("seeHolder", seeHolder, engine::carrying<PickUp>());
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("gameController", gameController, engine::carrying<endDay>());
    f("player", player, engine::carrying<FPSControllerNEW>());
}

// Both are looked up once and kept: zoom reads the camera from playerStop, and takeControl
// disables the follow script.
void playerCaught::onFirstFrame() {
    playerStop = names::kMainCamera.find();
    playerStopscript = carried<CameraFollowExample>(playerStop);
}

EnemyAIHexma* playerCaught::brain() const { return carried<EnemyAIHexma>(hexma); }

FPSControllerNEW* playerCaught::controller() const {
    return carried<FPSControllerNEW>(player);
}

hexmaRestart* playerCaught::restart() const {
    return carried<hexmaRestart>(gameController);
}

void playerCaught::onFrame() {
    // A player in sight is hiding nowhere.
    if (auto* her = brain(); her && player && player->activeInHierarchy()) her->clearHidingFlags();

    // The first three rules shut each other out. A fall can hold together with an explosion, and
    // momSpiderEat together with anything but an explosion, so more than one bit may be set in a
    // frame.
    const bool rules[] = {
        hexmaTakePlayer && !spiderBitePlayer && !explodingPlayer,
        spiderBitePlayer && !hexmaTakePlayer && !explodingPlayer,
        explodingPlayer && !hexmaTakePlayer && !spiderBitePlayer,
        playerFallDead && !hexmaTakePlayer && !spiderBitePlayer,
        momSpiderEat && !explodingPlayer,
    };
    unsigned held = 0;
    for (unsigned i = 0; i < 5; ++i) {
        if (!rules[i]) continue;
        // Index 3, the fall, sets 1 << 3 = 8. In the next frame that bit is found in
        // heldLastFrame_, so firstFrame is false.
        held |= 1u << i;
        // One trace line per capture, however many frames its flag holds.
        const bool firstFrame = !(heldLastFrame_ & (1u << i));
        if (firstFrame) engine::Trace::line("capture").field("kind", kKinds[i]).end();
        if (i >= 1 && i <= 3)
            if (auto* her = brain()) her->dontHitPlayer = true;
        // A new sequence starts in each frame the rule holds, so several overlap and each asks for
        // the end of the day. endDay takes the first request and turns the rest away while it
        // runs; its waits last 7 seconds, longer than those of any sequence here.
        startSequence(i == 0   ? faceHexma(firstFrame)
                      : i == 1 ? faceSpider()
                      : i == 2 ? playerExplode()
                      : i == 3 ? fallingDead()
                               : faceMomSpider());
    }
    heldLastFrame_ = held;

    zoom();
    look();
}

void playerCaught::zoom() {
    if (!startFOV) return;
    auto* cam = carried<engine::Camera>(playerStop);
    if (!cam) return;
    // The test comes before the step, so the view can end slightly below kZoomedFOV and the finish
    // is noted one frame later. stopFOV then blocks further narrowing until putPlayerBack in
    // endDay lowers it.
    if (cam->fieldOfView <= kZoomedFOV) {
        stopFOV = true;
        startFOV = false;
    } else if (!stopFOV) {
        cam->fieldOfView -= kZoomRate * engine::Time::deltaTime();
    }
}

void playerCaught::look() {
    engine::SceneObject* target = hexmaTakePlayer ? hexmaEye.get() : nullptr;
    // The eye's clips are switched off first, as a running clip could set its rotation against the
    // turn below.
    if (hexmaTakePlayer && playerEye)
        if (auto* clips = playerEye->getComponent<engine::ClipPlayer>()) clips->setEnabled(false);
    if (target) turnEyeTowards(target, speed * engine::Time::deltaTime());
    if (momSpiderEat) turnEyeTowards(spiderMomPos.get(), speed * engine::Time::deltaTime());
}

void playerCaught::turnEyeTowards(engine::SceneObject* target, float maxRadians) {
    auto* eye = playerEye.get();
    if (!eye || !target) return;
    const engine::Vec3 to = target->position() - eye->position();
    // A zero vector has no direction to normalize, so the eye keeps its rotation when both points
    // coincide.
    if (to.x == 0 && to.y == 0 && to.z == 0) return;
    // Turns by at most maxRadians per call: with a speed of 5 and a frame of 0.02 seconds that is
    // 0.1 radians.
    const engine::Vec3 dir = engine::rotateTowards(eye->forward(), to.normalized(), maxRadians, 0.0f);
    eye->setRotation(engine::Quat::lookRotation(dir));
}

bool playerCaught::lastTime() const {
    auto* her = brain();
    // Without her brain this counts as not the last capture, so no body falls.
    return her && her->playerCaughtLastTime;
}

void playerCaught::bodyCaught(Body b) {
    auto* c = controller();
    if (!c) return;
    if (b == Body::Ragdoll) c->PlayerGetsCaught();
    else c->PlayerGetsCaughtSpider();
}

// The last capture of a game: the body falls and the Hexma's restart logic learns the player is dead.
void playerCaught::deadBody(Body b) {
    bodyCaught(b);
    // Ends a running countdown in hexmaRestart on its next frame.
    if (auto* r = restart()) r->playerDead = true;
}

void playerCaught::markFallDeathIfRagdoll() {
    auto* her = brain();
    // Needs both her brain and the restart logic. playerFallDead cuts the countdown there short,
    // just as playerDead does.
    if (auto* r = restart(); her && r && her->ragdollSpawn) r->playerFallDead = true;
}

void playerCaught::startEndDay() {
    if (auto* ctl = gameController.get())
        if (auto* ender = ctl->getComponent<endDay>()) ender->startEndDay();
}

// Runs once for each sequence started, so possibly many times for one capture. A null turnTarget
// means no turn. hideHidingButtons is false for falls and explosions, which leave the coffin and
// car buttons as they are.
void playerCaught::takeControl(engine::SceneObject* turnTarget, Extra extra, bool hideHidingButtons) {
    if (turnTarget) turnEyeTowards(turnTarget, speed * engine::Time::deltaTime());
    if (auto* steps = carried<Footsteps>(footstepScriptHolder))
        steps->stopwalk();
    if (auto* c = controller()) c->setSpeeds(0, 0, 0);
    auto* crawl = carried<playerCrawl>(playerHukaKnapp);
    switch (extra) {
        case Extra::PlayerHit:
            if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerHit();
            break;
        case Extra::StuckThenStandUp:
            if (auto* blood = carried<playerInBeartrap>(gameController)) blood->playerStuck();
            [[fallthrough]];
        case Extra::StandUp:
            if (crawl) crawl->standUp();
            break;
        case Extra::None: break;
    }
    if (auto* stick = carried<NewJoystickScript>(joystickScript))
        stick->resetJoystick();
    for (const Obj* o : {&joystick, &swipe, &duckaKnapp, &optionButton, &pickUpButton, &openDoorButton})
        setActive(o->get(), false);
    // Left on, the follow script could steer the camera against the turn.
    if (auto* follow = playerStopscript.get()) follow->setEnabled(false);
    setActive(trapButton.get(), false);
    if (auto* bar = removeBar.get())
        if (auto* img = bar->getComponent<engine::Image>()) img->setFillAmount(0);
    for (const Obj* o : {&trapBar, &bedButton1, &bedButton2, &bedButton3}) setActive(o->get(), false);
    if (hideHidingButtons)
        for (const Obj* o : {&CoffinButton1, &CoffinButton2, &CarButton}) setActive(o->get(), false);
    // This flag and the hand's below stay up until putPlayerBack in endDay lowers them.
    if (auto* ray = carried<openDoors>(dooropener)) ray->playerTaken = true;
    if (auto* hand = carried<PickUp>(seeHolder)) hand->playerTaken = true;
    if (auto* inv = carried<InventoryController>(gameController)) {
        inv->CheckInventory();
        inv->NoObjectText();
    }
}

// Every frame the flag holds starts an instance; the blood of the blow shows once, from the first, so
// the overlay's timing runs from the catch instead of restarting each frame.
engine::Sequence playerCaught::faceHexma(bool firstFrame) {
    takeControl(hexmaEye.get(), firstFrame ? Extra::PlayerHit : Extra::None, true);
    // Works as a latch: of the overlapping sequences only the first plays the sound.
    if (!soundPlaying) {
        soundPlaying = true;
        const bool nightmare = engine::Store::read(keys::NightMareOnOff) == 1;
        if (auto* bank = carried<soundEffects>(soundHolder)) nightmare ? bank->playerCaughtNightmare() : bank->playerCaught();
    }
    if (lastTime()) {
        co_await wait(0.75f);
        // Asked after the wait because an explosion may have begun meanwhile, and playerExplode
        // drops the body itself. playerDead is raised either way.
        if (!explodingPlayer) bodyCaught(Body::Ragdoll);
        if (auto* r = restart()) r->playerDead = true;
    }
    co_await wait(0.2f);
    clearFlags();
    startEndDay();
}

engine::Sequence playerCaught::faceSpider() {
    takeControl(spiderPos.get(), Extra::None, true);
    // No sound is played here, but the raised latch keeps faceHexma from adding its own.
    soundPlaying = true;
    if (lastTime() && !explodingPlayer) deadBody(Body::Ragdoll);
    co_await wait(0.2f);
    clearFlags();
    startEndDay();
}

engine::Sequence playerCaught::faceMomSpider() {
    takeControl(spiderMomPos.get(), Extra::StandUp, true);
    soundPlaying = true;
    if (lastTime() && !explodingPlayer) {
        setActive(playerHeadMomSpider.get(), true);
        setActive(footstepScriptHolder.get(), false);
        deadBody(Body::InSpiderMouth);
    }
    co_await wait(0.2f);
    clearFlags();
    // With the 0.2 seconds above, the end of the day is requested 2.5 seconds after this sequence
    // began, while the flags are cleared well before that.
    co_await wait(2.3f);
    startEndDay();
}

engine::Sequence playerCaught::fallingDead() {
    takeControl(nullptr, Extra::StuckThenStandUp, false);
    if (lastTime() && !explodingPlayer) deadBody(Body::Ragdoll);
    markFallDeathIfRagdoll();
    co_await wait(0.2f);
    clearFlags();
    startEndDay();
}

engine::Sequence playerCaught::playerExplode() {
    takeControl(nullptr, Extra::StuckThenStandUp, false);
    // Unlike the other sequences this one does not test explodingPlayer, because the explosion is
    // the case they leave the body to.
    if (lastTime()) deadBody(Body::Ragdoll);
    markFallDeathIfRagdoll();
    co_await wait(0.2f);
    clearFlags();
    startEndDay();
}

}  // namespace hexma
