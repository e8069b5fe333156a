// Rigid bodies, forces, ignore pairs, the layer matrix, contacts, hinges and ragdolls.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Layers.h"
#include "engine/io/SceneFile.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using hexma::test::PhysicsTest;
using hexma::test::TriggerLog;

// Switching is done in mid-fall, the case where leftover speed or a stale pose would show. The
// plank must freeze where it is, report zero velocity while kinematic, and start again from rest.
TEST_F(PhysicsTest, SwitchingKinematicKeepsThePose) {
    floor();
    SceneObject& plank = box("Plank", {0, 5, 0}, {2, 0.2f, 0.5f});
    auto& rb = body(plank, false);
    runFor(0.5);
    Vec3 held = plank.position();
    // Guards the checks below: unless the plank has already fallen half a metre, a kept pose and a
    // zero velocity would prove nothing.
    ASSERT_LT(held.y, 4.5f);
    rb.setKinematic(true);
    EXPECT_EQ(plank.position(), held);
    runFor(0.5);
    EXPECT_EQ(plank.position(), held);
    EXPECT_EQ(rb.velocity(), Vec3{});
    rb.setKinematic(false);
    EXPECT_EQ(plank.position(), held);
    steps(1);
    // One step is 0.02 s. From rest, gravity moves the plank about 4 mm in that time, while the
    // roughly 5 m/s it had after half a second of falling would move it about 0.1 m, far outside
    // the tolerance.
    EXPECT_NEAR(plank.position().y, held.y, 0.02f);  // falls from where it was, at rest
    runFor(2.0);
    EXPECT_NEAR(plank.position().y, 0.1f, 0.03f);
}

// The expected change is force * 0.02 s / mass: 500 N gives 10 m/s to 1 kg and 5 m/s to 2 kg, and
// {30, 0, -10} on 0.5 kg gives 1.2 and -0.4 m/s.
TEST_F(PhysicsTest, AForceAppliedOnceChangesVelocityByForceTimesStepOverMass) {
    struct Case { float mass; Vec3 force; };
    for (Case c : {Case{1, {0, 0, 500}}, Case{2, {0, 0, 500}}, Case{0.5f, {30, 0, -10}}}) {
        SCOPED_TRACE(c.mass);
        SceneObject& o = box("Item", {0, 10, 0}, {0.2f, 0.2f, 0.2f});
        auto& rb = body(o, false, false, c.mass);
        rb.addForce(c.force);
        Vec3 expected = c.force * (1.0f / 50.0f) / c.mass;
        // The first pass reads the velocity before any step has run, so addForce must show at
        // once. The second catches a force that is applied again by the step, which would double
        // the value.
        for (int i = 0; i < 2; ++i) {  // right away, and still after a step
            EXPECT_NEAR(rb.velocity().x, expected.x, 1e-3f);
            EXPECT_NEAR(rb.velocity().z, expected.z, 1e-3f);
            steps(1);
        }
        // The next case puts its box at the same spot, so this one has to be gone first or the two
        // would overlap.
        eng.destroy(&o);
        steps(1);
    }
}

TEST_F(PhysicsTest, SetVelocityMovesAndTeleportStopsTheBody) {
    SceneObject& dart = box("Dart", {0, 10, 0}, {0.05f, 0.05f, 0.3f});
    auto& rb = body(dart, false, false, 0.1f);
    rb.setVelocity({0, 0, 30});
    steps(10);
    // Ten steps of 0.02 s at 30 m/s make 6 m.
    EXPECT_NEAR(dart.position().z, 6.0f, 0.05f);
    rb.teleport({1, 2, 3}, Quat::identity());
    EXPECT_EQ(rb.velocity(), Vec3{});
    steps(5);
    // Exact equality holds because the body was created without gravity and the teleport cleared
    // its speed; either one left over would shift it within five steps.
    EXPECT_EQ(dart.position(), (Vec3{1, 2, 3}));
    // Moving the object by script is a teleport too.
    rb.setVelocity({0, 0, 30});
    // This step gets the dart moving before the script places it. If setPosition kept the
    // velocity, the five steps after it would carry the dart 3 m along z instead of leaving it at
    // 0.
    steps(1);
    dart.setPosition({-4, 2, 0});
    steps(5);
    EXPECT_NEAR(dart.position().x, -4.0f, 1e-4f);
    EXPECT_NEAR(dart.position().z, 0.0f, 1e-4f);
}

