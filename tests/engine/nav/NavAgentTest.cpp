// Path-following agents on the two-storey test house.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavFixture.h"

namespace hexma::test {
namespace {

using engine::NavAgent;
using engine::NavPathStatus;
using engine::Vec3;

// Drives an agent from the physics step, as the game's behaviours do.
class Driver : public engine::Behaviour {
    HEXMA_TYPE(Driver)
public:
    // Set this before chase or zeroSpeed: the step uses it without a null check when either is on.
    NavAgent* agent = nullptr;
    Vec3 target;
    Vec3 targetVelocity;     // m/s the target moves by
    float moveFor = 0;       // s the target keeps moving
    bool chase = false;      // set the destination every step
    bool zeroSpeed = false;  // set speed 0 on the next step
    uint64_t zeroedInFrame = 0;
    void onPhysicsStep() override {
        const float dt = engine::Time::fixedDeltaTime();
        // The target moves before chase reads it, so the agent is sent to this step's position and
        // not the last one. At -1.5 m/s for 2 s the target moves about 3 m.
        if (moveFor > 0) { target += targetVelocity * dt; moveFor -= dt; }
        if (chase) agent->setDestination(target);
        // The flag clears itself, and the halting test reads that as the sign that a physics step
        // has run.
        if (zeroSpeed) { agent->speed = 0; zeroSpeed = false; zeroedInFrame = object().engine().frameCount(); }
    }
};

// Each case uses a new agent and must end with the agent standing at its stopping distance, on the
// right storey. The last case turns braking off, so a wide stopping distance has to bring it to
// rest without that help.
TEST_F(NavTest, AgentWalksUpToTheOtherStoreyAndStandsStillAtItsStoppingDistance) {
    struct Case { float stop; bool braking; };
    for (const Case c : {Case{0.0f, true}, Case{0.5f, true}, Case{1.5f, false}}) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stop << " braking " << c.braking);
        NavAgent& a = NavHouse::agent(eng, "Walker", NavHouse::kSouth);
        a.stoppingDistance = c.stop;
        a.autoBraking = c.braking;
        ASSERT_TRUE(a.setDestination(NavHouse::kUpper));
        // The new path is still pending here, and that alone makes arrived() false before the
        // agent has moved.
        EXPECT_TRUE(a.pathPending());
        EXPECT_FALSE(arrived(a));
        const double took = runUntilArrived(a, 20.0);
        // 24 m at 3.5 m/s take about 6.9 s, and the 1.5 m stop saves some 0.4 s of that. The bound
        // of 5 s also catches the -1 that runUntilArrived returns on a timeout.
        ASSERT_GT(took, 5.0) << "about 24 m at 3.5 m/s";
        const Vec3 at = a.object().position();
        EXPECT_NEAR(at.y, 3.0f, 0.2f);
        EXPECT_LE(flatDistance(at, NavHouse::kUpper), c.stop + 0.1f);
        // Compared exactly, with no tolerance: an agent that has arrived must not creep.
        EXPECT_EQ(a.velocity(), Vec3::zero());
        EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
        frames(60);  // stands: stays put and keeps reporting arrival
        EXPECT_EQ(a.object().position(), at);
        EXPECT_TRUE(arrived(a));
        eng.destroy(&a.object());
        // Lets a frame pass with the agent destroyed before the next case creates another with the
        // same name.
        frames(1);
    }
}

