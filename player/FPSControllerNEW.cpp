/*
 * Moves the player one physics step at a time. Each step turns the stick into a direction and a
 * speed, adds gravity, hands the sum to the character mover, and then compares the mover's ground
 * contact with PlayerIsGrounded to notice a landing. The time spent in the air decides whether
 * that landing is soft, hurt or fatal. playerCaught stops movement altogether, while
 * playerLandHard holds the player still until a timed sequence ends the recovery. The surface and
 * headroom checks come last because they read where and how fast the move left the mover.
 */
#include "player/FPSControllerNEW.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "player/CameraFollowExample.h"
#include "player/Footsteps.h"
#include "player/NewJoystickScript.h"
#include "player/playerCrawl.h"
#include "player/playerFallingSound.h"
#include "themes_audio/HuntMusic.h"
#include "themes_audio/soundEffects.h"
#include "utilities/CaptureRequests.h"
#include "utilities/Fades.h"
#include "utilities/FieldRules.h"
#include "utilities/HouseNames.h"
#include "utilities/LaterSeams.h"
#include "utilities/SettingsKeys.h"

using namespace engine;

namespace hexma {

namespace {
const SceneName kSpawn{"Scene", "PlayerSpawn", "FPSControllerNEW"};
const SceneName kSpiderCellar{"Scene", "SpiderCellar", "FPSControllerNEW", SceneName::Expect::Some};
const SceneName kSpiderCellarFloor{"Scene", "SpiderCellarFloor", "FPSControllerNEW", SceneName::Expect::Some};
const SceneTag kWater{"Scene", "water", "FPSControllerNEW"};
const SceneTag kElevator{"Scene", "elevator", "FPSControllerNEW", SceneName::Expect::Later};  // the elevator's floor
}  // namespace

void FPSControllerNEW::fields(Fields& f) {
    f("layerMask", layerMask);
    f("gameController", gameController);
    f("joystick", joystick);
    f("cameraPivot", cameraPivot);
    f("forwardSpeed", forwardSpeed);
    f("backwardSpeed", backwardSpeed);
    f("sidestepSpeed", sidestepSpeed);
    f("jumpSpeed", jumpSpeed);
    f("inAirMultiplier", inAirMultiplier);
    f("rotationSpeed", rotationSpeed);
    f("tiltPositiveYAxis", tiltPositiveYAxis);
    f("tiltNegativeYAxis", tiltNegativeYAxis);
    f("tiltXAxisMinimum", tiltXAxisMinimum);
    f("velocity", velocity);
    f("footstepScriptHolder", footstepScriptHolder, engine::carrying<Footsteps>().playing("idle|walk"));
    f("headBobAnimHolder", headBobAnimHolder, engine::carrying<Footsteps>());
    f("playerRagdoll", playerRagdoll);
    f("playerRagdollSP", playerRagdollSP);
    f("ragdollIsHere", ragdollIsHere);
    f("day2", day2);
    f("day3", day3);
    f("playerCrouch", playerCrouch);
    f("PlayerIsGrounded", PlayerIsGrounded);
    f("fallTimerStarted", fallTimerStarted);
    f("playerCaught", playerCaught);
    f("timeInAir", timeInAir);
    f("soundHolder", soundHolder, engine::carrying<soundEffects>());
    f("FallsoundHolder", FallsoundHolder, engine::carrying<playerFallingSound>());
    f("hexma", hexma);
    f("Player", Player, engine::carrying("playerCaught"));
    f("checkGround", checkGround);
    f("crouchButtonParent", crouchButtonParent);
    f("crouchButton", crouchButton);
    f("crouchButtonScript", crouchButtonScript, engine::carrying<playerCrawl>());
    f("optionButton", optionButton);
    f("NotStand", NotStand);
    f("playerLandHard", playerLandHard);
    f("PlayerIsFalling", PlayerIsFalling);
    f("fallHurtBad", fallHurtBad);
    f("fallDead", fallDead);
    f("playerLandAnim", playerLandAnim, engine::playing("playerLandBad"));
    f("landHardSound", landHardSound);
    f("landSoundPlayed", landSoundPlayed);
    f("lookMovement", lookMovement, engine::carrying<CameraFollowExample>());
    f("joystickParent", joystickParent);
    f("bloodScreenHit", bloodScreenHit, engine::optional("not used by the controller"));
    f("playerRestart", playerRestart);
    f("HexmaHuntMusicHolderNightmare", HexmaHuntMusicHolderNightmare, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolderHalloween", HexmaHuntMusicHolderHalloween, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolderChristmas", HexmaHuntMusicHolderChristmas, engine::carrying<fadeUpDownHexmaHunt>());
    f("HexmaHuntMusicHolder", HexmaHuntMusicHolder, engine::carrying<fadeUpDownHexmaHunt>());
    f("resetSwipeToZero", resetSwipeToZero);
    f("fallTwoTimes", fallTwoTimes);
    f("onElevator", onElevator);
    f("momSpider", momSpider, kLater);
}

void FPSControllerNEW::methods(Methods& m) {
    m("resetPlayerMovement", &FPSControllerNEW::resetPlayerMovement);
    m("PlayerLandBad", &FPSControllerNEW::PlayerLandBad);
    m("PlayerGetsCaught", &FPSControllerNEW::PlayerGetsCaught);
    m("PlayerGetsCaughtSpider", &FPSControllerNEW::PlayerGetsCaughtSpider);
    m("OnEndGame", &FPSControllerNEW::OnEndGame);
    m("setMoverHeight", &FPSControllerNEW::setMoverHeight);
}

void FPSControllerNEW::onCreate() {
    timeInAir = 0;
    thisTransform = &object();
    character = object().getComponent<CharacterMover>();
    // Without a spawn point the player stays where the scene placed it.
    if (SceneObject* spawn = kSpawn.find()) object().setPosition(spawn->position());
    // The field holds the layers to leave out; inverted, it is the mask of layers the casts below
    // may hit. A second inversion would undo the first, so this must run once only.
    layerMask = ~layerMask;
    // The writer captures this object, so the returned handle is kept for onDestroy() to remove
    // it.
    tickWriter_ = Trace::addTickWriter([this](TraceLine& line) {
        Vec3 p = object().position();
        line.object("player")
            .field("x", p.x).field("y", p.y).field("z", p.z).point("pos", p.x, p.y, p.z)
            .field("grounded", PlayerIsGrounded)
            .field("crouch", playerCrouch)
            .field("notStand", NotStand)
            .field("active", isActiveAndEnabled() && !playerCaught);
        // The view: the camera's height in the world, and how far it looks up (+) or down, degrees.
        if (const SceneObject* eye = cameraPivot.get()) {
            // The y part of a unit forward vector is the sine of the pitch: 0.5 gives 30 degrees.
            // The clamp matters because rounding can push the value just past 1, where asin
            // returns NaN.
            const float pitch = std::asin(clampf(eye->forward().y, -1, 1)) * kRadToDeg;
            // Angles under 0.0005 degrees are written as plain 0, which keeps rounding noise and
            // negative zero out of the trace.
            line.field("eye", eye->position().y).field("pitch", std::fabs(pitch) < 5e-4f ? 0.0f : pitch);
        }
        if (const CharacterMover* mover = character.get()) line.field("height", mover->height());
        harmTick_.write(line, gameController.get());
        line.close();
    });
}

void FPSControllerNEW::onDestroy() {
    // A handle below 0 means that no writer is registered. A writer left behind would call into a
    // destroyed object.
    if (tickWriter_ >= 0) Trace::removeTickWriter(tickWriter_);
    tickWriter_ = -1;
}

Footsteps* FPSControllerNEW::footsteps() const {
    return carried<Footsteps>(footstepScriptHolder);
}

// The physics step calls this with false on every grounded step, not just at the moment of
// landing.
void FPSControllerNEW::fallSound(bool falling) {
    auto* wind = carried<playerFallingSound>(FallsoundHolder);
    if (!wind) return;
    if (falling) wind->playerFalling();
    else wind->playerFallingNot();
}

void FPSControllerNEW::setSpeeds(float forward, float backward, float sidestep) {
    forwardSpeed = forward;
    backwardSpeed = backward;
    sidestepSpeed = sidestep;
}

// Changes the height while the feet stay in place. With the centre at 1 and a height of 2 the feet
// are at 0; a new height of 1.2 moves the centre to 0.6. A height of twice the radius or less is
// refused and changes nothing.
void FPSControllerNEW::setMoverHeight(float height) {
    CharacterMover* m = character.get();
    if (!m || height <= 2 * m->radius()) return;
    Vec3 c = m->center();
    float feet = c.y - m->height() / 2;
    m->setHeight(height);
    m->setCenter({c.x, feet + height / 2, c.z});
}

// Gives a level direction of length 1, or zero for a stick near its centre, where the division
// would blow up. How far the stick is pushed is dropped here and comes back through stickSpeed():
// (0.3, 0.4) has length 0.5 and becomes 0.6 right and 0.8 forward.
Vec3 FPSControllerNEW::stickDirection(Vec2 stick, Vec3 right, Vec3 forward) {
    Vec3 d = right * stick.x + forward * stick.y;
    d.y = 0;
    float len = d.length();
    if (len <= 1e-5f) return Vec3::zero();
    return d / len;
}

// The axis pushed further picks the speed, and its size scales it. A stick at (0.2, 0.5) walks at
// half of forwardSpeed with a bob of 0.7, or 0.5 when crouched. A centred stick takes neither
// branch and returns the defaults. Speeds come from absolute values because the direction already
// carries the sign.
FPSControllerNEW::StickSpeed FPSControllerNEW::stickSpeed(Vec2 stick) const {
    StickSpeed s;
    float ax = std::fabs(stick.x), ay = std::fabs(stick.y);
    bool crouched = playerCrouch;
    if (ay > ax) {
        s.walking = true;
        float y = stick.y;
        // A slight backward push falls in this band too: at -0.2 the player moves back at 0.2 of
        // forwardSpeed, and backwardSpeed applies from -0.3 down.
        if (y > -0.3f && y < 0.4f) {
            s.speed = ay * forwardSpeed;
            s.bob = crouched ? 0.3f : 0.5f;
        } else if (y >= 0.4f && y < 0.8f) {
            s.speed = ay * forwardSpeed;
            s.bob = crouched ? 0.5f : 0.7f;
        } else if (y >= 0.8f) {
            s.speed = ay * forwardSpeed;
            s.bob = crouched ? 0.8f : 1.0f;
        } else {  // y <= -0.3: backwards
            s.speed = ay * backwardSpeed;
            s.bob = 0.6f;
        }
    } else if (ay < ax) {
        s.walking = true;
        s.sideways = true;
        s.speed = ax * sidestepSpeed;
        s.bob = crouched ? 0.5f : 0.7f;
    }
    return s;
}

void FPSControllerNEW::levelCamera(float dt) {
    if (!resetSwipeToZero || !cameraPivot) return;
    SceneObject& pivot = *cameraPivot.get();
    // This is a component of the rotation quaternion, not an angle, so only its sign is used, to
    // choose which way to turn.
    float x = pivot.localRotation().x;
    bool done = false;
    if (x < 0) {
        pivot.rotate(Vec3::right(), kLevelingSpeed * dt, Space::Self);
        done = pivot.localRotation().x >= 0;
    } else if (x > 0) {
        pivot.rotate(Vec3::right(), -kLevelingSpeed * dt, Space::Self);
        done = pivot.localRotation().x <= 0;
    }
    // The step that reaches or crosses level ends the turn. Snapping to zero removes the
    // overshoot, which would otherwise make the camera swing back and forth about level.
    if (done) {
        resetSwipeToZero = false;
        pivot.setLocalEulerAngles({0, 0, 0});
    }
}

void FPSControllerNEW::onPhysicsStep() {
    const float dt = Time::deltaTime();
    SceneObject& self = object();
    // 1. A new day has cleared the capture.
    if (playerRestart && !playerCaught) playerRestart = false;
    // 2. Bring the camera back to level after a hurt landing.
    levelCamera(dt);
    // 3. The walking direction from the stick, through the player's own axes.
    Vec2 stick = joystick ? joystick->inputDir : Vec2{};
    Vec3 dir = stickDirection(stick, self.right(), self.forward());
    // 4. Upright body, heading kept.
    self.setEulerAngles({0, self.eulerAngles().y, 0});
    // 5. Caught: hide the controls once, then no movement at all.
    if (playerCaught) {
        // playerRestart remembers that the controls are already hidden, so they are switched off
        // once per capture; step 1 clears it when playerCaught drops.
        if (!playerRestart) {
            playerRestart = true;
            hexma::setActive(joystickParent.get(), false);
            hexma::setActive(crouchButton.get(), false);
        }
        // Leaving here also skips gravity, air time and landing checks, so a caught player does
        // not go on falling through this code.
        return;
    }
    CharacterMover* mover = character.get();
    // checkSurface() and checkHeadClearance() use the mover without testing it, and rely on this
    // return.
    if (!mover) return;
    Footsteps* fs = footsteps();
    // 6. Stick to speed.
    Vec3 horizontal;
    bool nudgePlatform = false;
    if (playerLandHard) {
        velocity = Vec3::zero();
    } else {
        StickSpeed s = stickSpeed(stick);
        ClipPlayer* landAnim = carried<ClipPlayer>(playerLandAnim);
        // Sidestepping is blocked while the hurt-landing clip still plays, even once
        // playerLandHard has been cleared.
        if (s.sideways && landAnim && landAnim->isPlaying("playerLandBad")) {
            if (fs) { fs->isWalking = false; fs->stopwalk(); }
            s.walking = false;
            // A negative bob means that the head-bob clips keep the speed they have.
            s.bob = -1;
            s.speed = 0;
        } else if (s.walking) {
            if (fs) {
                // Walking forward or back leaves isWalking to checkSurface(), which sets it from
                // the mover's real velocity later in the step.
                if (s.sideways) fs->isWalking = true;
                fs->walk();
            }
        } else {
            if (fs) { fs->isWalking = false; fs->stopwalk(); }
            if (footstepScriptHolder)
                if (auto* anim = footstepScriptHolder->getComponent<ClipPlayer>()) anim->crossFade("idle");
            nudgePlatform = onElevator;
        }
        horizontal = dir * s.speed;
        if (s.bob >= 0 && headBobAnimHolder)
            if (auto* bob = headBobAnimHolder->getComponent<ClipPlayer>()) {
                // All three clips get the speed, so it holds whichever of them is playing.
                bob->setSpeed("HeadBobAnimation2", s.bob);
                bob->setSpeed("HeadBobAnimation3", s.bob);
                bob->setSpeed("HeadBobAnimation", s.bob);
            }
    }
    // 7. Airborne before the move: fall faster, no footsteps, less control.
    const Vec3 g = Physics::gravity();
    if (!mover->isGrounded()) {
        // Fall speed builds up only in the air: at a gravity of -9.81 and a step of 0.02 s, each
        // step adds about -0.196 to velocity.y.
        velocity.y += g.y * dt;
        if (fs) { fs->stopwalk(); fs->isWalking = false; }
        horizontal *= inAirMultiplier;
    } else if (!PlayerIsGrounded) {
        // Ground contact found before the move, with the flag still down, is not judged as a
        // landing: the air time is dropped and landing() is not called.
        timeInAir = 0;
        PlayerIsGrounded = true;
    }
    // 8. The move; the extra gravity presses a grounded player onto the floor. Standing still on
    // an elevator, a tiny forward push keeps the mover in contact with the platform.
    Vec3 displacement = (horizontal + velocity + g) * dt;
    if (nudgePlatform) displacement += self.forward() * 0.001f;
    // Gravity enters the sum as a plain velocity, besides what step 7 built up. At -9.81 and 0.02
    // s it moves the player down by about 0.196 in each step, even with velocity at zero.
    mover->move(displacement);
    // 9. After the move.
    if (mover->isGrounded()) {
        // The flag still tells the state before the move, so a lowered flag with contact now means
        // the first touch. This must come before step 10, which clears the air time that landing()
        // judges.
        if (!PlayerIsGrounded) landing();
        fallSound(false);
    } else {
        PlayerIsGrounded = false;
        // Air time does not count on an elevator, so brief losses of contact with a moving
        // platform cannot add up to a fall.
        if (!onElevator) timeInAir += dt;
        if (timeInAir > kFallingSoundAirTime && !playerCaught) {
            fallSound(true);
            if (!PlayerIsFalling) startSequence(playerFalling());
        }
    }
    // 10.
    if (mover->isGrounded()) timeInAir = 0;
    // 11. The surface under the feet, only while moving.
    checkSurface();
    // 12. Room to stand up.
    checkHeadClearance();
}

void FPSControllerNEW::checkSurface() {
    CharacterMover* mover = character.get();
    Footsteps* fs = footsteps();
    Vec3 v = mover->velocity();
    v.y = 0;
    // Only level speed counts, so falling or being pressed to the floor is not walking. A player
    // at rest returns here and keeps the last surface and onElevator, which lets the elevator
    // handling go on while standing still.
    if (v.length() <= 0) {
        if (fs) fs->isWalking = false;
        return;
    }
    if (fs) fs->isWalking = true;
    Vec3 origin = checkGround ? checkGround->position() : object().position();
    RaycastHit hit;
    // A ray that meets nothing also leaves the surface and onElevator as they were.
    if (!Physics::raycast(origin, Vec3::down(), hit, kGroundRay, layerMask) || !hit.object) return;
    SceneObject& ground = *hit.object;
    if (fs) fs->groundMaterial = hit.collider ? hit.collider->material : std::string();
    using S = Footsteps::Surface;
    // These tests are separate, not a chain, so when an object matches more than one, the later
    // match decides the surface.
    if (names::kGrus.on(ground)) {
        if (fs) fs->setSurface(S::Grus);
        onElevator = false;
    }
    if (names::kGolv.on(ground)) {
        if (fs) fs->setSurface(S::Floor);
        onElevator = false;
    }
    if (kWater.on(ground) && fs) fs->setSurface(S::Water);
    if (names::kSnow.is(ground) && fs) fs->setSurface(S::Snow);
    if (kSpiderCellar.is(ground)) onElevator = false;
    if (kSpiderCellarFloor.is(ground)) {
        if (momSpider) later::kMomInHidingSpot.write(momSpider.get(), false);
        onElevator = false;
    }
    // Tested last, so the elevator tag overrides a false set above. The new value takes effect in
    // the next step, in the nudge and the air-time count.
    if (kElevator.on(ground)) onElevator = true;
}

void FPSControllerNEW::checkHeadClearance() {
    CharacterMover* mover = character.get();
    RaycastHit hit;
    // The sphere's radius is a fifth of the mover's height, 0.4 for a height of 2. It starts at
    // the body's centre, so the hit distance is measured from there and not from the head. If
    // nothing is overhead, the button and NotStand keep their state.
    if (!Physics::sphereCast(mover->worldCenter(), mover->height() / 5, Vec3::up(), hit, Physics::kInfinity, layerMask))
        return;
    // Crouched under a low ceiling, the player loses the crouch button and so cannot use it to
    // stand up into the ceiling.
    if (hit.distance < kHeadClearance && playerCrouch) {
        hexma::setActive(crouchButton.get(), false);
        NotStand = true;
    } else if (!playerLandHard) {
        hexma::setActive(crouchButton.get(), true);
        // This is reached when crouched with room above, or when standing. NotStand is cleared in
        // both cases, except that standing with plenty of room leaves it untouched.
        if (playerCrouch || hit.distance < kHeadClearance) NotStand = false;
    }
}

void FPSControllerNEW::landing() {
    // Copied because the branches below reset timeInAir, while the later comparisons and the trace
    // still need the full time.
    const float t = timeInAir;
    PlayerIsFalling = false;
    PlayerIsGrounded = true;
    velocity = Vec3::zero();
    playerCrawl* crawl = carried<playerCrawl>(crouchButtonScript);
    const char* outcome = nullptr;
    // With limits of, say, 1 and 2 s, a fall of 1.5 s hurts and one of 2.5 s kills. A fall too
    // short even for the soft branch leaves outcome null, so it plays no landing sound and writes
    // no trace.
    if (t > fallHurtBad && t < fallDead) {
        outcome = "hurt";
        // Stand up first: standing restores the walking speeds, and the landing holds them at 0.
        if (crawl) crawl->standUp();
        setSpeeds(0, 0, 0);
        timeInAir = 0;
        fallTimerStarted = false;
        if (playerLandAnim)
            if (auto* anim = playerLandAnim->getComponent<ClipPlayer>()) anim->crossFade("playerLandBad");
        // From the next step on this keeps velocity at zero and skips the stick, until
        // afterPlayerFallHurt() clears it.
        playerLandHard = true;
        hexma::setActive(landHardSound.get(), true);
        landSoundPlayed = false;
        if (lookMovement)
            if (auto* look = lookMovement->getComponent<CameraFollowExample>()) look->setEnabled(false);
        // Asks levelCamera() to bring the view back over the coming steps; the look control was
        // switched off first so that it takes no input meanwhile.
        resetSwipeToZero = true;
        resetPlayerMovement();
        hexma::setActive(joystickParent.get(), false);
        hexma::setActive(crouchButtonParent.get(), false);
        hexma::setActive(optionButton.get(), false);
        startSequence(afterPlayerFallHurt());
        fallSound(false);
    } else if (t > fallDead) {
        outcome = "fatal";
        // Sets playerCaught, so the next physics step hides the controls and stops all movement.
        PlayerLandBad();
        fallSound(false);
    } else if (t > kSoftLandingAirTime && t < fallHurtBad) {
        outcome = "soft";
        if (crawl && crawl->PlayerHukarSig) crawl->standUp();
        if (footstepScriptHolder)
            if (auto* anim = footstepScriptHolder->getComponent<ClipPlayer>()) {
                anim->stop("walk");
                anim->crossFade("idle");
            }
        // Set after any standUp(), so the standing speeds are what remains.
        setSpeeds(kStandForward, kStandBackward, kStandSidestep);
        landSoundPlayed = false;
        if (auto* bank = carried<soundEffects>(soundHolder)) bank->playerLandJumpSound();
        fallSound(false);
    }
    timeInAir = 0;
    if (outcome) Trace::line("land").field("airTime", t).field("outcome", outcome).end();
}

void FPSControllerNEW::resetPlayerMovement() {
    timeInAir = 0;
    fallTimerStarted = false;
    velocity = Vec3::zero();
    // Clears the stick as well, so a push held from before does not move the player again on the
    // next step.
    if (joystick) joystick->resetJoystick();
}

Sequence FPSControllerNEW::playerFalling() {
    // Tested again inside the sequence, so a second start ends at once and does not wait beside
    // the first.
    if (PlayerIsFalling) co_return;
    PlayerIsFalling = true;
    co_await wait(0.2f);
}

Sequence FPSControllerNEW::afterPlayerFallHurt() {
    co_await wait(kHurtRecovery);
    // A player caught during the recovery keeps the controls hidden and playerLandHard set, but
    // the limp below still advances.
    if (!playerCaught) {
        resetPlayerMovement();
        playerLandHard = false;
        resetSwipeToZero = false;
        CameraFollowExample* look = carried<CameraFollowExample>(lookMovement);
        if (look) look->setEnabled(true);
        hexma::setActive(joystickParent.get(), true);
        hexma::setActive(crouchButtonParent.get(), true);
        hexma::setActive(optionButton.get(), true);
        setSpeeds(kStandForward, kStandBackward, kStandSidestep);
        hexma::setActive(landHardSound.get(), false);
        // The look control keeps its own pitch and writes it to the head every frame; without this
        // reset the view would jump back to the angle held before the fall.
        if (look) look->rotationx = 0;
    }
    // Each hurt landing makes the limp worse: first level 1, then level 2.
    Footsteps* bob = carried<Footsteps>(headBobAnimHolder);
    if (!fallTwoTimes) {
        day2 = true;
        if (bob) bob->day2 = true;
        fallTwoTimes = true;
    } else {
        // Later hurt landings take this branch again and leave the limp at level 2.
        day2 = false;
        day3 = true;
        if (bob) { bob->day2 = false; bob->day3 = true; }
    }
}

// The flag allows one body only, so a capture followed by a fatal landing does not spawn a second.
// Without a spawn point for it, the body appears at the player's own position and rotation.
void FPSControllerNEW::spawnRagdoll() {
    if (ragdollIsHere || !playerRagdoll) return;
    SceneObject* sp = playerRagdollSP.get();
    Vec3 pos = sp ? sp->position() : object().position();
    Quat rot = sp ? sp->rotation() : object().rotation();
    object().engine().spawn(*playerRagdoll.get(), pos, rot);
    ragdollIsHere = true;
}

void FPSControllerNEW::PlayerGetsCaught() {
    playerCaught = true;
    spawnRagdoll();
    hexma::setActive(footstepScriptHolder.get(), false);
}

// Differs from PlayerGetsCaught() in spawning no ragdoll.
void FPSControllerNEW::PlayerGetsCaughtSpider() {
    playerCaught = true;
    hexma::setActive(footstepScriptHolder.get(), false);
}

// The end of a fatal fall. It marks the player caught before anything else, then leaves a body,
// flags the hunt music and reports the death to the capture requests.
void FPSControllerNEW::PlayerLandBad() {
    playerCaught = true;
    spawnRagdoll();
    const Ref<SceneObject>* music = &HexmaHuntMusicHolder;
    // The first mode stored as 1 wins, so Nightmare comes before Halloween and Halloween before
    // Christmas; with none set, the default holder is used.
    if (Store::read(keys::NightMareOnOff) == 1) music = &HexmaHuntMusicHolderNightmare;
    else if (Store::read(keys::HalloweenOnOff) == 1) music = &HexmaHuntMusicHolderHalloween;
    else if (Store::read(keys::ChristmasOnOff) == 1) music = &HexmaHuntMusicHolderChristmas;
    if (auto* hunt = carried<fadeUpDownHexmaHunt>(*music)) hunt->hexmaSmackPlayer = hunt->playerCaught = true;
    hexma::setActive(footstepScriptHolder.get(), false);
    if (auto* captures = carried<CaptureRequests>(Player)) captures->playerFallDead = true;
}

}  // namespace hexma
