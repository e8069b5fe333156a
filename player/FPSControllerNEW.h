#pragma once
// The player's body: stick to walking speed, gravity, falls and landings (soft, hurt, fatal),
// the surface under the feet, head clearance while crouched, and being caught.
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/CharacterMover.h"
#include "player/HarmTrace.h"

namespace hexma {

class NewJoystickScript;
class Footsteps;

class FPSControllerNEW : public engine::Behaviour {
    HEXMA_TYPE(FPSControllerNEW)
public:
    static constexpr float kStandForward = 6, kStandBackward = 5, kStandSidestep = 6;
    static constexpr float kSoftLandingAirTime = 0.1f;  // shorter falls give no reaction
    static constexpr float kFallingSoundAirTime = 0.2f;
    static constexpr float kHeadClearance = 2.95f;
    static constexpr float kHurtRecovery = 3.51f;
    static constexpr float kGroundRay = 2.0f;
    static constexpr float kLevelingSpeed = 20.0f;  // degrees per second

    engine::LayerMask layerMask;  // scene: layers to ignore; inverted on creation
    engine::Ref<engine::SceneObject> gameController;
    engine::Ref<NewJoystickScript> joystick;
    engine::Ref<engine::SceneObject> cameraPivot;
    float forwardSpeed = kStandForward, backwardSpeed = kStandBackward, sidestepSpeed = kStandSidestep;
    float jumpSpeed = 0, inAirMultiplier = 1;
    engine::Vec2 rotationSpeed;
    float tiltPositiveYAxis = 0, tiltNegativeYAxis = 0, tiltXAxisMinimum = 0;
    engine::Ref<engine::SceneObject> thisTransform;
    engine::Ref<engine::CharacterMover> character;
    engine::Vec3 cameraVelocity;
    engine::Vec3 velocity;  // vertical fall velocity while airborne
    bool canJump = false;
    engine::Ref<engine::SceneObject> footstepScriptHolder, headBobAnimHolder;
    engine::Ref<engine::Template> playerRagdoll;
    engine::Ref<engine::SceneObject> playerRagdollSP;
    bool ragdollIsHere = false;
    bool day2 = false, day3 = false;
    bool playerCrouch = false;
    bool PlayerIsGrounded = false;
    bool fallTimerStarted = false;
    bool playerCaught = false;
    float timeInAir = 0;
    engine::Ref<engine::SceneObject> soundHolder, FallsoundHolder;
    engine::Ref<engine::SceneObject> hexma, Player, checkGround;
    int startingPitch = 0;
    engine::Ref<engine::SceneObject> audio;
    engine::Ref<engine::SceneObject> crouchButtonParent, crouchButton, crouchButtonScript, optionButton;
    bool NotStand = false;
    bool playerLandHard = false;
    bool PlayerIsFalling = false;
    float fallHurtBad = 1.0f, fallDead = 2.0f;
    engine::Ref<engine::SceneObject> playerLandAnim, landHardSound;
    bool landSoundPlayed = false;
    engine::Ref<engine::SceneObject> lookMovement, joystickParent, bloodScreenHit;
    bool playerRestart = false;
    engine::Ref<engine::SceneObject> HexmaHuntMusicHolderNightmare, HexmaHuntMusicHolderHalloween,
        HexmaHuntMusicHolderChristmas, HexmaHuntMusicHolder;
    bool resetSwipeToZero = false;
    engine::Vec3 currentEulerAngles;
    bool fallTwoTimes = false;
    bool onElevator = false;
    engine::Ref<engine::SceneObject> momSpider;

    void fields(engine::Fields& f) override;
    void methods(engine::Methods& m) override;
    void onCreate() override;
    void onPhysicsStep() override;
    void onDestroy() override;

    void resetPlayerMovement();
    void PlayerLandBad();
    void PlayerGetsCaught();
    void PlayerGetsCaughtSpider();
    void OnEndGame() { setEnabled(false); }
    engine::Sequence playerFalling();
    engine::Sequence afterPlayerFallHurt();
    void setSpeeds(float forward, float backward, float sidestep);
    // Crouch and stand clips call this (clip event) so the capsule fits crawl spaces; the feet stay put.
    void setMoverHeight(float height);

    // The walking direction for a stick value through the given axes: flat, unit, or zero.
    static engine::Vec3 stickDirection(engine::Vec2 stick, engine::Vec3 right, engine::Vec3 forward);
    // Speed (units/s) and head-bob speed for a stick value; bob < 0 means "not set".
    struct StickSpeed {
        float speed = 0, bob = -1;
        bool walking = false;  // one of the moving branches
        bool sideways = false;
    };
    StickSpeed stickSpeed(engine::Vec2 stick) const;

private:
    int tickWriter_ = -1;
    HarmTick harmTick_;
    Footsteps* footsteps() const;
    void levelCamera(float dt);
    void landing();
    void spawnRagdoll();
    void checkSurface();
    void checkHeadClearance();
    void fallSound(bool falling);  // the wind of playerFallingSound on FallsoundHolder
};

}  // namespace hexma