TEST_F(NavTest, WithoutAutomaticBrakingTheAgentKeepsItsSpeedUpToTheEndOfItsPath) {
    // A straight 6 m walk across the south room; the agent's radius is 0.3 m.
    // Without braking the speed is kept only while nothing else is near the end: next to an
    // obstacle disc the crowd's own slow-down stays; the agent still must not stall.
    enum Expect { Brakes, KeepsSpeed, NoStall };
    struct Case { bool braking; float speed; bool pillarNearEnd; Expect expect; };
    const Case cases[] = {
        {true, 3.5f, false, Brakes},
        {false, 3.5f, false, KeepsSpeed},
        {false, 6.0f, false, KeepsSpeed},
        {false, 3.5f, true, NoStall},
    };
    const Vec3 from{-4, 0, -3}, to{2, 0, -3};
    constexpr float dt = 1.0f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "braking " << c.braking << " speed " << c.speed << " pillar " << c.pillarNearEnd);
        engine::SceneObject* pillar = nullptr;
        if (c.pillarNearEnd) {
            pillar = &make("Pillar");
            // The edge of the pillar is 0.9 - 0.2 = 0.7 m from the end point. That leaves room for
            // the agent's 0.3 m radius, so the end can be reached while an obstacle is close by.
            pillar->setPosition(to + Vec3{0, 1, 0.9f});
            auto* obs = pillar->addComponent<engine::NavObstacle>();
            obs->shape = "cylinder";
            obs->radius = 0.2f;
        }
        NavAgent& a = NavHouse::agent(eng, "Walker", from);
        a.autoBraking = c.braking;
        a.speed = c.speed;
        ASSERT_TRUE(a.setDestination(to));
        // minEnd is the lowest speed measured near the end and starts huge so that the first
        // measured step replaces it. maxReported comes from velocity(), while maxMoved comes from
        // how far the object really went.
        float minEnd = 1e9f, maxReported = 0, maxMoved = 0, took = 0;
        Vec3 last = a.object().position();
        bool done = false;
        // Gives up after 360 frames, or 6 s. took is advanced after the final pass as well, so the
        // frame of arrival is counted.
        for (int i = 0; i < 60 * 6 && !done; ++i, took += dt) {
            // Judged by where the step starts: within 2 x 0.3 = 0.6 m of the end.
            const bool inEnd = flatDistance(last, to) <= 2 * a.radius;
            frames(1);
            const Vec3 p = a.object().position();
            // Worked out from two positions, so it doesn't depend on what the agent reports. It
            // holds as long as one frame is dt of game time.
            const float moved = flatDistance(p, last) / dt;
            maxReported = std::max(maxReported, a.velocity().length());
            maxMoved = std::max(maxMoved, moved);
            done = arrived(a);
            // The step that reaches the end is cut short by braking; every one before it counts.
            if (inEnd && !done) minEnd = std::min(minEnd, moved);
            last = p;
        }
        ASSERT_TRUE(done);
        // Over the last two radii braking slows it to well under half its speed.
        if (c.expect == Brakes) {
            EXPECT_LT(minEnd, 0.5f * c.speed);
        } else {
            // The walk at full speed plus half a second for getting going: 6 / 3.5 + 0.5 is about
            // 2.2 s, and 6 / 6 + 0.5 is 1.5 s.
            EXPECT_LT(took, 6 / c.speed + 0.5f) << "no crawl at the end";
        }
        if (c.expect == KeepsSpeed) {
            EXPECT_GE(minEnd, 0.9f * c.speed);
        }
        EXPECT_LE(maxReported, c.speed * 1.001f) << "the reported velocity is never above the speed";
        EXPECT_LE(maxMoved, c.speed * 1.01f) << "nor is the object moved faster";
        // Without braking the last step may end up to one step's length away: 3.5 / 60 + 0.02 is
        // about 0.08 m, and 6 / 60 + 0.02 is 0.12 m.
        EXPECT_LE(flatDistance(last, to), c.braking ? 0.02f : c.speed * dt + 0.02f) << "stops at the end";
        EXPECT_EQ(a.velocity(), Vec3::zero());
        frames(30);
        EXPECT_EQ(a.object().position(), last) << "and stands there";
        EXPECT_TRUE(arrived(a));
        eng.destroy(&a.object());
        if (pillar) eng.destroy(pillar);
        frames(1);
    }
}

// At the moment of the second setDestination the agent stands at the end of its old path with no
// distance left. Without the pending state, arrived() would be true at once and a patrol would
// skip the waypoint.
TEST_F(NavTest, ANewFarDestinationIsPendingSoTheArrivalTestCannotPassOnTheOldPath) {
    NavAgent& a = NavHouse::agent(eng, "Walker", NavHouse::kSouth);
    ASSERT_TRUE(a.setDestination(NavHouse::kUpper));
    ASSERT_GT(runUntilArrived(a, 20.0), 0.0);
    ASSERT_TRUE(arrived(a));
    ASSERT_TRUE(a.setDestination(NavHouse::kSouth));  // the next waypoint, as the brain does on arrival
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(arrived(a));
    EXPECT_GT(runUntilArrived(a, 20.0), 5.0) << "it walks all the way back";
}

