// The shipped house, loaded as the game loads it: the Hexma's start points, the player's spawn and
// every patrol waypoint lie on the baked navigation mesh, her patrol can reach every waypoint, and
// her paths go round open door leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#ifdef HEXMA_WITH_NAV  // builds without the navigation module have no mesh to test
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "tests/app/HouseScene.h"

namespace {

using engine::Vec3;

class HouseNav : public hexma::test::HouseScene {
protected:
    void SetUp() override {
        HouseScene::SetUp();
        ASSERT_TRUE(engine::Navigation::of(eng).ready());
    }
    engine::Navigation& nav() { return engine::Navigation::of(eng); }
};

// Points the game places characters at: none may float off the mesh or stand inside a wall.
TEST_F(HouseNav, StartPointsSpawnAndWaypointsStandOnTheMesh) {
    std::vector<std::string> names = {"PlayerSpawn"};
    for (int i = 1; i <= 4; ++i) names.push_back("HexmaStartPos" + std::to_string(i));
    for (int i = 1; i <= 16; ++i) names.push_back("Nav" + std::to_string(i));
    for (auto& name : names) {
        engine::SceneObject* o = only(name);
        if (!o) continue;
        Vec3 p = o->position(), onMesh;
        ASSERT_TRUE(nav().samplePosition(p, 1.0f, onMesh)) << name << " is not within 1 unit of the mesh";
        // The walkable surface lies under the point (not beside it), at most a little below.
        EXPECT_LT(std::hypot(onMesh.x - p.x, onMesh.z - p.z), 0.2f) << name;
        EXPECT_LT(std::abs(onMesh.y - p.y), 0.6f) << name;
    }
}

// Her patrol starts at start point 1 (the cellar) and must visit every storey.
TEST_F(HouseNav, EveryWaypointIsReachableFromStartPointOne) {
    engine::SceneObject* start = only("HexmaStartPos1");
    ASSERT_NE(start, nullptr);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "Nav" + std::to_string(i);
        engine::SceneObject* wp = only(name);
        if (!wp) continue;
        engine::NavPath path = nav().findPath(start->position(), wp->position());
        EXPECT_EQ(path.status, engine::NavPathStatus::Complete) << name;
        ASSERT_FALSE(path.corners.empty()) << name;
        // Arrival counts within 5 units; a complete path must end well inside that.
        const Vec3 end = path.corners.back(), goal = wp->position();
        EXPECT_LT(std::hypot(end.x - goal.x, end.z - goal.z), 1.0f) << name;
        lowest = std::min(lowest, goal.y);
        highest = std::max(highest, goal.y);
    }
    // From the cellar (-7.5) up to the attic (15).
    EXPECT_LT(lowest, -5.0f);
    EXPECT_GT(highest, 12.0f);
}

// The spider cellar is hers to avoid: the ladder under the living-room hatch is no navigation
// input, so no path leads down there; the attic passage over the collapsing floor and past the
// planks still leads to the inner attic's door, which she cannot open: while it is shut, its cut
// keeps her out.
TEST_F(HouseNav, SpiderCellarAndTheShutInnerAtticStayOffHerMeshAndThePassageStaysOn) {
    engine::SceneObject* start = only("HexmaStartPos1");
    ASSERT_NE(start, nullptr);
    struct Case { const char* where; Vec3 goal; bool reachable; };
    const Case cases[] = {
        {"spider cellar, below the ladder", {9.0f, -16.0f, 2.1f}, false},
        {"spider cellar, coffin chamber", {17.0f, -16.0f, 5.0f}, false},
        {"the passage before the inner attic's door", {28.0f, 15.0f, 14.0f}, true},
        {"inner attic, behind its shut door", {35.0f, 15.0f, 14.0f}, false},
    };
    for (const Case& c : cases) {
        engine::NavPath path = nav().findPath(start->position(), c.goal);
        const bool arrives = path.status == engine::NavPathStatus::Complete && !path.corners.empty() &&
                             std::hypot(path.corners.back().x - c.goal.x, path.corners.back().z - c.goal.z) < 1.0f &&
                             std::abs(path.corners.back().y - c.goal.y) < 1.0f;
        EXPECT_EQ(arrives, c.reachable) << c.where;
    }
}

