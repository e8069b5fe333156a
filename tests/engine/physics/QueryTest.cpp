// Ray, line and sphere casts: closest hit, origin inside a collider, masks, triggers, syncing.
#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using hexma::test::PhysicsTest;

TEST_F(PhysicsTest, CastsFromInsideTheMoverSkipItAndReportTheHitInFull) {
    floor();
    auto& m = mover({0, 0.02f, 0});
    SceneObject& door = make("Door");
    door.setPosition({0, 1, 3});
    body(door, true);
    box("Panel", {0, 1, 3}, {2, 2, 0.2f}, false, &door);  // near face at z = 2.9
    Vec3 eye = m.object().position() + Vec3{0, 1.6f, 0};   // inside the capsule
    ASSERT_TRUE(m.containsPoint(eye));

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(eye, Vec3::forward(), hit, 5));
    EXPECT_EQ(hit.object->name(), "Panel");
    EXPECT_EQ(&hit.body->object(), &door);
    EXPECT_NEAR(hit.distance, 2.9f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast(eye, Vec3::forward(), hit, 2.5f));  // out of reach

    // The head-clearance sphere cast from the mover's centre ignores the mover too.
    box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});
    ASSERT_TRUE(Physics::sphereCast(m.worldCenter(), m.height() / 5, Vec3::up(), hit));
    EXPECT_EQ(hit.object->name(), "Ceiling");
    EXPECT_NEAR(hit.distance, 3.0f - m.worldCenter().y - m.height() / 5, 0.01f);

    // From outside, the mover is what a sight line meets first.
    ASSERT_TRUE(Physics::linecast({0, 1, -5}, m.worldCenter(), hit));
    EXPECT_EQ(hit.collider, &m);
    EXPECT_EQ(hit.object->tag(), "Player");
}

TEST_F(PhysicsTest, MasksAndTheTriggerFlagChooseWhatACastCanHit) {
    const int water = Layers::index("Water");
    box("Zone", {0, 0, 1}, {2, 2, 0.2f}, true);
    box("Near", {0, 0, 2}, {2, 2, 0.2f}).setLayer(water);
    box("Far", {0, 0, 3}, {2, 2, 0.2f});
    struct Case { LayerMask mask; bool triggers; const char* expected; };
    const Case cases[] = {
        {LayerMask::all(), false, "Near"},
        {LayerMask::all(), true, "Zone"},
        {~Layers::mask({"Water"}), false, "Far"},
        {Layers::mask({"Water"}), false, "Near"},
        {LayerMask{256}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RaycastHit ray, line, sphere;
        bool r = Physics::raycast({0, 0, -1}, Vec3::forward(), ray, 10, c.mask, c.triggers);
        bool l = Physics::linecast({0, 0, -1}, {0, 0, 9}, line, c.mask, c.triggers);
        bool s = Physics::sphereCast({0, 0, -1}, 0.3f, Vec3::forward(), sphere, 10, c.mask, c.triggers);
        EXPECT_EQ(r ? ray.object->name() : "", c.expected);
        EXPECT_EQ(l ? line.object->name() : "", c.expected);
        EXPECT_EQ(s ? sphere.object->name() : "", c.expected);
    }
}

TEST_F(PhysicsTest, ACastSeesAnObjectMovedByScriptAtOnce) {
    SceneObject& slider = box("Slider", {5, 0, 3}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10));
    slider.setPosition({0, 0, 3});  // no physics step in between
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // A collider that moves keeps moving: moved beside the ray, then onto it at other places
    // with no step between, each cast finds it where it is now.
    SceneObject& gate = box("Gate", {5, 0, 8}, {1, 1, 1});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10));
    gate.setPosition({5, 0, 9});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10));
    EXPECT_EQ(hit.object, &slider);
    slider.setPosition({5, 0, 3});
    for (float z : {9.0f, 6.0f, 4.0f}) {
        gate.setPosition({0, 0, z});
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10)) << z;
        EXPECT_EQ(hit.object, &gate);
        EXPECT_NEAR(hit.distance, z - 0.5f, 1e-3f);
        gate.setPosition({5, 0, z});
        EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10)) << z;
    }
    gate.setPosition({5, 5, 5});
    slider.setPosition({0, 0, 3});
    // A child collider follows a parent moved by script.
    SceneObject& cart = make("Cart");
    box("Load", {0, 5, 0}, {1, 1, 1}, false, &cart);
    cart.setPosition({0, -5, 6});
    slider.setPosition({5, 0, 3});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10));
    EXPECT_EQ(hit.object->name(), "Load");
}