TEST_F(NavTest, SpeedZeroStopAndClearPathHoldTheAgentWithExactlyZeroVelocity) {
    NavAgent& a = NavHouse::agent(eng, "Walker", {-4, 0, -3});
    auto* drv = make("Brain").addComponent<Driver>();
    drv->agent = &a;
    // halt stops the agent in one way and go undoes that same way. The lambdas capture nothing, so
    // they fit in plain function pointers.
    struct Halt { const char* what; void (*halt)(NavAgent&, Driver&); void (*go)(NavAgent&); };
    const Halt halts[] = {
        {"speed 0 in a physics step", [](NavAgent&, Driver& d) { d.zeroSpeed = true; },
         [](NavAgent& x) { x.speed = 3.5f; }},
        {"stop", [](NavAgent& x, Driver&) { x.stop(); }, [](NavAgent& x) { x.resume(); }},
        {"clear path", [](NavAgent& x, Driver&) { x.clearPath(); },
         [](NavAgent& x) { x.setDestination({4, 0, -3}); }},
    };
    a.setDestination({4, 0, -3});
    // One agent serves all rows. The walks add up to about 3 x (0.4 + 0.3) = 2.1 s, or at most 7.4
    // m at 3.5 m/s, so it doesn't reach the goal 8 m away while the rows run.
    for (const Halt& h : halts) {
        SCOPED_TRACE(h.what);
        runFor(0.4);
        // A squared speed of 0.5 is about 0.7 m/s. Without this check, an agent that was not
        // moving anyway would pass the halt checks below.
        ASSERT_GT(a.velocity().sqrLength(), 0.5f) << "walking";
        h.halt(a, *drv);
        // Frames until one with a physics step has run the halt (at most two at 60 Hz).
        frames(1);
        // zeroSpeed is still set if the first frame had no physics step. The other two halts act
        // on the agent directly and do not touch the flag.
        if (drv->zeroSpeed) frames(1);
        EXPECT_EQ(a.velocity(), Vec3::zero());
        const Vec3 at = a.object().position();
        frames(20);
        EXPECT_EQ(a.velocity(), Vec3::zero());
        EXPECT_EQ(a.object().position(), at);
        // After clearPath the destination must be given again, as the path is gone. After speed 0
        // or stop the agent goes on along the path it kept.
        h.go(a);
        runFor(0.3);
        EXPECT_GT(a.velocity().sqrLength(), 0.1f) << "moves again";
    }
    EXPECT_TRUE(a.hasPath());
    a.clearPath();
    frames(1);
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(arrived(a)) << "no path counts as arrived";
}

