// The capsule mover: walking, sliding, steps, falling, platforms and teleports.
#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using hexma::test::PhysicsTest;
using hexma::test::StepMover;

namespace {

// Moves its object up (or sideways) by a fixed amount every frame, like a clip would.
class Lift : public Behaviour {
    HEXMA_TYPE(Lift)
public:
    Vec3 perFrame;
    void onFrame() override { object().setPosition(object().position() + perFrame); }
};

class MoverTest : public PhysicsTest {
protected:
    StepMover& drive(CharacterMover& m, Vec3 perStep, bool gravity = true) {
        auto* d = m.object().addComponent<StepMover>();
        d->perStep = perStep;
        d->gravity = gravity;
        return *d;
    }
};

}  // namespace

TEST_F(MoverTest, WalksOnTheFloorGroundedWithTheVelocityOfItsMove) {
    floor();
    auto& m = mover({0, 0.05f, 0});
    drive(m, {0.1f, 0, 0});
    steps(25);
    Vec3 p = m.object().position();
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(p.x, 2.5f, 0.02f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);  // resting on the floor within the skin
    EXPECT_NEAR(m.velocity().x, 5.0f, 0.01f);
    EXPECT_NEAR(m.velocity().z, 0.0f, 1e-4f);
}

TEST_F(MoverTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    floor();
    box("Wall", {2.5f, 1.5f, 0}, {1, 3, 20});  // face at x = 2
    auto& m = mover({0, 0.02f, 0});
    drive(m, {0.1f, 0, 0.1f});
    steps(40);
    Vec3 p = m.object().position();
    EXPECT_LE(p.x, 1.5f + 1e-3f);    // stopped by the wall at radius 0.5
    EXPECT_GT(p.x, 1.4f);
    EXPECT_GT(p.z, 3.6f);            // kept moving along it
    EXPECT_TRUE(m.isGrounded());
}

TEST_F(MoverTest, ClimbsStepsUpToItsStepOffsetOnly) {
    struct Case { float height; bool climbs; float lane; CharacterMover* m = nullptr; };
    Case cases[] = {{0.15f, true, -6}, {0.28f, true, 0}, {0.45f, false, 6}};
    floor();
    for (Case& c : cases) {
        box("Step", {3, c.height / 2, c.lane}, {2, c.height, 4});  // front face at x = 2
        c.m = &mover({0, 0.02f, c.lane});
        drive(*c.m, {0.05f, 0, 0});
    }
    steps(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        Vec3 p = c.m->object().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.2f);
            EXPECT_NEAR(p.y, c.height, 0.05f);
            EXPECT_TRUE(c.m->isGrounded());
        } else {
            EXPECT_LT(p.x, 1.51f);
            EXPECT_NEAR(p.y, 0.0f, 0.05f);
        }
        EXPECT_NEAR(p.z, c.lane, 0.01f);
    }
}