// The ignored pair is tested next to a control box that is not in it. Without the control, box A
// could also fall because the shelf lost its collider when it was switched off and on.
TEST_F(PhysicsTest, IgnorePairsSurviveDeactivationUntilSwitchedBack) {
    SceneObject& shelf = box("Shelf", {0, 1, 0}, {4, 0.2f, 4});
    auto& shelfCol = *shelf.getComponent<BoxCollider>();
    SceneObject& a = box("A", {-1, 1.5f, 0}, {0.3f, 0.3f, 0.3f});
    body(a, false);
    SceneObject& control = box("Control", {1, 1.5f, 0}, {0.3f, 0.3f, 0.3f});
    body(control, false);
    Physics::ignoreCollision(*a.getComponent<BoxCollider>(), shelfCol);
    // The order covers one collider of the pair being inactive, then both, then each coming back
    // while the pair must still be remembered.
    a.setActive(false);
    shelf.setActive(false);
    shelf.setActive(true);
    a.setActive(true);
    EXPECT_TRUE(Physics::isIgnoring(*a.getComponent<BoxCollider>(), shelfCol));
    runFor(1.0);
    EXPECT_LT(a.position().y, 0.0f);                  // fell through
    // The shelf's top is at 1 + 0.1 = 1.1 and half the box is 0.15, so it rests at 1.25.
    EXPECT_NEAR(control.position().y, 1.25f, 0.03f);  // rests on the shelf
    Physics::ignoreCollision(*a.getComponent<BoxCollider>(), shelfCol, false);
    // Teleporting also clears the speed A gained while falling, so it drops onto the shelf from
    // rest.
    a.getComponent<Rigidbody>()->teleport({-1, 1.5f, 0}, Quat::identity());
    runFor(1.0);
    EXPECT_NEAR(a.position().y, 1.25f, 0.03f);
}

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhichLayersCollide) {
    Layers::define(8, "Items");
    Layers::define(9, "Ghosts");
    // Switches off the pair 8 and 9 alone. Layer 0 still collides with 9, which the second half of
    // the test relies on.
    Layers::setCollide(8, 9, false);
    SceneObject& ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.setLayer(9);
    SceneObject& item = box("Item", {0, 1, 0}, {0.3f, 0.3f, 0.3f});
    item.setLayer(8);
    body(item, false);
    runFor(1.0);
    EXPECT_LT(item.position().y, -1.0f);
    // The layer changes on a live body, so the new filter has to reach a collider that already
    // exists.
    item.setLayer(0);  // back to "Default": it collides again
    item.getComponent<Rigidbody>()->teleport({0, 1, 0}, Quat::identity());
    runFor(1.0);
    EXPECT_NEAR(item.position().y, 0.15f, 0.03f);
    // Layers are set through static calls rather than through the engine under test, so they are
    // put back here for later tests. The checks above are EXPECTs, which do not end the test, so a
    // failed one still reaches this line.
    Layers::resetToDefaults();
}