// A new destination in each physics step must not keep the path pending for ever or send the agent
// back to the start of its walk.
TEST_F(NavTest, SettingTheDestinationEveryStepStillArrives) {
    // Rows that end after moveFor use a stopping distance of 1 m with braking on.
    struct Case { const char* what; Vec3 target, velocity; float moveFor; float stop = 1.0f; bool braking = true; };
    const Case cases[] = {
        {"the same point every step", NavHouse::kUpper, {}, 0},
        {"a target walking away on the upper floor", {0, 3, 3}, {-1.5f, 0, 0}, 2.0f},
        {"the same, without braking, up to the target itself", {0, 3, 3}, {-1.5f, 0, 0}, 2.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgent& a = NavHouse::agent(eng, "Chaser", NavHouse::kSouth);
        a.stoppingDistance = c.stop;
        a.autoBraking = c.braking;
        auto* drv = make("Brain").addComponent<Driver>();
        drv->agent = &a;
        drv->target = c.target;
        drv->targetVelocity = c.velocity;
        drv->moveFor = c.moveFor;
        drv->chase = true;
        frames(1);
        // Fits all rows, since the walking target also ends at kUpper: x goes from 0 to -1.5 x 2 =
        // -3. The length serves as the yardstick for the time limit below.
        const float length = nav.findPath(NavHouse::kSouth, NavHouse::kUpper).length;
        const double took = runUntilArrived(a, 20.0);
        ASSERT_GT(took, 0.0);
        EXPECT_LT(took, length / a.speed + 2.0) << "no stalls";
        // The mesh lies a voxel (0.1 m) up; without braking the agent may end a step past.
        const float over = c.braking ? 0.0f : a.speed / 60;
        // A distance in all three axes, so standing on the ground floor right below the target
        // would fail.
        EXPECT_LE(engine::distance(a.object().position(), drv->target), c.stop + 0.1f + over);
        eng.destroy(&a.object());
        // The driver has to go along with the agent: it holds a plain pointer to it and, with
        // chase on, would use that pointer in the next physics step.
        eng.destroy(&drv->object());
        frames(1);
    }
}

// Writing the position or warping keeps the destination and plans on from the new place. Switching
// the object off and on drops the path.
TEST_F(NavTest, MovingTheObjectOrWarpingReplacesTheAgent) {
    struct Case { const char* what; void (*move)(NavAgent&, Vec3); bool keepsPath; };
    const Case cases[] = {
        {"position written", [](NavAgent& a, Vec3 p) { a.object().setPosition(p); }, true},
        {"deactivate, move, activate",
         [](NavAgent& a, Vec3 p) { a.object().setActive(false); a.object().setPosition(p); a.object().setActive(true); },
         false},
        {"warp", [](NavAgent& a, Vec3 p) { EXPECT_TRUE(a.warp(p)); }, true},
    };
    // The jump goes from the south room to the north room, where the goal is too, so walking on
    // needs no door. Its height of 0.5 m is above the floor, and the agent has to be set down on
    // the mesh.
    const Vec3 goal{-4, 0, 4}, jump{-3, 0.5f, 1.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavAgent& a = NavHouse::agent(eng, "Walker", {4, 0, -4});
        a.setDestination(goal);
        runFor(0.5);
        c.move(a, jump);
        frames(1);
        const Vec3 at = a.object().position();
        EXPECT_LT(flatDistance(at, jump), 0.1f);
        EXPECT_NEAR(at.y, 0.0f, 0.15f) << "placed on the ground floor";
        EXPECT_EQ(a.hasPath(), c.keepsPath);
        if (c.keepsPath) {
            runFor(0.5);  // walks on from the new place, not from the old one
            EXPECT_LT(flatDistance(a.object().position(), goal), flatDistance(jump, goal));
            EXPECT_GT(runUntilArrived(a, 5.0), 0.0);
        }
        // A warp to a place without mesh is refused and says so through its result.
        EXPECT_FALSE(a.warp({0, 0, 50})) << "off the mesh";
        eng.destroy(&a.object());
        frames(1);
    }
}

TEST_F(NavTest, DriveXZOnlyKeepsTheObjectsOwnHeight) {
    NavAgent& a = NavHouse::agent(eng, "Bat", {-4, 2.2f, -3});
    a.driveXZOnly = true;
    ASSERT_TRUE(a.setDestination({4, 0, -3}));
    for (int i = 0; i < 30; ++i) {
        // The bat writes its own height every frame; that is no teleport.
        Vec3 p = a.object().position();
        // x and z are written back just as they were read, so the height is all that this write
        // changes.
        a.object().setPosition({p.x, 2.2f + 0.01f * static_cast<float>(i), p.z});
        frames(1);
    }
    const Vec3 at = a.object().position();
    // The last pass has i = 29, which gives 2.2 + 0.29 = 2.49. The agent's own movement in that
    // frame must leave this height alone.
    EXPECT_FLOAT_EQ(at.y, 2.2f + 0.29f);
    // 30 frames are 0.5 s, enough for 1.75 m at 3.5 m/s. Asking for 1 m leaves time for speeding
    // up.
    EXPECT_GT(at.x, -3.0f) << "x/z follow the agent";
    EXPECT_NEAR(at.z, -3.0f, 0.2f);
}

// Writes the object's rotation every frame, as the brain's turn rule does.
class Turner : public engine::Behaviour {
    HEXMA_TYPE(Turner)
public:
    void onFrame() override { object().setRotation(engine::Quat::identity()); }
};

TEST_F(NavTest, TurnsTowardsItsSteeringUnlessAScriptTurnedItThisFrame) {
    NavAgent& a = NavHouse::agent(eng, "Walker", {-4, 0, -3});
    a.angularSpeed = 720;
    a.setDestination({4, 0, -3});
    runFor(0.5);
    EXPECT_NEAR(a.object().forward().x, 1.0f, 0.05f) << "faces east, where it walks";

    a.object().addComponent<Turner>();
    frames(10);
    EXPECT_EQ(a.object().rotation(), engine::Quat::identity()) << "the script's rotation wins";

    // Both switches change before the next frame runs, so the rotation last written by Turner has
    // to survive although the agent is still walking east.
    a.updateRotation = false;
    a.object().getComponent<Turner>()->setEnabled(false);
    frames(10);
    EXPECT_EQ(a.object().rotation(), engine::Quat::identity()) << "rotation driving off";
}

TEST_F(NavTest, AgentIsOnTheMeshOnlyWhileActiveEnabledAndOverTheMesh) {
    NavAgent& a = NavHouse::agent(eng, "Walker", NavHouse::kSouth);
    frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    a.setDestination({4, 0, -4});
    runFor(0.3);
    // Disabling takes the agent off the mesh in the middle of its walk. Until it is enabled again
    // it must neither move its object nor accept a destination, even one that was fine before.
    a.setEnabled(false);
    const Vec3 at = a.object().position();
    runFor(0.5);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.object().position(), at) << "a disabled agent does not move its object";
    EXPECT_FALSE(a.setDestination({4, 0, -4}));
    a.setEnabled(true);
    frames(1);
    EXPECT_TRUE(a.isOnNavMesh());

    // The agent itself is on the mesh here, so the refusal and the Invalid status come from the
    // goal, which lies far outside the house.
    EXPECT_FALSE(a.setDestination({0, 0, 50}));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Invalid);

    // The ground floor ends at 6 m from the middle, so there is no mesh near this place to put the
    // agent on.
    NavAgent& lost = NavHouse::agent(eng, "Lost", {30, 0, 30});
    frames(1);
    EXPECT_FALSE(lost.isOnNavMesh());
}

}  // namespace
}  // namespace hexma::test