TEST_F(MoverTest, FallsNotGroundedThenLandsGrounded) {
    floor();
    auto& m = mover({0, 3, 0});
    auto& d = drive(m, {0, 0, 0});
    steps(5);
    EXPECT_FALSE(m.isGrounded());
    EXPECT_LT(m.object().position().y, 3.0f);
    EXPECT_LT(m.velocity().y, -0.5f);
    runFor(2.0);
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(m.object().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(d.fallVelocity.y, -1.0f, 1e-4f);
}

TEST_F(MoverTest, RidesARisingAndSlidingPlatform) {
    SceneObject& plat = box("Platform", {0, -0.5f, 0}, {4, 1, 4});
    auto* lift = plat.addComponent<Lift>();
    lift->perFrame = {0, 0, 0};
    auto& m = mover({0, 0.02f, 0});
    drive(m, {0, 0, 0});
    steps(10);
    ASSERT_TRUE(m.isGrounded());
    lift->perFrame = {0.01f, 0.02f, 0};  // script-moved, no body
    runFor(1.0);
    float top = plat.position().y + 0.5f;
    EXPECT_NEAR(m.object().position().y, top, 0.06f);
    EXPECT_NEAR(m.object().position().x, plat.position().x, 0.06f);
    EXPECT_TRUE(m.isGrounded());
}

TEST_F(MoverTest, IsPushedOutByAColliderMovingIntoIt) {
    // An idle mover in the air (no moves) and a kinematic block rising into it from below.
    auto& m = mover({0, 2, 0});
    SceneObject& block = box("Block", {0, 0.5f, 0}, {2, 1, 2});
    body(block, true);
    block.addComponent<Lift>()->perFrame = {0, 0.02f, 0};
    runFor(1.0);
    float top = block.position().y + 0.5f;
    EXPECT_GT(top, 2.0f);
    EXPECT_GE(m.object().position().y, top - 0.03f);  // pushed at each step, frames move it in between
    EXPECT_LT(m.object().position().y, top + 0.1f);
}

TEST_F(MoverTest, SettingThePositionTeleportsIt) {
    floor();
    auto& m = mover({0, 0.02f, 0});
    drive(m, {0, 0, 0});
    steps(5);
    m.object().setPosition({5, 0.02f, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::linecast({5, 1, 8}, {5, 1, 5}, hit));  // the capsule moved at once
    EXPECT_EQ(hit.collider, &m);
    steps(3);
    EXPECT_NEAR(m.object().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(m.object().position().z, 5.0f, 1e-3f);
    EXPECT_TRUE(m.isGrounded());
}

TEST_F(MoverTest, WalksUpRampsUpToItsSlopeLimitAndSlidesOffSteeperOnes) {
    // Each ramp rises along +x from its foot at x = 2; one mover walks at it, one is dropped on it.
    struct Case { float degrees; bool walkable; float lane; CharacterMover* walker = nullptr; CharacterMover* dropped = nullptr; };
    Case cases[] = {{30, true, -10}, {45, true, 0}, {55, false, 10}};
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    for (Case& c : cases) {
        float a = c.degrees * kDegToRad;
        for (float z : {c.lane - 2.5f, c.lane + 2.5f}) {
            // Top face from (2, 0) up the slope for 8 units; the box is 1 thick.
            SceneObject& ramp = box("Ramp", {2 + 4 * std::cos(a) + 0.5f * std::sin(a), 4 * std::sin(a) - 0.5f * std::cos(a), z},
                                    {8, 1, 4});
            ramp.setEulerAngles({0, 0, c.degrees});
        }
        c.walker = &mover({0, 0.02f, c.lane - 2.5f});
        c.walker->setSlopeLimit(45);
        drive(*c.walker, {0.05f, 0, 0});
        // Above the middle of the second ramp's slope.
        c.dropped = &mover({2 + 3 * std::cos(a), 3 * std::sin(a) + 0.5f, c.lane + 2.5f});
        c.dropped->setSlopeLimit(45);
        drive(*c.dropped, {0, 0, 0});
    }
    steps(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        float a = c.degrees * kDegToRad;
        Vec3 w = c.walker->object().position();
        Vec3 d = c.dropped->object().position();
        float dropHeight = 3 * std::sin(a) + 0.5f;
        if (c.walkable) {
            EXPECT_GT(w.x, 4.0f);                    // well up the ramp
            EXPECT_GT(w.y, (w.x - 2.5f) * std::tan(a) - 0.1f);
            EXPECT_TRUE(c.walker->isGrounded());
            EXPECT_LT(d.y, dropHeight);              // landed on the slope and stays there
            EXPECT_GT(d.y, dropHeight - 1.2f);
            EXPECT_NEAR(d.x, 2 + 3 * std::cos(a), 0.05f);
            EXPECT_TRUE(c.dropped->isGrounded());
        } else {
            EXPECT_LT(w.x, 2.0f);                    // held at the foot like at a wall
            EXPECT_NEAR(w.y, 0.0f, 0.05f);
            EXPECT_TRUE(c.walker->isGrounded());     // on the floor, not on the ramp
            EXPECT_NEAR(d.y, 0.0f, 0.05f);           // slid all the way down
            EXPECT_LT(d.x, 2.0f);
            EXPECT_TRUE(c.dropped->isGrounded());
        }
        EXPECT_NEAR(w.z, c.lane - 2.5f, 0.01f);
    }
}

TEST_F(MoverTest, StopsItsSkinWidthShortOfTurnedBoxesFaceOrEdgeOn) {
    // Each mover floats at a 3 x 2.5 x 1 block turned about y and walks straight at a face or at
    // a vertical edge; the block stands alone or is the child of a kinematic body.
    struct Case { float yaw; bool edgeOn; bool onBody; CharacterMover* m = nullptr; SceneObject* block = nullptr; };
    Case cases[] = {{0, false, false}, {30, false, false}, {77, false, false}, {-50, false, true},
                    {45, true, false}, {-20, true, true}};
    int lane = 0;
    for (Case& c : cases) {
        const Vec3 at{12.0f * static_cast<float>(lane++), 1.0f, 0};
        SceneObject* parent = nullptr;
        if (c.onBody) {
            parent = &make("Carrier");
            parent->setPosition(at);
            body(*parent, true, false);
        }
        c.block = &box("Block", at, {3, 2.5f, 1}, false, parent);
        c.block->setEulerAngles({0, c.yaw, 0});
        const Quat q = c.block->rotation();
        const Vec3 toMover = (q * (c.edgeOn ? Vec3{1.5f, 0, 0.5f} : Vec3{0, 0, 1})).normalized();
        c.m = &mover(at + toMover * 3.013f - Vec3{0, 1, 0});
        drive(*c.m, toMover * -0.05f, false);
    }
    steps(80);  // 4 m of walking for a 2 m gap
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << (c.edgeOn ? " edge" : " face") << (c.onBody ? " body" : ""));
        // The capsule's core is upright inside the block's height: the gap is measured across.
        const Vec3 p = c.block->rotation().inverse() * (c.m->worldCenter() - c.block->position());
        const float dx = std::max(std::fabs(p.x) - 1.5f, 0.0f), dz = std::max(std::fabs(p.z) - 0.5f, 0.0f);
        const float gap = std::sqrt(dx * dx + dz * dz) - c.m->radius();
        const float skin = c.m->skinWidth();
        // Never inside, and no farther than the skin. A face 2.013 m ahead is reached after 40
        // full steps 0.013 m short (the next step would keep the skin, so it stays).
        EXPECT_GE(gap, 0.0f);
        if (!c.edgeOn) {
            EXPECT_NEAR(gap, 0.013f, 1e-3f);
        }
        EXPECT_LE(gap, skin + 2e-3f);
    }
}

TEST_F(MoverTest, StopsShortOfBallsAndUprightCapsules) {
    // A ball of radius 1 beside the capsule's straight part or level with its top, or an upright
    // capsule of radius 1 beside it; standing alone or carried by a kinematic body. Each mover
    // floats 2.013 m short of it and walks at it.
    struct Case { float ballY; bool onBody; bool capsule; CharacterMover* m = nullptr; SceneObject* ball = nullptr; };
    Case cases[] = {{1.0f, false, false}, {1.0f, true, false}, {1.5f, false, false}, {1.0f, false, true}, {1.0f, true, true}};
    int lane = 0;
    for (Case& c : cases) {
        const Vec3 at{12.0f * static_cast<float>(lane++), c.ballY, 0};
        SceneObject* parent = nullptr;
        if (c.onBody) {
            parent = &make("Carrier");
            parent->setPosition(at);
            body(*parent, true, false);
        }
        c.ball = &make("Ball", parent);
        c.ball->setPosition(at);
        if (c.capsule) {
            auto* cap = c.ball->addComponent<CapsuleCollider>();
            cap->setRadius(1.0f);
            cap->setHeight(3.0f);  // its straight part level with the mover's
        } else {
            c.ball->addComponent<SphereCollider>()->setRadius(1.0f);
        }
        c.m = &mover({at.x, 0, 1.0f + 0.5f + 2.013f});  // core from y 0.5 to 1.5
        drive(*c.m, {0, 0, -0.05f}, false);
    }
    steps(80);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.capsule ? "capsule" : "ball") << " at y " << c.ballY << (c.onBody ? " on a body" : ""));
        const Vec3 centre = c.m->worldCenter(), ball = c.ball->position();
        // The nearest point of the mover's core (the other capsule's core spans the same heights).
        const float nearestY = std::clamp(ball.y, centre.y - 0.5f, centre.y + 0.5f);
        const float gap = distance(Vec3{centre.x, nearestY, centre.z}, ball) - 1.0f - c.m->radius();
        EXPECT_NEAR(gap, 0.013f, 1e-3f);  // 40 full steps, then the skin holds it
        EXPECT_NEAR(centre.x, ball.x, 1e-4f);
    }
}