TEST_F(PhysicsTest, AMeshColliderSwitchesToConvexAtRunTime) {
    // An open bowl: concave, a ray from inside hits its bottom; convex, it contains the origin.
    SceneObject& bowl = make("Bowl");
    auto* mesh = bowl.addComponent<MeshCollider>();
    std::vector<Vec3> v = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    std::vector<int> t = {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    mesh->setMesh(v, t);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, Vec3::down(), hit, 2));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    mesh->setConvex(true);
    EXPECT_FALSE(Physics::raycast({0, 0.5f, 0}, Vec3::down(), hit, 2));
    ASSERT_TRUE(Physics::raycast({0, 3, 0}, Vec3::down(), hit, 5));  // the hull's top from above
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

TEST_F(PhysicsTest, ALongSphereCastFindsTheNearestSurfaceWhicheverBoundsBeginFirst) {
    // A board tilted by 60 degrees: its bounds begin low beside the cast, its surface crosses
    // the cast's line higher up. A small box sits below that crossing; a roof is above both.
    SceneObject& board = box("Board", {0, 6, 0}, {8, 0.1f, 2});
    board.setRotation(Quat::euler(0, 0, 60));
    SceneObject& small = box("Small", {0, 4, 0}, {0.5f, 0.5f, 0.5f});
    SceneObject& roof = box("Roof", {0, 9, 0}, {4, 0.2f, 4});
    struct Row { bool small, board; const char* expected; float distance; };
    const Row rows[] = {
        {true, true, "Small", 3.75f - 0.2f},   // inside the board's bounds, before its surface
        {false, true, "Board", 5.5f},          // its surface, not the roof behind it
        {false, false, "Roof", 8.9f - 0.2f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        small.setActive(r.small);
        board.setActive(r.board);
        RaycastHit hit;
        ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.2f, Vec3::up(), hit));
        EXPECT_EQ(hit.object->name(), r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 0.02f);
    }
    roof.setActive(false);
    RaycastHit hit;
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.2f, Vec3::up(), hit));
}

TEST_F(PhysicsTest, ACastSeesBodiesAndTheirTriggersWhereScriptMovedThemWithNoStepBetween) {
    SceneObject& lift = box("Lift", {0, 0, 3}, {1, 1, 1});
    body(lift, true);  // kinematic
    SceneObject& crate = box("Crate", {5, 0, 5}, {1, 1, 1});
    body(crate, false, false);
    box("Zone", {0, 0, 0}, {1, 1, 1}, true, &crate).setLocalPosition({0, 0, -2});  // the crate's trigger, before it
    steps(1);
    struct Row { const char* label; Vec3 lift, crate; const char* expected; float distance; };
    const Row rows[] = {
        {"the lift where it started", {0, 0, 3}, {5, 0, 5}, "Lift", 2.5f},
        {"the crate's trigger", {5, 0, 3}, {0, 0, 6}, "Zone", 3.5f},
        {"the trigger moved on", {5, 0, 3}, {0, 0, 8}, "Zone", 5.5f},
        {"the lift back on the line", {0, 0, 7}, {5, 0, 8}, "Lift", 6.5f},
        {"the lift moved again", {0, 0, 4}, {5, 0, 8}, "Lift", 3.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        lift.setPosition(r.lift);
        crate.setPosition(r.crate);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, Vec3::forward(), hit, 10, LayerMask::all(), true));
        EXPECT_EQ(hit.object->name(), r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
    }
}
