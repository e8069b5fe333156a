// Her eyes and ears: sight by range, angle and line of sight; the floor that hears the player.
#include <gtest/gtest.h>

#include "enemy/HexmaSenses.h"
#include "engine/core/Asset.h"
#include "engine/physics/Rigidbody.h"
#include "tests/enemy/HexmaWorld.h"

namespace hexma::test {

using engine::Vec3;

// Puts Hexma and the player in a small test world, places an eye or a noisy floor by hand, and
// reads the flags the brain ends up with after a few frames. In the two sight tests the brain
// component is switched off, so the eye is what changes ai->seePlayer, and cam is the point it
// looks for. The floor test moves the player in and out of a trigger and follows the spawned
// marker until it becomes the brain's target.
TEST_F(HexmaWorld, SightDependsOnRangeAngleAndAClearLine) {
    struct Case {
        const char* name;
        Vec3 camera;       // where the player's visible point is
        bool wall;         // a wall halfway between
        bool brainBefore;  // the brain's flag before the frame
        bool arrow;        // hit by an arrow: her eyes change nothing
        bool seen;
    };
    // She stands at the origin of the south room facing +z (north); the eye is 1.6 up.
    const Case cases[] = {
        {"23 units ahead", {0, 1.6f, 23}, false, false, false, true},
        {"24 units ahead is too far", {0, 1.6f, 24}, false, false, false, false},
        {"24 units ahead keeps an earlier sighting", {0, 1.6f, 24}, false, true, false, true},
        {"89 degrees to the side", {10, 1.6f, 0.2f}, false, false, false, true},
        {"behind her clears the brain", {0, 1.6f, -5}, false, true, false, false},
        {"a wall in the way clears it", {0, 1.6f, 10}, true, true, false, false},
        {"an arrow hit freezes her sight", {0, 1.6f, 10}, true, true, true, true},
    };
    build({0, 0, -30});
    ai->enabled();
    ai->setEnabled(false);  // only the eye decides here
    auto& e = addEye();
    eye->setParent(nullptr);
    eye->setPosition({0, 1.6f, 0});
    eye->setRotation(engine::Quat::identity());
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* wall = nullptr;
        if (c.wall) {
            wall = &make("Wall");
            wall->setPosition({0, 1.6f, c.camera.z / 2});
            wall->addComponent<engine::BoxCollider>()->setSize({4, 4, 0.2f});
        }
        cam->setParent(nullptr);
        cam->setPosition(c.camera);
        ai->seePlayer = c.brainBefore;
        ai->hitByArrow = c.arrow;
        // The eye keeps its own flag between frames, so a sighting from an earlier row must be
        // reset here.
        e.seePlayer = false;
        frames(1);
        EXPECT_EQ(ai->seePlayer, c.seen);
        if (wall) {
            eng.destroy(wall);
            frames(1);
        }
    }
}

TEST_F(HexmaWorld, BehindHerTheEyesOwnFlagStaysAndASidePointKeepsTheBrainsFlag) {
    build({0, 0, -30});
    ai->setEnabled(false);
    auto& e = addEye();
    eye->setParent(nullptr);
    eye->setPosition({0, 1.6f, 0});
    eye->setRotation(engine::Quat::identity());
    auto& side = make("PointR");
    // Lies on the same line as the main point at z -5, but half a unit farther from the eye.
    side.setPosition({0, 1.6f, -5.5f});
    side.addComponent<engine::SphereCollider>()->setRadius(0.2f);
    e.targetR = &side;
    cam->setParent(nullptr);
    cam->setPosition({0, 1.6f, -5});  // behind her: angle 180
    e.seePlayer = true;
    ai->seePlayer = true;
    frames(1);
    EXPECT_TRUE(e.seePlayer) << "the eye's own flag stays when the angle is too wide";
    EXPECT_FALSE(e.seePlayerR) << "the main point blocks the line to the side point";
    EXPECT_FALSE(ai->seePlayer) << "no side point is marked, so the wide angle clears the brain";
    // The first frame set the defaults; a later range change sticks.
    EXPECT_FLOAT_EQ(e.SeeAngle, 90);
    e.targetR = nullptr;
    // The limit works as a squared distance: 15 * 15 = 225 exceeds 200, though 15 units lay well
    // inside the default range.
    e.seeRange = 200;
    cam->setPosition({0, 1.6f, 15});
    ai->seePlayer = false;
    frames(1);
    EXPECT_FALSE(ai->seePlayer) << "15 units is beyond the icy range of about 14.14";
}

TEST_F(HexmaWorld, TheCreakingFloorAlertsHerEachTimeAndLeavesTheNewestMarker) {
    build({0, 0, -4});
    engine::Template marker("TempNavObjects", [](engine::SceneObject& root) { root.setTag("noiseobject"); });
    auto& floor = make("CreakyFloor");
    floor.setPosition({3, 0.5f, -3});
    floor.addComponent<engine::BoxCollider>()->setTrigger(true);
    auto* hear = floor.addComponent<HexmaHear>();
    hear->Hexma = hexma;
    hear->spawnObject = &marker;
    engine::Collider& feet = *player->addComponent<engine::CapsuleCollider>();
    player->addComponent<engine::Rigidbody>()->setKinematic(true);

    player->setPosition({3, 0, -3});
    steps(2);
    ASSERT_TRUE(ai->hexmaHearObject);
    auto* first = eng.find("TempNavObjects(Clone)");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(hear->soundTimer, 2.5f);
    // Standing clear of the trigger for a few steps makes the return a new entry, which spawns a
    // second marker.
    player->setPosition({0, 0, 5});
    steps(3);
    player->setPosition({3, 0, -3});
    steps(2);
    // The older marker gets a new name, so the lookup by name below finds the newest one.
    EXPECT_EQ(first->name(), "TempNavObjects(Clone)Old");
    auto* second = eng.find("TempNavObjects(Clone)");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    steps(2);
    EXPECT_EQ(ai->target.get(), second);
    (void)feet;
}

}  // namespace hexma::test
