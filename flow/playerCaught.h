#pragma once
// The captures on "Player": five request flags, each starting its sequence (her catch with the
// view turned to her and the blow, the spider bite, the mother spider, an explosion, a fatal
// fall). Every sequence takes the controls away and hands over to the end of day.
#include "engine/core/SceneObject.h"
#include "utilities/CaptureRequests.h"

namespace hexma {

class CameraFollowExample;
class EnemyAIHexma;
class FPSControllerNEW;
class hexmaRestart;

// The request flags and the zoom request come from CaptureRequests.
class playerCaught : public CaptureRequests {
    HEXMA_TYPE(playerCaught)
public:
    using Obj = engine::Ref<engine::SceneObject>;

    // The capture sound already played this day.
    bool soundPlaying = false;

    Obj hexma, hexmaEye, spiderPos, spiderMomPos, playerEye, playerHeadMomSpider;
    float speed = 2.0f;  // turn rate, radians per second
    // Controls hidden on capture.
    Obj joystick, swipe, duckaKnapp, optionButton, pickUpButton, openDoorButton, trapButton, trapBar, removeBar;
    Obj bedButton1, bedButton2, bedButton3, CoffinButton1, CoffinButton2, CarButton;
    // Carriers of the behaviours the sequences call.
    Obj joystickScript, playerHukaKnapp, footstepScriptHolder, dooropener, seeHolder, soundHolder, gameController,
        player;
    // Found when the behaviour starts: "Main Camera" and its camera-follow behaviour.
    Obj playerStop;
    engine::Ref<CameraFollowExample> playerStopscript;

    static constexpr float kZoomRate = 100.0f;  // degrees per second
    static constexpr float kZoomedFOV = 30.0f;

    void fields(engine::Fields& f) override;
    void onFirstFrame() override;
    void onFrame() override;

    // `firstFrame`: the capture's first frame, the only instance that shows the blow's blood.
    engine::Sequence faceHexma(bool firstFrame = true);
    engine::Sequence faceSpider();
    engine::Sequence playerExplode();
    engine::Sequence fallingDead();
    engine::Sequence faceMomSpider();

private:
    // One bit per request flag: which rules held last frame, so each capture is traced once.
    unsigned heldLastFrame_ = 0;

    enum class Extra { PlayerHit, StandUp, StuckThenStandUp, None };
    void takeControl(engine::SceneObject* turnTarget, Extra extra, bool hideHidingButtons);
    void turnEyeTowards(engine::SceneObject* target, float maxRadians);
    void zoom();
    void look();
    EnemyAIHexma* brain() const;
    FPSControllerNEW* controller() const;
    hexmaRestart* restart() const;
    bool lastTime() const;  // her playerCaughtLastTime: the catch leaves a body and ends for good
    void startEndDay();
    void markFallDeathIfRagdoll();  // her ragdoll stands in for her: the restart logic counts a fall death
    enum class Body { Ragdoll, InSpiderMouth };
    void bodyCaught(Body b);  // FPSControllerNEW.PlayerGetsCaught or PlayerGetsCaughtSpider
    void deadBody(Body b);    // the body falls and the restart logic marks the player dead
};

}  // namespace hexma