TEST_F(PhysicsTest, ALandingReportsOneCollisionEnterWithTheContactPoint) {
    SceneObject& fl = floor();
    auto& floorLog = *fl.addComponent<TriggerLog>();
    SceneObject& crate = box("Crate", {2, 1, 0}, {0.5f, 0.5f, 0.5f});
    body(crate, false);
    auto& log = *crate.addComponent<TriggerLog>();
    runFor(1.5);
    // The fall of 0.75 m takes about 0.4 s; the rest of the 1.5 s the crate lies on the floor, so
    // contacts reported again while resting would raise the count.
    ASSERT_EQ(log.contacts.size(), 1u);
    const Contact& c = log.contacts[0];
    EXPECT_EQ(c.object, &fl);
    EXPECT_EQ(c.thisCollider, crate.getComponent<BoxCollider>());
    EXPECT_NEAR(c.point.y, 0.0f, 0.02f);
    // The crate is 0.5 m wide, so the point may lie anywhere from 1.75 to 2.25 along x.
    EXPECT_NEAR(c.point.x, 2.0f, 0.26f);
    // The normal points from the other object towards the one receiving the report: up for the
    // crate, down for the floor.
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);
    ASSERT_EQ(floorLog.contacts.size(), 1u);
    EXPECT_EQ(floorLog.contacts[0].object, &crate);
    EXPECT_NEAR(floorLog.contacts[0].normal.y, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, AHingeSwingsTheBodyAndDestroyingTheJointBreaksIt) {
    // A horizontal plank hinged at its left end about the forward axis.
    SceneObject& plank = box("Plank", {1, 5, 0}, {2, 0.1f, 0.3f});
    auto& rb = body(plank, true);
    auto* hinge = plank.addComponent<HingeJoint>();
    // The anchor is in the plank's own space: its centre is at x = 1 and its half-length is 1, so
    // the pivot lies at {0, 5, 0}. No connected body is set, and the joint still counts as
    // connected.
    hinge->anchor = {-1, 0, 0};
    hinge->axis = Vec3::forward();
    Vec3 pivot{0, 5, 0};
    runFor(0.5);
    EXPECT_NEAR(plank.position().y, 5.0f, 1e-4f);  // kinematic: held
    EXPECT_TRUE(hinge->connected());
    rb.setKinematic(false);  // "make the plank dynamic (it swings on its hinge)"
    float lowest = 5, worstArm = 0;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        lowest = std::min(lowest, plank.position().y);
        worstArm = std::max(worstArm, std::fabs(distance(plank.position(), pivot) - 1.0f));
    }
    // With the pivot at height 5 and an arm of 1 m, the bottom of the arc is at 4.0.
    EXPECT_LT(lowest, 4.1f);      // swung down through the bottom of its arc
    EXPECT_LT(worstArm, 0.05f);   // always one half-length from the pivot
    plank.destroyComponent(hinge);
    runFor(2.0);
    // Out of reach while hinged, as the centre cannot get below about 4, so passing -5 shows that
    // the joint let go.
    EXPECT_LT(plank.position().y, -5.0f);  // falls free
}

TEST_F(PhysicsTest, SceneFilesDeclareCollidersBodiesMoversAndJoints) {
    registerPhysicsComponents();
    auto report = io::loadSceneText(eng, R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
      {"name": "Lid", "position": [0, 2, 0], "components": [
         {"type": "Rigidbody", "mass": 2, "isKinematic": true},
         {"type": "BoxCollider", "size": [1, 0.1, 1], "center": [0.5, 0, 0]},
         {"type": "HingeJoint", "anchor": [0, 0, 0], "axis": [1, 0, 0], "useLimits": true, "maxAngle": 80}]},
      {"name": "Zone", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
      {"name": "Player", "position": [3, 0, 0], "components": [{"type": "CharacterMover", "height": 1.8, "radius": "wide"}]}
    ]})", "physics.json");
    // The text in "radius" is the one mistake in the scene. It must be reported without stopping
    // the rest from loading, including the height of the same component.
    ASSERT_EQ(report.problems.size(), 1u) << report.format();
    EXPECT_EQ(report.problems[0].field, "radius");
    auto* lid = eng.find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_TRUE(lid->getComponent<Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(lid->getComponent<Rigidbody>()->mass(), 2.0f);
    EXPECT_TRUE(eng.find("Zone")->getComponent<SphereCollider>()->isTrigger());
    EXPECT_FLOAT_EQ(eng.find("Player")->getComponent<CharacterMover>()->height(), 1.8f);
    RaycastHit hit;
    // The collider spans x from 0 to 1 thanks to its centre; without the offset it would end at
    // 0.5 and the ray at 0.9 would miss. The ray also enters the Zone sphere first, at a height of
    // about 2.86, so the hit on the lid shows that triggers are passed over.
    ASSERT_TRUE(Physics::raycast({0.9f, 5, 0}, Vec3::down(), hit, 10));  // the lid's offset centre
    EXPECT_EQ(hit.object, lid);
    EXPECT_NEAR(hit.point.y, 2.05f, 1e-3f);
    EXPECT_TRUE(lid->getComponent<HingeJoint>()->connected());
}

