// The first-person controller on real physics: stick and speeds, falls and landings, head
// clearance, the look control, the sensitivity holder and the footstep surfaces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Trace.h"
#include "engine/core/Asset.h"
#include "engine/core/Input.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/store/Store.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "player/CameraFollowExample.h"
#include "player/FPSControllerNEW.h"
#include "player/Footsteps.h"
#include "player/NewJoystickScript.h"
#include "player/Sensitivity.h"
#include "player/playerCrawl.h"
#include "tests/support/Fixture.h"
#include "utilities/CaptureRequests.h"
#include "utilities/SettingsKeys.h"

using namespace engine;
using hexma::test::EngineTest;
using namespace hexma;

namespace {

// The capture requests as the game flow carries them on the player, without its sequences.
class playerCaught : public CaptureRequests {
    HEXMA_TYPE(playerCaught)
};

// Keeps the longest air time the controller reported before a landing reset it.
class AirWatch : public Behaviour {
    HEXMA_TYPE(AirWatch)
public:
    FPSControllerNEW* c = nullptr;
    float longest = 0;
    // Runs once per physics step. Once a landing has put timeInAir back to 0, only this running
    // maximum still tells how long the drop lasted.
    void onPhysicsStep() override { longest = std::max(longest, c->timeInAir); }
};

// One player: mover, controller, stick, footsteps, crouch button.
struct Rig {
    // Holds plain pointers into objects that the engine creates; a Rig deletes nothing, so tables
    // can keep an empty one and have it assigned later. The pointers are good only while the
    // engine and its objects live.
    SceneObject* player = nullptr;
    FPSControllerNEW* c = nullptr;
    CharacterMover* mover = nullptr;
    NewJoystickScript* stick = nullptr;
    Footsteps* steps = nullptr;
    playerCrawl* crawl = nullptr;
    SceneObject* crouchButton = nullptr;
};

class PlayerTest : public EngineTest {
protected:
    // Each step is 0.02 s of game time, so steps(50) is one second and a distance walked over it
    // reads directly as a speed.
    static constexpr double kStep = 1.0 / 50.0;
    void SetUp() override { eng.service<InputState>().setScreenSize({1920, 1080}); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) eng.frame(kStep);
    }
    // The position is the centre of the box: a floor at y -0.5 with height 1 has its top at 0, and
    // a ceiling at 3.5 has its underside at 3.
    SceneObject& box(const std::string& name, Vec3 pos, Vec3 size, const std::string& tag = "Untagged") {
        auto& o = make(name);
        o.setPosition(pos);
        o.setTag(tag);
        o.addComponent<BoxCollider>()->setSize(size);
        return o;
    }
    // Builds and wires everything without running a frame, so the references are in place before
    // the next one. Use a different suffix for each rig in a scene to keep the object names
    // distinct.
    Rig rig(Vec3 feet, const std::string& suffix = "") {
        Rig r;
        r.stick = make("Joystick" + suffix).addComponent<NewJoystickScript>();
        // One object plays three parts: it holds the Footsteps component, it is the controller's
        // footstep holder, and it is the head-bob holder for both scripts.
        auto& fsObj = make("Footsteps" + suffix);
        fsObj.addComponent<ClipPlayer>();
        r.steps = fsObj.addComponent<Footsteps>();
        r.steps->headBob = &fsObj;
        r.crouchButton = &make("CrouchButton" + suffix);
        r.crawl = r.crouchButton->addComponent<playerCrawl>();
        r.player = &make("Player" + suffix);
        r.player->setTag("Player");
        r.player->setPosition(feet);
        r.mover = r.player->addComponent<CharacterMover>();
        // Lifts the centre to 1 above the object's position, which makes that position the feet. A
        // rig placed at y 0.05 therefore starts just above a floor whose top is at 0.
        r.mover->setCenter({0, 1, 0});
        r.c = r.player->addComponent<FPSControllerNEW>();
        r.c->joystick = r.stick;
        r.c->footstepScriptHolder = &fsObj;
        r.c->headBobAnimHolder = &fsObj;
        r.c->crouchButton = r.crouchButton;
        r.c->crouchButtonScript = r.crouchButton;
        r.c->checkGround = r.player;
        r.c->Player = r.player;
        r.crawl->player = r.player;
        return r;
    }
};

}  // namespace

