/*
 * Holds the player for a fixed time, driven by three flags. playerFreezeStuck takes away speed,
 * controls and rays and sets `playerStuckTimer`; onFrame then counts down and calls
 * playerFreezeFree when the time is up. Apart from the countdown, `freezeON` and `freezeOFF` tell
 * onFrame which way to fade the ice. endOfDay ends a running hold without going through
 * playerFreezeFree.
 */
#include "player/PlayerFreeze.h"

#include "enemy/EnemyAIHexma.h"
#include "enemy/EnemyEye.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/NewJoystickScript.h"
#include "utilities/Fades.h"

using namespace engine;

namespace hexma {

void deactivateIceBreakSound::methods(Methods& m) {
    m("playIceBreak", &deactivateIceBreakSound::playIceBreak);
}

void deactivateIceBreakSound::playIceBreak() {
    if (auto* src = object().getComponent<AudioSource>()) src->play();
}

void PlayerFreeze::fields(Fields& f) {
    f("FreezeScreen", FreezeScreen);
    f("FreezeScreenTexture", FreezeScreenTexture);
    f("freezeON", freezeON);
    f("freezeOFF", freezeOFF);
    f("Hexma", Hexma, carrying<EnemyAIHexma>());
    f("footstepScriptHolder", footstepScriptHolder, carrying<Footsteps>());
    f("player", player, carrying<FPSControllerNEW>());
    f("playerHead", playerHead);
    f("HexmaEye", HexmaEye, carrying<EnemyEye>());
    f("crawlButtonParent", crawlButtonParent);
    f("joystick", joystick);
    f("allBedButtons", allBedButtons, group());
    f("doorRay", doorRay, carrying("openDoors"));
    f("pickUpRay", pickUpRay, carrying("PickUp"));
    f("iceBreakSoundHolder", iceBreakSoundHolder, carrying<deactivateIceBreakSound>());
    f("joystickReset", joystickReset);
    f("playerStuckTimer", playerStuckTimer);
    f("timerCount", timerCount);
}

void PlayerFreeze::methods(Methods& m) {
    m("playerFreezeStuck", &PlayerFreeze::playerFreezeStuck);
    m("playerFreezeFree", &PlayerFreeze::playerFreezeFree);
}

void PlayerFreeze::onCreate() {
    if (Image* ice = FreezeScreen.get()) ice->setAlpha(0);
    // playerFreezeStuck starts the countdown but does not fill it, so the count has to be full
    // beforehand: it is filled here, on release and in endOfDay.
    timerCount = kFreezeSeconds;
}

void PlayerFreeze::switchControls(bool on) {
    setActive(joystick.get(), on);
    setActive(crawlButtonParent.get(), on);
    setActive(allBedButtons.get(), on);
}

void PlayerFreeze::playerFreezeStuck() {
    playerStuckTimer = true;
    EnemyAIHexma* her = carried<EnemyAIHexma>(Hexma);
    if (her) her->timerSearch = 0;
    if (auto* steps = carried<Footsteps>(footstepScriptHolder)) steps->stopwalk();
    // A dart, a shot, the car, the sauna or her own ice keep her range; pepper blindness does not.
    const bool disabled = her && (her->hitByArrow || her->hitByGun || her->hitByCar || her->bastuKilled || her->freeze);
    EnemyEye* eye = carried<EnemyEye>(HexmaEye);
    // An eye whose object is inactive in the hierarchy keeps the range it had.
    if (!disabled && eye && HexmaEye->activeInHierarchy()) eye->seeRange = kFrozenSeeRange;
    // Zero for all three speeds stops him walking; playerFreezeFree picks the values that replace
    // them.
    if (auto* body = carried<FPSControllerNEW>(player)) body->setSpeeds(0, 0, 0);
    if (her) {
        her->hexmaHearObject = true;
        her->startTimerSearch = false;
        her->HexmaSearching = false;
    }
    switchControls(false);
    setActive(doorRay.get(), false);
    setActive(pickUpRay.get(), false);
    freezeON = true;
    auto line = Trace::line("player_frozen");
    if (eye) line.field("seeRange", eye->seeRange);
    else line.null("seeRange");
}

void PlayerFreeze::onFrame() {
    if (playerStuckTimer) {
        timerCount -= Time::deltaTime();
        // Reaching zero exactly also ends the hold. With 0.01 s left, a frame of 0.02 s gives
        // -0.01 and releases him; the remainder is dropped when the count is refilled.
        if (!(timerCount > 0)) {
            // The flags and the count are settled here because playerFreezeFree touches none of
            // them: it gives back controls, speeds and rays only.
            freezeOFF = true;
            playerStuckTimer = false;
            timerCount = kFreezeSeconds;
            playerFreezeFree();
        }
    }
    Image* ice = FreezeScreen.get();
    if (!ice) return;
    if (freezeON) {
        keepFading(ice, 1, kFadeInSeconds);
        // Testing against 0.9 and not 1 means the flag clears even if the fade never lands exactly
        // on its target.
        if (ice->alpha() > 0.9f) freezeON = false;
    }
    if (freezeOFF) {
        keepFading(ice, 0, kFadeOutSeconds);
        // The last tenth is cut off by setting alpha to 0, so no faint ice stays on the screen.
        if (ice->alpha() < 0.1f) {
            freezeOFF = false;
            ice->setAlpha(0);
        }
    }
}

void PlayerFreeze::playerFreezeFree() {
    const EnemyAIHexma* her = carried<EnemyAIHexma>(Hexma);
    // Without an enemy nobody can be catching him, and he gets everything back.
    const bool caught = her && her->playerGetCaught;
    if (!caught) {
        switchControls(true);
        // Clears the direction left in the stick from before the freeze, so it does not carry over
        // into the release.
        if (NewJoystickScript* stick = joystickReset.get()) stick->resetJoystick();
        if (auto* crack = carried<deactivateIceBreakSound>(iceBreakSoundHolder)) crack->playIceBreak();
        if (auto* body = carried<FPSControllerNEW>(player)) {
            // He may have been frozen while crouching; 2.5 is the speed playerCrawl sets for a
            // crouch, so he thaws in the stance he had.
            if (body->playerCrouch) body->setSpeeds(2.5f, 2.5f, 2.5f);
            else body->setSpeeds(FPSControllerNEW::kStandForward, FPSControllerNEW::kStandBackward,
                                 FPSControllerNEW::kStandSidestep);
        }
    }
    // Outside the branch on purpose: the rays come back even when he is caught.
    setActive(doorRay.get(), true);
    setActive(pickUpRay.get(), true);
    Trace::line("player_thawed").field("caught", caught).end();
}

// The capture sequence and the wake-up own the controls; only the rays, which nothing else gives
// back, come on again as a thaw during a capture would have done.
void PlayerFreeze::endOfDay() {
    freezeON = false;
    freezeOFF = true;
    // Tested before the flag is cleared below. When no freeze is running the rays are left as they
    // are.
    if (playerStuckTimer) {
        setActive(doorRay.get(), true);
        setActive(pickUpRay.get(), true);
    }
    playerStuckTimer = false;
    timerCount = kFreezeSeconds;
}

}  // namespace hexma