// These values have the right type but are out of range. Such problems carry "Type.field" as their
// field, unlike the wrongly typed radius in the test above, which is reported as plain "radius".
// In the last case each number is fine alone, but a height of 0.5 is less than twice the radius,
// and the height gets the blame.
TEST_F(PhysicsTest, TheLoaderReportsValuesNoShapeOrBodyCanHave) {
    registerPhysicsComponents();
    struct Case { const char* component; const char* field; };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [-1, 1, 1]})", "BoxCollider.size"},
        {R"({"type": "SphereCollider", "radius": 0})", "SphereCollider.radius"},
        {R"({"type": "CapsuleCollider", "direction": 5})", "CapsuleCollider.direction"},
        {R"({"type": "Rigidbody", "mass": -2})", "Rigidbody.mass"},
        {R"({"type": "CharacterMover", "radius": 0.5, "height": 0.5})", "CharacterMover.height"},
    };
    for (const Case& c : cases) {
        auto report = io::loadSceneText(eng, std::string(R"({"objects": [{"name": "Bad", "components": [)") +
                                                 c.component + "]}]}", "bad.json");
        ASSERT_EQ(report.problems.size(), 1u) << c.component << "\n" << report.format();
        EXPECT_EQ(report.problems[0].object, "Bad");
        EXPECT_EQ(report.problems[0].field, c.field);
        EXPECT_NE(report.problems[0].message.find("bad value"), std::string::npos);
    }
}