TEST_F(PlayerTest, StickValuesGiveTheDesignedSpeedAndHeadBob) {
    // The controller is a bare local that no scene object owns, so stickSpeed has to get by with
    // the speeds and the crouch flag set in the loop.
    FPSControllerNEW c;
    // The stick component of larger size scales the speed: {0.9, 0.3} standing gives 0.9 x 6 =
    // 5.4. Backward speed takes over between -0.2 and -0.3: the first gives 0.2 x 6 = 1.2, the
    // second 0.3 x 5 = 1.5.
    struct Case { Vec2 stick; bool crouched; float speed, bob; } cases[] = {
        {{0, 0}, false, 0, -1},        // centred: no speed, head-bob left alone
        {{0.5f, 0.5f}, false, 0, -1},  // equal components count as centred
        {{0, 1}, false, 6, 1.0f},
        {{0, 1}, true, 2.5f, 0.8f},
        {{0, 0.5f}, false, 3, 0.7f},
        {{0, 0.5f}, true, 1.25f, 0.5f},
        {{0, 0.2f}, true, 0.5f, 0.3f},
        {{0, -0.2f}, false, 0.2f * 6, 0.5f},  // slightly back still uses the forward speed
        {{0, -0.3f}, false, 0.3f * 5, 0.6f},
        {{0, -1}, false, 5, 0.6f},
        {{0, -1}, true, 2.5f, 0.6f},
        {{0.9f, 0.3f}, false, 0.9f * 6, 0.7f},
        {{-0.9f, 0.3f}, true, 0.9f * 2.5f, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stick.x << "," << k.stick.y << (k.crouched ? " crouched" : ""));
        c.playerCrouch = k.crouched;
        // Crouching uses one speed, 2.5, for all three arguments, so {0, 1} and {0, -1} both come
        // out as 2.5.
        float s = k.crouched ? 2.5f : 0;
        if (k.crouched) c.setSpeeds(s, s, s);
        else c.setSpeeds(6, 5, 6);
        auto r = c.stickSpeed(k.stick);
        EXPECT_NEAR(r.speed, k.speed, 1e-5f);
        EXPECT_FLOAT_EQ(r.bob, k.bob);
    }
}

TEST_F(PlayerTest, DirectionIsFlatAndUnitOrZeroForATinyStick) {
    // The forward vector has length 1 but points partly up. Its y is dropped without stretching
    // the rest back to length 1, so {0.9, 0.3} gives x 0.9 and z 0.3 x 0.8 = 0.24, and only that
    // sum is normalized. Flattening to unit length first would give z 0.3 and fail the last row.
    const Vec3 right{1, 0, 0}, tiltedForward = Vec3{0, 0.6f, 0.8f};
    struct Case { Vec2 stick; Vec3 dir; } cases[] = {
        {{0, 0}, {0, 0, 0}},
        {{0, 5e-6f}, {0, 0, 0}},
        {{0, 1}, {0, 0, 1}},
        {{0.9f, 0.3f}, Vec3{0.9f, 0, 0.24f}.normalized()},
    };
    for (const Case& k : cases) {
        Vec3 d = FPSControllerNEW::stickDirection(k.stick, right, tiltedForward);
        EXPECT_NEAR(d.x, k.dir.x, 1e-5f);
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_NEAR(d.z, k.dir.z, 1e-5f);
    }
}

TEST_F(PlayerTest, WalksTheDistancesItsSpeedsGiveStandingCrouchedAndHeld) {
    box("Floor", {0, -0.5f, 0}, {200, 1, 200}, "golv");
    // The three players share one floor and one simulation in lanes 10 apart. Here expect is the
    // distance along z in one second, and the later x check shows that nobody leaves the lane.
    struct Case { const char* pose; float lane; float expect; Rig r; } cases[] = {
        {"standing", -10, 6, {}}, {"crouched", 0, 2.5f, {}}, {"held", 10, 0, {}}};
    for (Case& k : cases) {
        k.r = rig({k.lane, 0.05f, 0}, k.pose);
        if (std::string(k.pose) == "crouched") k.r.crawl->TaskOnClick();
        // The stick is pushed fully in this pose too, so standing still can only come from the
        // zero speeds.
        if (std::string(k.pose) == "held") k.r.c->setSpeeds(0, 0, 0);
        k.r.stick->inputDir = {0, 1};
    }
    steps(10);  // settle onto the floor
    // The stick is already pushed while the players settle, so they are on the move by now.
    // Distances are counted from here, not from z 0.
    float z0[3];
    for (int i = 0; i < 3; ++i) z0[i] = cases[i].r.player->position().z;
    steps(50);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].pose);
        EXPECT_NEAR(cases[i].r.player->position().z - z0[i], cases[i].expect, 0.05f);
        EXPECT_NEAR(cases[i].r.player->position().x, cases[i].lane, 1e-3f);
        EXPECT_TRUE(cases[i].r.c->PlayerIsGrounded);
    }
    EXPECT_TRUE(cases[1].r.c->playerCrouch);
    EXPECT_TRUE(cases[1].r.crawl->PlayerHukarSig);
}