// A walk into a loose piece of furniture pushes it along the walk at the mover's middle height:
// with a push a chair or a standing lamp goes over, without one it is only an obstacle; a
// kinematic piece never moves.
TEST_F(MoverTest, WalkingIntoLooseFurnitureKnocksItOverOnlyWithAPush) {
    struct Row {
        const char* label;
        Vec3 size;
        float mass;
        bool kinematic;
        float push;
        bool fallsOver;
    };
    const Row rows[] = {
        {"chair, no push", {1.1f, 2.7f, 1.4f}, 8, false, 0, false},
        {"chair, pushed", {1.1f, 2.7f, 1.4f}, 8, false, 400, true},
        {"standing lamp, pushed", {0.6f, 4.0f, 0.6f}, 5, false, 400, true},
        {"frozen lamp, pushed", {0.6f, 4.0f, 0.6f}, 5, true, 400, false},
    };
    float lane = -32;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        lane += 16;
        box("Floor", {lane, -0.5f, 0}, {14, 1, 14});
        SceneObject& piece = box("Piece", {lane + 2.5f, r.size.y / 2 + 0.01f, 0}, r.size);
        body(piece, r.kinematic, true, r.mass);
        // The player's size and walking speed: 4 tall, radius 0.8, 6 units a second.
        auto& m = mover({lane - 2, 0.05f, 0});
        m.setHeight(4);
        m.setRadius(0.8f);
        m.setCenter({0, 2, 0});
        m.setPushForce(r.push);
        drive(m, {6.0f * static_cast<float>(kStep), 0, 0});
        steps(75);
        const float tilt = std::acos(std::clamp((piece.rotation() * Vec3::up()).y, -1.0f, 1.0f)) * 57.3f;
        EXPECT_EQ(tilt > 45, r.fallsOver) << "tilt " << tilt << " degrees";
        eng.destroy(&piece);
        eng.destroy(&m.object());
        steps(1);
    }
}
