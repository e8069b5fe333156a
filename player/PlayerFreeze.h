#pragma once
// Frozen in ice: the freeze trap holds the player for 10 s of frame time while the ice image fades
// in; the enemy comes to the sound and, unless she is disabled, sees him from further away.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace hexma {

class NewJoystickScript;

// On "iceBreakSoundHolder": the crack of the ice when the player is freed.
class deactivateIceBreakSound final : public engine::Behaviour {
    HEXMA_TYPE(deactivateIceBreakSound)
public:
    void methods(engine::Methods& m) override;
    // Plays the holder's audio source (its ice-break clip) from the start.
    void playIceBreak();
};

class PlayerFreeze final : public engine::Behaviour {
    HEXMA_TYPE(PlayerFreeze)
public:
    static constexpr float kFreezeSeconds = 10;
    static constexpr float kFadeInSeconds = 4, kFadeOutSeconds = 2;
    // Her squared sight range while the player is frozen (about 14.1 units); never set back.
    static constexpr float kFrozenSeeRange = 200;

    engine::Ref<engine::Image> FreezeScreen;                // the full-screen ice
    engine::Ref<engine::SceneObject> FreezeScreenTexture;   // its object
    bool freezeON = false, freezeOFF = false;                // fading the ice in / out
    engine::Ref<engine::SceneObject> Hexma, footstepScriptHolder, player, playerHead, HexmaEye;
    engine::Ref<engine::SceneObject> crawlButtonParent, joystick, allBedButtons, doorRay, pickUpRay;
    engine::Ref<engine::SceneObject> iceBreakSoundHolder;    // carries deactivateIceBreakSound
    engine::Ref<NewJoystickScript> joystickReset;            // the stick, recentred on release
    bool playerStuckTimer = false;                           // the player is frozen
    float timerCount = kFreezeSeconds;                       // seconds left, frame time

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onFrame() override;

    // Freezes the player (the freeze trap).
    void playerFreezeStuck();
    // Releases him (its own timer): controls and speeds back, unless she is catching him.
    void playerFreezeFree();
    // The end of a day: the ice fades out and a running freeze ends without giving the controls back.
    void endOfDay();

private:
    void switchControls(bool on);
};

}  // namespace hexma