// With every door of the house shut, her patrol still reaches every waypoint, and every door on
// her way is one she opens (or rattles and opens): the doors she cannot open are cut out of her
// mesh, and no waypoint lies behind one.
TEST_F(HouseNav, WithEveryDoorShutEachWaypointIsReachedThroughDoorsSheOpens) {
    std::vector<engine::ClipPlayer*> opened;
    for (const char* door : {"doorVR", "doorKitchen", "doorPantry"}) {
        engine::SceneObject* d = only(door);
        ASSERT_NE(d, nullptr);
        auto* clips = d->getComponent<engine::ClipPlayer>();
        ASSERT_NE(clips, nullptr);
        clips->play("InnerdoorClose");
    }
    for (int i = 0; i < 90; ++i) eng.frame(1.0 / 60.0);  // settled shut, their cuts taken away
    ASSERT_EQ(only("doorVRLeaf")->tag(), "innerdoorClosed");
    engine::SceneObject* start = only("HexmaStartPos1");
    ASSERT_NE(start, nullptr);
    std::set<std::string> doorsMet;
    const auto opensIt = [](const std::string& tag) {
        return tag == "innerdoorClosed" || tag == "innerdoorLocked" || tag == "smalldoorClosed";
    };
    for (int i = 1; i <= 16; ++i) {
        const std::string name = "Nav" + std::to_string(i);
        SCOPED_TRACE(name);
        engine::SceneObject* wp = only(name);
        ASSERT_NE(wp, nullptr);
        engine::NavPath path = nav().findPath(start->position(), wp->position());
        ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
        ASSERT_FALSE(path.corners.empty());
        EXPECT_LT(std::hypot(path.corners.back().x - wp->position().x, path.corners.back().z - wp->position().z), 1.0f);
        // What her body meets along the way, at knee and head height: door leaves are named
        // "<door>Leaf" and carry their state in their tag.
        for (size_t k = 1; k < path.corners.size(); ++k)
            for (float h : {1.0f, 3.0f}) {
                Vec3 from = path.corners[k - 1] + Vec3{0, h, 0}, to = path.corners[k] + Vec3{0, h, 0};
                Vec3 dir = to - from;
                float len = dir.length();
                if (len < 1e-3f) continue;
                dir = dir * (1.0f / len);
                engine::RaycastHit hit;
                while (len > 0 && engine::Physics::raycast(from, dir, hit, len)) {
                    const std::string& n = hit.object->name();
                    if (n.size() > 4 && n.compare(n.size() - 4, 4, "Leaf") == 0) {
                        doorsMet.insert(n);
                        EXPECT_TRUE(opensIt(hit.object->tag())) << "her way leads through " << n << " (" << hit.object->tag() << ")";
                    }
                    from = hit.point + dir * 0.05f;
                    len -= hit.distance + 0.05f;
                }
            }
    }
    // Her ways lead through shut doors all over the house (the stair doors, bedrooms, sauna ...).
    EXPECT_GE(doorsMet.size(), 6u);
}

// An open door leaf stands out of the wall into the room. She must walk round its free end: the
// leaf is cut out of her mesh (a path between its two faces goes round it) and stands in her
// crowd as no disc, which would only make her creep against it with her path running through it.
TEST_F(HouseNav, PathsGoRoundOpenDoorLeavesAndTheLeavesStandInNoCrowd) {
    int leaves = 0, walkedRound = 0;
    eng.frame(1.0 / 60.0);  // the doors place their obstacles on their first frame
    for (const char* door : {"doorVR", "doorKitchen", "doorPantry"}) {  // the doors that stand open
        SCOPED_TRACE(door);
        engine::SceneObject* leaf = only(std::string(door) + "Leaf");
        ASSERT_NE(leaf, nullptr);
        ++leaves;
        // The leaf's footprint: its length along its local x, its thickness along z.
        const Vec3 c = leaf->position(), scale = leaf->lossyScale();
        const Vec3 u = leaf->rotation() * Vec3{1, 0, 0}, v = leaf->rotation() * Vec3{0, 0, 1};
        const auto inside = [&](Vec3 p) {
            const Vec3 d = p - c;
            return std::abs(engine::dot(d, u)) < scale.x / 2 && std::abs(engine::dot(d, v)) < scale.z / 2;
        };
        // Off each face at its middle, on the floor, just outside the cut (half a unit off the face).
        const Vec3 floor{c.x, c.y - scale.y / 2, c.z};
        Vec3 a, b;
        // A leaf opened into a corner has floor on one face only: nothing to walk round there.
        if (!nav().samplePosition(floor + v * 0.8f, 0.5f, a) || !nav().samplePosition(floor - v * 0.8f, 0.5f, b)) continue;
        ++walkedRound;
        engine::NavPath path = nav().findPath(a, b);
        ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
        EXPECT_GE(path.corners.size(), 3u) << "a straight path runs through the leaf";
        for (size_t i = 1; i < path.corners.size(); ++i)
            for (int k = 0; k <= 100; ++k) {
                const Vec3 p = engine::lerp(path.corners[i - 1], path.corners[i], static_cast<float>(k) / 100.0f);
                if (inside({p.x, c.y, p.z})) { ADD_FAILURE() << "the path crosses the leaf at " << p.x << ", " << p.z; break; }
            }
    }
    EXPECT_GT(walkedRound, leaves / 2) << "of " << leaves << " leaves";
    EXPECT_EQ(nav().stats().standIns, 0);
}

}  // namespace
#endif
