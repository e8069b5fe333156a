// Axes, Euler angles and hierarchy poses: the literal angles of scene data must mean one thing.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "tests/support/Fixture.h"

using namespace engine;
using hexma::test::EngineTest;

namespace {

// Fixes the conventions that poses depend on: which way each Euler angle turns, how a child's
// world pose follows from its parent, and which writes count as a change. The maths tests use
// plain values, while the fixture tests build small hierarchies and compare poses, pose versions
// and pose channels before and after a write. Two more tests check that random draws repeat with
// their seed and that sound variants do not disturb them. expectNear compares each component
// within a tolerance, because rotations rarely land on exact floats.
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
    // Two axes are needed to fix a rotation, since a turn about one axis leaves that axis alone. A
    // roll of 90 keeps forward at (0, 0, 1) and shows only in up, which goes to (-1, 0, 0).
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
        // The rotations are compared, not the numbers, because several triples mean the same turn:
        // a yaw of -90 may just as well come back as 270.
        EXPECT_LT(angleBetween(q, Quat::euler(q.eulerAngles())), 0.01f);
    }
    // Turns from +x towards +z by at most 30 degrees. With 0 as the last argument the length must
    // stay 2, although the target is 5 long.
    Vec3 v = rotateTowards({2, 0, 0}, {0, 0, 5}, 30 * kDegToRad, 0);
    EXPECT_NEAR(v.length(), 2.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(v, {1, 0, 0}), 30.0f, 1e-3f);
    // A zero vector has no direction. The angle is defined as 0 here, where dividing by the length
    // would give NaN.
    EXPECT_EQ(angleBetween({0, 0, 0}, {1, 0, 0}), 0.0f);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, ChildPoseFollowsParentAndReparentingKeepsWorldPose) {
    auto& parent = make("Door");
    auto& child = make("Handle", &parent);
    parent.setPosition({10, 0, 0});
    parent.setLocalEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 1});
    // A yaw of 90 turns the local offset (0, 0, 1) into (1, 0, 0), and adding the parent's (10, 0,
    // 0) gives (11, 0, 0).
    expectNear(child.position(), {11, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    // Versions are only compared for being different, so the test does not depend on how far one
    // write moves the number.
    uint32_t before = child.poseVersion();
    parent.translate({0, 1, 0});
    EXPECT_NE(child.poseVersion(), before) << "moving the parent moves the child";
    Vec3 world = child.position();
    child.setParent(nullptr);
    expectNear(child.position(), world);
    // Attaching with true must work out a new local pose. The world position (11, 1, 0) less the
    // parent's (10, 1, 0) is (1, 0, 0), and undoing the yaw of 90 gives (0, 0, 1) again.
    child.setParent(&parent, true);
    expectNear(child.position(), world);
    expectNear(child.localPosition(), {0, 0, 1});
}

TEST_F(TransformTest, RotateAboutOwnAxisAndLookAt) {
    auto& o = make("Crank");
    // The turn is -100 degrees about the object's own z axis. Angles are read back as positive
    // values, so the check expects 360 - 100 = 260.
    o.rotate(Vec3::forward(), -200.0f * 0.5f);
    expectNear(o.localEulerAngles(), {0, 0, 260});
    o.setRotation(Quat::identity());
    // The target lies straight behind the object, which calls for a half turn.
    o.lookAt({0, 0, -5});
    expectNear(o.forward(), {0, 0, -1});
}

// Writing the pose an object already has is a write of that object (its pose version, which an
// agent reads to leave the turning to a script, changes) but moves none of its children.
TEST_F(TransformTest, WritingThePoseAnObjectAlreadyHasMovesNoneOfItsChildren) {
    SceneObject& o = eng.createObject("Turner");
    SceneObject& child = eng.createObject("Hand", &o);
    o.setPosition({1, 2, 3});
    o.setEulerAngles({0, 30, 0});
    struct Row { const char* what; std::function<void()> write; bool moves; };
    const Row rows[] = {
        {"turning by 0 degrees", [&] { o.rotate(Vec3::up(), 0.0f, Space::World); }, false},
        {"the same position", [&] { o.setPosition({1, 2, 3}); }, false},
        {"the same scale", [&] { o.setLocalScale(Vec3::one()); }, false},
        {"turning by 1 degree", [&] { o.rotate(Vec3::up(), 1.0f, Space::World); }, true},
        {"a position 1 mm away", [&] { o.setPosition({1, 2, 3.001f}); }, true},
        {"zero for a position", [&] { o.setLocalPosition({0, 0, 0}); }, true},
        {"minus zero for zero", [&] { o.setLocalPosition({-0.0f, 0, 0}); }, true},
    };
    // The rows share one object and each starts from the pose the row before left, so their order
    // matters. Minus zero comes right after zero: the two are equal under ==, yet the row expects
    // the write to count as a move.
    for (const Row& r : rows) {
        const uint32_t mine = o.poseVersion(), theirs = child.poseVersion();
        const Vec3 at = child.position();
        r.write();
        EXPECT_NE(o.poseVersion(), mine) << r.what;
        EXPECT_EQ(child.poseVersion() != theirs, r.moves) << r.what;
        // For a write that moves nothing, the child's position must be exactly the same, with no
        // tolerance for rounding.
        if (!r.moves) {
            EXPECT_EQ(child.position(), at) << r.what;
        }
    }
}

// A pose channel lists each watched object whose world pose or layer changed since the last
// read, once, in the order of the first change; moving a parent moves its watched children.
TEST_F(TransformTest, APoseChannelListsTheWatchedObjectsThatMovedOrChangedLayerOnce) {
    const int ch = eng.addPoseChannel();
    ASSERT_GE(ch, 0);
    SceneObject& parent = eng.createObject("Parent");
    SceneObject& child = eng.createObject("Child", &parent);
    SceneObject& other = eng.createObject("Other");
    SceneObject& unwatched = eng.createObject("Unwatched");
    for (SceneObject* o : {&parent, &child, &other}) o->watchPose(ch, true);
    std::vector<SceneObject*> changed;
    // This first read drops whatever creating the objects and starting to watch them may have
    // listed, so the steps begin with an empty channel.
    eng.takePoseChanges(ch, changed);
    struct Step { const char* what; std::function<void()> change; std::vector<const char*> listed; };
    const Step steps[] = {
        {"nothing", [] {}, {}},
        {"the other twice, then the parent",
         [&] {
             // Two writes to one object must give a single entry, placed by the first of them. The
             // child was never written itself and is listed after the parent that moved it.
             other.setPosition({1, 0, 0});
             other.setEulerAngles({0, 30, 0});
             parent.setPosition({0, 2, 0});
         },
         {"Other", "Parent", "Child"}},
        {"an unwatched object", [&] { unwatched.setPosition({5, 0, 0}); }, {}},
        {"the child's layer", [&] { child.setLayer(3); }, {"Child"}},
        {"the same layer again", [&] { child.setLayer(3); }, {}},
        {"the child after it stopped being watched",
         [&] {
             child.watchPose(ch, false);
             child.setPosition({0, 1, 0});
         },
         {}},
    };
    for (const Step& s : steps) {
        s.change();
        // Taking the changes empties the channel and replaces the old contents of the vector, so
        // each step sees only its own entries.
        eng.takePoseChanges(ch, changed);
        std::vector<std::string> names;
        for (SceneObject* o : changed) names.push_back(o->name());
        EXPECT_EQ(names, std::vector<std::string>(s.listed.begin(), s.listed.end())) << s.what;
    }
    // A destroyed object leaves the list before it is freed.
    other.setPosition({2, 0, 0});
    // The object has an entry waiting at this moment. Entries are handed out as raw pointers, so
    // one left behind after the object is freed would dangle.
    eng.destroy(&other);
    eng.frame(1.0 / 60.0);
    eng.takePoseChanges(ch, changed);
    EXPECT_TRUE(changed.empty());
}

TEST(RandomTest, IntegerRangeIncludesBothEndsAndSeedsRepeat) {
    Random::seed(42);
    // Slot 0 stays unused so that a drawn value can serve directly as its index.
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
    // Seeding again restarts the sequence, so the draws must be made in the same order as before:
    // the integer first, then the float.
    Random::seed(7);
    EXPECT_EQ(Random::range(1, 32), a);
    EXPECT_EQ(Random::range(0.0f, 100.0f), f);
    for (int i = 0; i < 100; ++i) EXPECT_LE(Random::insideUnitSphere().sqrLength(), 1.0f);
}

TEST(RandomTest, SoundVariantsComeFromTheirOwnStreamAndRepeatWithTheSeed) {
    // Makes the same 50 game draws with or without a variant drawn before each. If both came from
    // one stream, the extra draws would shift the game's numbers.
    auto gameDraws = [](bool withVariants, std::vector<int>* variants) {
        Random::seed(11);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            if (withVariants) {
                int v = Random::variant(4);
                EXPECT_GE(v, 0);
                EXPECT_LT(v, 4);
                if (variants) variants->push_back(v);
            }
            out.push_back(Random::range(0, 1000));
        }
        return out;
    };
    std::vector<int> first, second;
    EXPECT_EQ(gameDraws(false, nullptr), gameDraws(true, &first));  // footsteps change nothing else
    // Seeding must restart the variant stream too, or this second run would carry on where the
    // first one stopped.
    gameDraws(true, &second);
    EXPECT_EQ(first, second);
    // A count of zero or less still gives 0, which is no valid index into an empty list, so a
    // caller has to check for that itself.
    EXPECT_EQ(Random::variant(0), 0);
    EXPECT_EQ(Random::variant(-3), 0);
    EXPECT_EQ(Random::variant(1), 0);
}

}  // namespace