TEST_F(PhysicsTest, ARagdollTemplateFallsInOnePieceAndComesToRestOnTheFloor) {
    namespace fs = std::filesystem;
    registerPhysicsComponents();
    // Hips with a spine and head above and two legs below, nested like a rig, each joint's pivot
    // where the two bones meet.
    fs::path file = fs::temp_directory_path() / ("hexma-ragdoll-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded. Pivots sit at the bone ends: the spine's is at 0.45 - 0.32 = 0.13 above
    // the hips' centre, whose half-height is 0.125, and each leg's is at -0.5 + 0.37 = -0.13.
    std::ofstream(file) << R"({"name": "Ragdoll", "children": [
      {"name": "Hips", "components": [{"type": "Rigidbody", "mass": 3}, {"type": "BoxCollider", "size": [0.4, 0.25, 0.25]}],
       "children": [
        {"name": "Spine", "position": [0, 0.45, 0], "components": [
           {"type": "Rigidbody", "mass": 2}, {"type": "CapsuleCollider", "radius": 0.12, "height": 0.6},
           {"type": "ConeJoint", "connectedBody": "Hips", "anchor": [0, -0.32, 0], "axis": [0, 1, 0], "swingLimit": 30, "twistLimit": 15}],
         "children": [
          {"name": "Head", "position": [0, 0.45, 0], "components": [
             {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.13},
             {"type": "ConeJoint", "connectedBody": "Hips/Spine", "anchor": [0, -0.15, 0], "axis": [0, 1, 0], "swingLimit": 40}]}]},
        {"name": "LegL", "position": [-0.12, -0.5, 0], "components": [
           {"type": "Rigidbody", "mass": 1.5}, {"type": "CapsuleCollider", "radius": 0.08, "height": 0.7},
           {"type": "ConeJoint", "connectedBody": "Hips", "anchor": [0, 0.37, 0], "axis": [0, -1, 0], "swingLimit": 60}]},
        {"name": "LegR", "position": [0.12, -0.5, 0], "components": [
           {"type": "Rigidbody", "mass": 1.5}, {"type": "CapsuleCollider", "radius": 0.08, "height": 0.7},
           {"type": "HingeJoint", "connectedBody": "Hips", "anchor": [0, 0.37, 0], "axis": [1, 0, 0],
            "useLimits": true, "minAngle": -80, "maxAngle": 80}]}]}]})";
    io::LoadReport report;
    auto tmpl = io::loadTemplateFile(file.string(), "Ragdoll", report);
    // Removed before the asserts, so a failed load leaves no file behind.
    fs::remove(file);
    ASSERT_TRUE(tmpl) << report.format();
    ASSERT_TRUE(report.ok()) << report.format();
    floor();
    SceneObject* doll = eng.spawn(*tmpl, {0, 3, 0}, Quat::euler({0, 0, 20}));  // tipped so it topples
    ASSERT_NE(doll, nullptr);

    // Bones keep their names, and each joint holds its pivot on both bones.
    struct Bone { const char* name = nullptr; SceneObject* o = nullptr; Joint* joint = nullptr; Vec3 onParent; };
    Bone bones[5];
    const char* names[] = {"Hips", "Spine", "Head", "LegL", "LegR"};
    for (int i = 0; i < 5; ++i) bones[i].name = names[i];
    for (Bone& b : bones) {
        b.o = doll->findDescendant(b.name);
        ASSERT_NE(b.o, nullptr) << b.name;
        b.joint = b.o->getComponent<Joint>();
        // The hips are the root of the rig and have no joint, so code that uses a bone's joint has
        // to check for null first.
        if (!b.joint) continue;
        ASSERT_TRUE(b.joint->connected()) << b.name;
        // Stores the pivot in the parent bone's space at spawn. Later both bones map their own
        // copy to the world, and the distance between the two points is how far the joint has been
        // pulled apart.
        b.onParent = b.joint->connectedBody->object().inverseTransformPoint(b.o->transformPoint(b.joint->anchor));
    }
    auto gap = [](const Bone& b) {
        return distance(b.o->transformPoint(b.joint->anchor), b.joint->connectedBody->object().transformPoint(b.onParent));
    };
    float worstGap = 0;
    // 250 steps are 5 s, enough to fall, topple and settle.
    for (int i = 0; i < 250; ++i) {
        steps(1);
        for (const Bone& b : bones)
            if (b.joint) worstGap = std::max(worstGap, gap(b));
    }
    EXPECT_LT(worstGap, 0.05f);  // a landing at 7 m/s stretches the joints a little, no more
    for (const Bone& b : bones) {
        SCOPED_TRACE(b.name);
        auto* rb = b.o->getComponent<Rigidbody>();
        EXPECT_GT(b.o->position().y, 0.0f);  // on the floor, not through it
        // Standing upright, the hips' centre would be at about 0.5 + 0.35 = 0.85 and the spine and
        // head higher still, so a doll left on its feet fails here.
        EXPECT_LT(b.o->position().y, 0.5f);  // lying down, not standing
        // A body that has not gone to sleep yet passes if it has almost stopped.
        EXPECT_TRUE(rb->isSleeping() || rb->velocity().length() < 0.05f) << rb->velocity().length();
        if (b.joint) {
            EXPECT_LT(gap(b), 0.01f);  // and at rest they are whole again
        }
    }
    // A ray down onto the head names the bone it hit.
    RaycastHit hit;
    // Index 2 is "Head" in the names array above; reordering that array would break this.
    Vec3 head = bones[2].o->position();
    ASSERT_TRUE(Physics::raycast(head + Vec3{0, 2, 0}, Vec3::down(), hit, 5));
    // The hit must name the bone itself, not the doll's root or the hips it hangs under.
    EXPECT_EQ(hit.object->name(), "Head");
    EXPECT_EQ(hit.body, bones[2].o->getComponent<Rigidbody>());
}
