// The shipped house, loaded as the game loads it: the Hexma's start points, the player's spawn and
// every patrol waypoint lie on the baked navigation mesh, and her patrol can reach every waypoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#ifdef HEXMA_WITH_NAV  // builds without the navigation module have no mesh to test
#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/SceneFile.h"
#include "engine/nav/Navigation.h"

namespace {

using engine::Vec3;

class HouseNav : public ::testing::Test {
protected:
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.assetsDir = engine::io::findAssetsDir(nullptr);
        return c;
    }
    engine::Engine eng{config()};

    void SetUp() override {
        hexma::registerEngineComponents();
        hexma::registerGameBehaviours();
        hexma::installEngineLoaders(eng);
        ASSERT_TRUE(eng.loadSceneNow("Scene"));
        ASSERT_TRUE(engine::Navigation::of(eng).ready());
    }
    engine::Navigation& nav() { return engine::Navigation::of(eng); }
    // The object's one copy in the scene.
    engine::SceneObject* only(const std::string& name) {
        auto all = eng.findAll(name);
        EXPECT_EQ(all.size(), 1u) << name;
        return all.empty() ? nullptr : all.front();
    }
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

}  // namespace
#endif