TEST_F(PlayerTest, LandingOutcomeFollowsAirTimeAroundTheThresholds) {
    // Measure the air time of one drop, then set the thresholds around it.
    box("Floor", {0, -0.5f, 0}, {200, 1, 200}, "golv");
    // Stands at x -40, clear of the lanes used below, which run from -12 to 20 in steps of 8.
    Rig probe = rig({-40, 5, 0}, "Probe");
    // Limits of 100 and 200 seconds are far beyond this drop, so the probe can end neither hurt
    // nor dead.
    probe.c->fallHurtBad = 100, probe.c->fallDead = 200;
    auto* watch = probe.player->addComponent<AirWatch>();
    watch->c = probe.c;
    steps(100);
    const float t = watch->longest;
    // Guards the table below, whose lowest limit for a full drop is t - 0.1: with t above 0.3 it
    // stays above 0.2.
    ASSERT_GT(t, 0.3f);
    auto tmpl = std::make_unique<Template>("PlayerRagdoll", [](SceneObject&) {});
    // The raw pointer is taken before the move, because tmpl is null once the engine owns the
    // template.
    Template* ragdoll = tmpl.get();
    eng.addAsset(std::move(tmpl));

    enum Outcome { None, Soft, Hurt, Fatal };
    // With t = 1.0, the soft row has its hurt limit at 1.05, out of reach; the hurt row has 0.95
    // and 1.05 on either side of t; the fatal row has both limits passed at 0.9 and 0.95. The
    // margin of 0.05 is two and a half physics steps, which absorbs small differences between
    // drops.
    struct Case { float hurtBad, dead, height; bool elevator; Outcome out; Rig r; } cases[] = {
        {t + 0.05f, t + 1, 5, false, Soft, {}},
        {t - 0.05f, t + 0.05f, 5, false, Hurt, {}},
        {t - 0.1f, t - 0.05f, 5, false, Fatal, {}},
        {0.01f, 0.02f, 0.1f, false, None, {}},     // a step down: too short for any reaction
        {t - 0.05f, t + 0.05f, 5, true, None, {}},  // on an elevator the air time does not grow
    };
    float lane = -20;
    for (Case& k : cases) {
        lane += 8;
        // The platform's top is at 0.1, above the floor, so this player comes down on the elevator
        // tag and not on the floor.
        if (k.elevator) box("Platform", {lane, 0.05f, 0}, {3, 0.1f, 3}, "elevator");
        k.r = rig({lane, k.height, 0}, std::to_string(static_cast<int>(lane)));
        k.r.c->fallHurtBad = k.hurtBad, k.r.c->fallDead = k.dead;
        // Set by hand so that the flag already holds from the start of the fall, before the player
        // has touched the platform.
        k.r.c->onElevator = k.elevator;
        k.r.c->setSpeeds(1, 1, 1);  // a soft landing restores 6 / 5 / 6
        k.r.c->playerRagdoll = ragdoll;
        k.r.player->addComponent<playerCaught>();
        k.r.crawl->TaskOnClick();  // crouched: every landing reaction stands the player up
        // Crouching has replaced the speeds, so 1 has to be set again. It differs from the 6 and 5
        // of a soft landing and from the 0 of a hurt one, so a speed still at 1 shows that no
        // reaction changed it.
        k.r.c->setSpeeds(1, 1, 1);
    }
    steps(100);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "outcome " << k.out << " elevator " << k.elevator);
        FPSControllerNEW& c = *k.r.c;
        EXPECT_TRUE(c.PlayerIsGrounded);
        EXPECT_EQ(c.timeInAir, 0.0f);
        EXPECT_EQ(c.playerLandHard, k.out == Hurt);
        EXPECT_EQ(c.playerCaught, k.out == Fatal);
        EXPECT_EQ(k.r.player->getComponent<playerCaught>()->playerFallDead, k.out == Fatal);
        EXPECT_EQ(c.forwardSpeed, k.out == Soft ? 6.0f : k.out == Hurt ? 0.0f : 1.0f);
        EXPECT_EQ(c.backwardSpeed, k.out == Soft ? 5.0f : k.out == Hurt ? 0.0f : 1.0f);
        // The crouch flag survives when nothing reacts and also when the fall is fatal; soft and
        // hurt landings clear it.
        EXPECT_EQ(k.r.crawl->PlayerHukarSig, k.out == None || k.out == Fatal);
    }
    EXPECT_EQ(findAll("PlayerRagdoll(Clone)").size(), 1u);
    cases[2].r.c->PlayerGetsCaught();  // a later capture makes no second ragdoll
    EXPECT_EQ(findAll("PlayerRagdoll(Clone)").size(), 1u);
}

