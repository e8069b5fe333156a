// Axes, Euler angles and hierarchy poses: the literal angles of scene data must mean one thing.
#include "engine/core/Random.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesTurnTheAxesAsDocumented) {
    struct Case { Vec3 euler; Vec3 forward; Vec3 up; };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},   // yaw left
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll
        {{0, -180, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Quat q = Quat::euler(c.euler);
        expectNear(q * Vec3::forward(), c.forward);
        expectNear(q * Vec3::up(), c.up);
    }
}

TEST(MathTest, EulerRoundTripsAndRotateTowardsKeepsLength) {
    const Vec3 angles[] = {{-153.846f, 0, 0}, {10, 20, 30}, {0, -90, 0}, {45, 270, 15}};
    for (Vec3 a : angles) {
        Quat q = Quat::euler(a);
        EXPECT_LT(angleBetween(q, Quat::euler(q.eulerAngles())), 0.01f);
    }
    Vec3 v = rotateTowards({2, 0, 0}, {0, 0, 5}, 30 * kDegToRad, 0);
    EXPECT_NEAR(v.length(), 2.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(v, {1, 0, 0}), 30.0f, 1e-3f);
    EXPECT_EQ(angleBetween({0, 0, 0}, {1, 0, 0}), 0.0f);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, ChildPoseFollowsParentAndReparentingKeepsWorldPose) {
    auto& parent = make("Door");
    auto& child = make("Handle", &parent);
    parent.setPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {11, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    uint32_t before = child.poseVersion();
    parent.translate({0, 1, 0});
    EXPECT_NE(child.poseVersion(), before) << "moving the parent moves the child";
    Vec3 world = child.position();
    child.setParent(nullptr);
    expectNear(child.position(), world);
    child.setParent(&parent, true);
    expectNear(child.position(), world);
    expectNear(child.localPosition(), {0, 0, 1});
}

TEST_F(TransformTest, RotateAboutOwnAxisAndLookAt) {
    auto& o = make("Crank");
    o.rotate(Vec3::forward(), -200.0f * 0.5f);
    expectNear(o.localEulerAngles(), {0, 0, 260});
    o.setRotation(Quat::identity());
    o.lookAt({0, 0, -5});
    expectNear(o.forward(), {0, 0, -1});
}

TEST(RandomTest, IntegerRangeIncludesBothEndsAndSeedsRepeat) {
    Random::seed(42);
    int seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[3], 0);
    Random::seed(7);
    int a = Random::range(1, 32);
    float f = Random::range(0.0f, 100.0f);
    Random::seed(7);
    EXPECT_EQ(Random::range(1, 32), a);
    EXPECT_EQ(Random::range(0.0f, 100.0f), f);
    for (int i = 0; i < 100; ++i) EXPECT_LE(Random::insideUnitSphere().sqrLength(), 1.0f);
}

}  // namespace