TEST_F(PlayerTest, HurtLandingHoldsThePlayerForItsRecoveryThenTheLimpGetsWorse) {
    box("Floor", {0, -0.5f, 0}, {200, 1, 200}, "golv");
    Rig r = rig({0, 8, 0});
    // The low hurt limit of 0.3 s is passed on the way down from 8, while 5 s is too long for this
    // drop to be fatal.
    r.c->fallHurtBad = 0.3f, r.c->fallDead = 5;
    auto& controls = make("Controls");
    r.c->joystickParent = &controls;
    auto& pivot = make("Pivot", r.player);
    pivot.setLocalEulerAngles({-30, 0, 0});
    r.c->cameraPivot = &pivot;
    r.stick->inputDir = {0, 1};  // held forward all along
    steps(60);
    ASSERT_TRUE(r.c->playerLandHard);
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_EQ(r.stick->inputDir, (Vec2{0, 0}));  // the landing recentres the stick
    // Pushed again because the landing recentred it; otherwise the stillness checked next could
    // come from the stick instead of the hold.
    r.stick->inputDir = {0, 1};
    float z = r.player->position().z;
    // The landing happened somewhere in the first 1.2 s, so the checks after these steps come 2 to
    // 3.2 s after it, still short of 3.51.
    steps(100);  // 2 s: still held, camera levelled meanwhile
    EXPECT_NEAR(r.player->position().z, z, 1e-3f);
    EXPECT_TRUE(r.c->playerLandHard);
    EXPECT_FALSE(r.c->resetSwipeToZero);
    EXPECT_NEAR(pivot.localEulerAngles().x, 0, 1e-3f);
    // At least 4 s have now gone by since the landing, so the recovery is over wherever in the
    // first 60 steps it began.
    steps(100);  // past 3.51 s
    EXPECT_FALSE(r.c->playerLandHard);
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_EQ(r.c->forwardSpeed, 6.0f);
    EXPECT_TRUE(r.c->day2);
    EXPECT_TRUE(r.steps->day2);
    EXPECT_FALSE(r.c->day3);

    r.player->setPosition({0, 8, 0});  // a second hurt landing
    // 6 s leave room for the fall and the whole recovery that follows.
    steps(300);
    // The stages replace each other: day2 goes off when day3 comes on, so a player never limps in
    // both.
    EXPECT_FALSE(r.c->day2);
    EXPECT_TRUE(r.c->day3);
    EXPECT_TRUE(r.steps->day3);
}

TEST_F(PlayerTest, CrouchedUnderALowCeilingCannotStandUntilItLeaves) {
    box("Floor", {0, -0.5f, 0}, {200, 1, 200}, "golv");
    box("LowCeiling", {0, 3.5f, 5}, {10, 1, 4});   // underside 3: 1.6 above the capsule centre (sphere 0.4)
    box("HighCeiling", {0, 5.5f, 9}, {10, 1, 4});  // underside 5: 3.6 above it
    Rig r = rig({0, 0.05f, 0});
    steps(5);
    r.crawl->TaskOnClick();
    ASSERT_TRUE(r.c->playerCrouch);
    // The order of the rows matters, since each starts from the state the one before left. Open
    // sky is expected to give false in the first row and true in the third, because there only the
    // last ceiling met decides.
    struct Case { float z; bool notStand, button; } path[] = {
        {0.5f, false, true},  // open sky: nothing hit, state unchanged
        {5, true, false},     // under the low ceiling
        {0.5f, true, false},  // back under open sky: keeps its last value
        {5, true, false},
        {9, false, true},     // crouched under a high ceiling: may stand again
    };
    for (const Case& k : path) {
        SCOPED_TRACE(k.z);
        r.player->setPosition({0, 0.05f, k.z});
        // A tenth of the crouched speed is 0.25 per second, about 0.015 over three steps, so the
        // player stays under the ceiling the row names.
        r.stick->inputDir = {0, 0.1f};
        steps(3);
        EXPECT_EQ(r.c->NotStand, k.notStand);
        // The crouch button is hidden exactly while NotStand is set, which takes away the player's
        // means of standing up.
        EXPECT_EQ(r.crouchButton->activeSelf(), k.button);
    }
    // Standing under a high ceiling leaves NotStand alone; standing under a low one clears it.
    r.crawl->TaskOnClick();
    // Set by hand with the player still at z 9, so that both checks below start from true: one
    // must leave it, the other must clear it.
    r.c->NotStand = true;
    steps(3);
    EXPECT_TRUE(r.c->NotStand);
    r.player->setPosition({0, 0.05f, 5});
    steps(3);
    EXPECT_FALSE(r.c->NotStand);
}

TEST_F(PlayerTest, FootstepSurfaceFollowsTheGroundWithOneFlagAtATime) {
    // An empty surface means that none of the four flags may be set, as on the lift and on the
    // untagged rug.
    struct Case { const char* name; const char* tag; const char* surface; bool elevator; Rig r; } cases[] = {
        {"Tiles", "golv", "floor", false, {}},
        {"Path", "grus", "grus", false, {}},
        {"Pond", "water", "water", false, {}},
        {"BackYard_Snow", "golv", "snow", false, {}},  // snow by name wins over the floor tag
        {"Lift", "elevator", "", true, {}},
        {"Rug", "Untagged", "", false, {}},
    };
    float lane = -30;
    for (Case& k : cases) {
        lane += 10;
        // Strips 4 wide and 10 apart leave gaps of 6, so a rig cannot pick up its neighbour's
        // ground. Half a push is a speed of 3, about 1.2 in 20 steps, far from the strip's end at
        // 20.
        box(k.name, {lane, -0.5f, 0}, {4, 1, 40}, k.tag);
        k.r = rig({lane, 0.05f, 0}, k.name);
        k.r.stick->inputDir = {0, 0.5f};
    }
    steps(20);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Footsteps& f = *k.r.steps;
        std::string s = k.surface;
        EXPECT_EQ(f.walkFloor, s == "floor");
        EXPECT_EQ(f.walkGrus, s == "grus");
        EXPECT_EQ(f.walkWater, s == "water");
        EXPECT_EQ(f.walkSnow, s == "snow");
        EXPECT_EQ(k.r.c->onElevator, k.elevator);
        EXPECT_TRUE(f.isWalking);
    }
    // Walking from gravel onto the floor switches the one flag; stopping clears isWalking.
    Rig& g = cases[1].r;
    // Placed at z -5 because the strip's own player has walked forward from z 0, so the two do not
    // meet.
    g.player->setPosition({cases[0].r.player->position().x, 0.05f, -5});
    steps(5);
    EXPECT_TRUE(g.steps->walkFloor);
    EXPECT_FALSE(g.steps->walkGrus);
    g.stick->inputDir = {0, 0};
    steps(2);
    EXPECT_FALSE(g.steps->isWalking);
}

TEST_F(PlayerTest, FootstepsPlayTheGroundMaterialsListElseTheSurfaceFlagsList) {
    // Capture has to be on before the first step, since the test learns which sound played from
    // the trace lines alone.
    Trace::captureToMemory();
    auto& holder = make("Steps");
    auto* f = holder.addComponent<Footsteps>();
    // Registers a clip under the given name and returns a list with just that clip, so the clip
    // name heard tells which list was picked.
    auto list = [&](const std::string& name) {
        eng.addAsset(AudioClip::fromSamples(name, std::vector<float>(480, 0.1f)));
        return std::vector<Ref<AudioClip>>{eng.asset<AudioClip>(name)};
    };
    f->footstepConcrete = list("concrete"), f->footstepConcreteSticky = list("sticky"), f->footstepGrus = list("gravel");
    f->footstepWood = list("wood"), f->footstepCarpet = list("carpet"), f->footstepGrass = list("grass");
    // No stone list: stone floors fall back to the floor flag's list.
    using S = Footsteps::Surface;
    // The rows fix the order of choice. Nightmare on a floor comes first: carpet gives sticky.
    // Then comes the material's list, if it has one: grass on nightmare gravel gives grass. Last
    // comes the surface flag's list: metal on gravel gives gravel.
    struct Row {
        const char* label;
        const char* material;
        S surface;
        int nightmare;
        const char* heard;  // "" for silence
    } rows[] = {
        {"boards", "wood", S::Floor, 0, "wood"},
        {"a bedroom rug", "carpet", S::Floor, 0, "carpet"},
        {"the yard's grass keeps the last flag", "grass", S::Floor, 0, "grass"},
        {"a floor of no material", "", S::Floor, 0, "concrete"},
        {"a material without a list", "stone", S::Floor, 0, "concrete"},
        {"an unknown material on gravel", "metal", S::Grus, 0, "gravel"},
        {"nightmare floors stay sticky", "carpet", S::Floor, 1, "sticky"},
        {"nightmare gravel is not a floor", "grass", S::Grus, 1, "grass"},
        {"water has no list here", "", S::Water, 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        f->groundMaterial = r.material;
        f->setSurface(r.surface);
        // Written for every row, so the 1 of the nightmare rows does not carry over into the last
        // one.
        Store::write(keys::NightMareOnOff, r.nightmare);
        // Trace lines pile up over the rows; starting from this count keeps an earlier row's sound
        // from being read as this one's.
        size_t before = Trace::captured().size();
        f->step();
        std::string heard;
        for (size_t i = before; i < Trace::captured().size(); ++i)
            if (const std::string& l = Trace::captured()[i]; l.find("sound_played") != std::string::npos) {
                // The 9 is the length of the searched text, quotes and space included, so the name
                // runs from there to the next quote. With no sound line, heard stays empty, which
                // is how silence is expected.
                size_t at = l.find("\"clip\": \"") + 9;
                heard = l.substr(at, l.find('"', at) - at);
            }
        EXPECT_EQ(heard, r.heard);
    }
}

TEST_F(PlayerTest, LookSpeedsComeFromTheSensitivityAndPitchStopsAt80) {
    auto& pad = make("LookPad");
    pad.addComponent<TouchPad>();
    auto& holder = make("SensHolder");
    auto* sens = holder.addComponent<saveSensitivityData>();  // nothing stored: 150
    auto& body = make("Body");
    auto& head = make("Head", &body);
    auto& active = make("Controls");
    auto* look = make("Look").addComponent<CameraFollowExample>();
    look->player = &body, look->playerHead = &head, look->playerActive = &active, look->senseHolder = &holder;
    auto& in = eng.service<InputState>();
    frames(1);
    EXPECT_FLOAT_EQ(sens->sliderValue, 150);
    EXPECT_FLOAT_EQ(look->YawSpeed, 150);
    // Pitch runs at half the sensitivity: 150 / 2 = 75.
    EXPECT_FLOAT_EQ(look->PitchSpeed, 75);

    in.setAxis("LookHorizontal", 1);
    frames(1);  // 150 x 5 degrees per second for one frame
    EXPECT_NEAR(angleBetween(body.rotation(), Quat::identity()), 150 * 5 / 60.0f, 0.05f);
    in.setAxis("LookHorizontal", 0);
    in.setAxis("LookVertical", 1);
    frames(30);
    EXPECT_FLOAT_EQ(look->rotationx, 80);
    // The head's angle has the opposite sign to rotationx and reads back as 360 - 80 = 280.
    EXPECT_NEAR(head.localEulerAngles().x, 280, 1e-2f);  // -80 degrees: looking up
    in.setAxis("LookVertical", -1);
    // From 80 down to -80 is twice the way of the first leg, hence 60 frames against 30.
    frames(60);
    EXPECT_FLOAT_EQ(look->rotationx, -80);
    active.setActive(false);  // pitching only while playerActive is active; turning still works
    frames(2);
    in.setAxis("LookHorizontal", -1);
    frames(1);
    EXPECT_FLOAT_EQ(look->rotationx, -80);
    // One frame at -1 undoes the single frame at +1 above: 12.5 degrees out and 12.5 back.
    EXPECT_NEAR(angleBetween(body.rotation(), Quat::identity()), 0, 0.05f);
    sens->sliderValue = 40;  // the slider's change is used from the next frame on
    frames(1);
    EXPECT_FLOAT_EQ(look->YawSpeed, 40);
}

TEST_F(PlayerTest, SensitivitySurvivesSceneLoadsFirstInstanceWinsAndStoresTruncated) {
    Ref<saveSensitivityData> copyRef;
    eng.setSceneLoader([&](Engine& e, const std::string& name) {
        // Like a scene file: built, references taken, then activated.
        auto& o = e.createObjectInactiveBuild("SensHolder", nullptr);
        auto* s = o.addComponent<saveSensitivityData>();
        o.addComponent<SaveSensitivityData>();
        // Taken from the second load only, and before activation, so it points at the duplicate
        // that has to give way to the first instance.
        if (name == "Scene") copyRef = s;
        e.activateBuilt(o);
        return true;
    });
    eng.loadSceneNow("Menu");
    auto* first = findObjectOfType<saveSensitivityData>();
    ASSERT_NE(first, nullptr);
    first->sliderValue = 42.9f;
    // The object from loadSceneNow is read straight away; this load gets two frames before its
    // result is checked.
    eng.loadScene("Scene");
    frames(2);
    ASSERT_EQ(findAll("SensHolder").size(), 1u);
    EXPECT_EQ(findObjectOfType<saveSensitivityData>(), first);
    EXPECT_EQ(copyRef.get(), first);  // scene references to the copy reach the survivor
    // The fraction is cut off: 42.9 is stored as 42, 7.99 as 7 and 1.5 as 1, where rounding would
    // give 43, 8 and 2.
    struct Case { float value; int32_t stored; } cases[] = {{42.9f, 42}, {150, 150}, {7.99f, 7}, {1.5f, 1}};
    for (const Case& k : cases) {
        first->sliderValue = k.value;
        first->SaveData();
        EXPECT_EQ(Store::read(keys::SensSlideData), k.stored);
    }
}

TEST_F(PlayerTest, SliderWritesTheDefaultWhenNothingIsStoredAndEditsTheHolderLive) {
    auto* sens = make("SensHolder").addComponent<saveSensitivityData>();
    auto& so = make("Slider");
    auto* slider = so.addComponent<Slider>();
    // The default of 150 lies inside this range, so the slider can show it unclamped.
    slider->minValue = 10, slider->maxValue = 300;
    auto* s = so.addComponent<SensitivitySlider>();
    s->slider = slider, s->savedValue = sens;
    frames(1);
    EXPECT_EQ(Store::read(keys::SensSlideData), 150);
    EXPECT_FLOAT_EQ(s->hSliderValue, 150);
    EXPECT_FLOAT_EQ(slider->value(), 150);
    s->DragSlider(90);
    EXPECT_FLOAT_EQ(sens->sliderValue, 90);
    EXPECT_EQ(Store::read(keys::SensSlideData), 150);  // stored only by SaveData
}

TEST_F(PlayerTest, StickFollowsTheFingerInsideItsRectangleAndTheKeysOtherwise) {
    auto& canvas = make("Canvas");
    canvas.addComponent<Canvas>();
    auto& bg = make("Joystick", &canvas);
    auto* rect = bg.addComponent<UiRect>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {200, 200};
    rect->sizeDelta = {300, 300};
    bg.addComponent<Image>();
    auto& knob = make("Knob", &bg);
    auto* knobRect = knob.addComponent<UiRect>();
    knob.addComponent<Image>();
    auto* stick = bg.addComponent<NewJoystickScript>();
    auto& in = eng.service<InputState>();
    // The rectangle is placed 200 up from the bottom, while pointer y counts down from the top of
    // the 1080 screen: 1080 - 200 = 880.
    const Vec2 centre{200, 880};
    // Half the rectangle's width is 150, so 75 to the right is a push of 0.5.
    in.pushPointer({PointerEvent::Type::Down, 1, centre + Vec2{75, 0}});
    frames(1);
    EXPECT_NEAR(stick->inputDir.x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick->inputDir.y, 0, 1e-4f);
    EXPECT_NEAR(knobRect->anchoredPosition.x, 50, 1e-3f);  // 0.5 x 300 / offset 3
    // 140 / 150 is 0.93 on both axes, a length of 1.32 before clipping. Pointer y runs downward,
    // so -140 is a push up and inputDir.y is positive.
    in.pushPointer({PointerEvent::Type::Move, 1, centre + Vec2{140, -140}});  // up-right corner: clipped to 1
    frames(1);
    EXPECT_NEAR(stick->inputDir.length(), 1, 1e-4f);
    EXPECT_GT(stick->inputDir.y, 0);
    Vec2 held = stick->inputDir;
    in.pushPointer({PointerEvent::Type::Move, 1, centre + Vec2{400, 0}});  // outside: unchanged
    in.setAxis("Vertical", -1);  // keys do not override a finger
    frames(1);
    EXPECT_EQ(stick->inputDir, held);
    // The release counts even though the finger is outside the rectangle. The key axis goes back
    // to 0 as well, or the keys would take over the freed stick.
    in.pushPointer({PointerEvent::Type::Up, 1, centre + Vec2{400, 0}});
    in.setAxis("Vertical", 0);
    frames(1);
    EXPECT_EQ(stick->inputDir, (Vec2{0, 0}));
    EXPECT_EQ(knobRect->anchoredPosition, (Vec2{0, 0}));
    in.setAxis("Horizontal", 1);
    in.setAxis("Vertical", 1);
    frames(1);
    // Both keys together give length 1, not 1.41, so a diagonal is no faster than a straight push.
    EXPECT_NEAR(stick->inputDir.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(stick->inputDir.y, std::sqrt(0.5f), 1e-4f);
    in.setAxis("Horizontal", 0);
    in.setAxis("Vertical", 0);
    frames(1);
    EXPECT_EQ(stick->inputDir, (Vec2{0, 0}));
}

TEST_F(PlayerTest, PlayerPartLoadsOntoTheAnchorsWithoutProblems) {
    // The part next to a minimal scene holding the anchors it extends.
    namespace fs = std::filesystem;
    const char* assets = std::getenv("HEXMA_ASSETS");
    // Has to stop the test here, because building a path from a null pointer below is undefined.
    ASSERT_NE(assets, nullptr);
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hexma_player_part_" + std::to_string(::getpid()));
    fs::create_directories(dir / "parts");
    fs::copy_file(fs::path(assets) / "scenes/parts/player.json", dir / "parts/player.json", fs::copy_options::overwrite_existing);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(dir / "Scene.json") << R"({"include": ["parts/player.json"], "objects": [
        {"name": "GameController"}, {"name": "HexmaParent", "tag": "hexma"},
        {"name": "HUDCanvas", "children": [{"name": "OptionButtonParent", "children": [{"name": "optionButton"}]}]},
        {"name": "DayCycleSound", "children": [{"name": "hexmaHuntMusicHolder"}, {"name": "hexmaHuntMusicHolderNightmare"},
            {"name": "hexmaHuntMusicHolderHalloween"}, {"name": "hexmaHuntMusicHolderChristmas"}]},
        {"name": "Player", "tag": "Player", "children": [{"name": "PlayerHead", "children": [
            {"name": "Main Camera", "tag": "MainCamera"}]}]}]})";
    registerEngineComponents();
    registerGameBehaviours();
    // An engine of its own that finds the shipped clips, sounds and templates.
    engine::EngineConfig cfg;
    cfg.assetsDir = assets;
    engine::Engine house(cfg);
    installEngineLoaders(house);
    io::LoadReport report = io::loadSceneFile(house, (dir / "Scene.json").string());
    // Removed before the checks, so a failed one leaves no files behind.
    fs::remove_all(dir);
    EXPECT_TRUE(report.ok()) << report.format();
    // These lookups name no engine, so they rely on house, created after the fixture's eng, being
    // the current one.
    auto* c = find("Player")->getComponent<FPSControllerNEW>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->joystick && c->footstepScriptHolder && c->crouchButtonScript && c->cameraPivot && c->playerRagdoll);
    for (int i = 0; i < 2; ++i) house.frame(1.0 / 60.0);
    EXPECT_NE(find("Main Camera")->getComponent<CameraFollowExample>(), nullptr);
}
