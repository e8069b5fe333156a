// Obstacles on the two-storey test house: steering round non-carving boxes along their real
// footprint, and when carving obstacles cut the mesh again after they move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavFixture.h"

namespace hexma::test {
namespace {

using engine::NavAgent;
using engine::NavObstacle;
using engine::Vec3;

// A box obstacle standing on the ground floor, turned by `yaw` degrees.
NavObstacle& boxObstacle(engine::Engine& e, Vec3 at, Vec3 size, float yaw, bool carve = false) {
    engine::SceneObject& o = e.createObject("Obstacle");
    o.setPosition(at + Vec3{0, size.y / 2, 0});
    o.setEulerAngles({0, yaw, 0});
    auto* obs = o.addComponent<NavObstacle>();
    obs->size = size;
    obs->carve = carve;
    return *obs;
}

// Flat distance from p to the box's footprint (0 inside it).
float footprintDistance(const NavObstacle& obs, Vec3 p) {
    const engine::SceneObject& o = obs.object();
    const Vec3 local = engine::Quat::euler(0, -o.eulerAngles().y, 0) * (p - o.position());
    const float dx = std::max(std::fabs(local.x) - obs.size.x / 2, 0.0f);
    const float dz = std::max(std::fabs(local.z) - obs.size.z / 2, 0.0f);
    return std::sqrt(dx * dx + dz * dz);
}

struct Walk {
    bool arrived = false;
    float seconds = 0;
    float closest = 1e9f;       // nearest flat approach to the obstacle's footprint
    float maxOffLine = 0;       // farthest flat distance from the straight line from start to goal
};

class NavObstacleTest : public NavTest {
protected:
    // Walks a fresh agent from `from` to `to` (at most 12 s), watching it against `obs`.
    Walk walk(const NavObstacle& obs, Vec3 from, Vec3 to) {
        NavAgent& a = NavHouse::agent(eng, "Walker", from);
        a.stoppingDistance = 0.3f;
        a.setDestination(to);
        const Vec3 dir = (to - from).normalized();
        Walk w;
        for (int i = 0; i < 60 * 12 && !w.arrived; ++i) {
            frames(1);
            const Vec3 p = a.object().position();
            w.closest = std::min(w.closest, footprintDistance(obs, p));
            const Vec3 off = (p - from) - dir * engine::dot(p - from, dir);
            w.maxOffLine = std::max(w.maxOffLine, engine::Vec2(off.x, off.z).length());
            w.arrived = arrived(a);
            w.seconds = static_cast<float>(i + 1) / 60.0f;
        }
        eng.destroy(&a.object());
        frames(1);
        return w;
    }
};

TEST_F(NavObstacleTest, AgentsKeepOutOfTheRealFootprintOfANonCarvingBoxOnTheirWay) {
    // The straight way from west to east along z = -3 runs into each box; there is room round it.
    struct Case { const char* what; Vec3 at, size; float yaw; };
    const Case cases[] = {
        {"door leaf across the way near its end", {0, 0, -2.5f}, {0.1f, 2, 1.6f}, 0},
        {"door leaf turned 45 degrees", {0, 0, -2.6f}, {0.1f, 2, 1.6f}, 45},
        {"wall-like box along the way, too close", {0, 0, -2.75f}, {3.0f, 2, 0.2f}, 0},
        {"wall-like box across the way, reaching over the mesh edge", {0, 0, -1.8f}, {0.2f, 2, 3.0f}, 0},
        {"square crate on the way", {0, 0, -3}, {1.0f, 1, 1.0f}, 0},
    };
    const Vec3 from{-4, 0, -3}, to{4, 0, -3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavObstacle& obs = boxObstacle(eng, c.at, c.size, c.yaw);
        frames(1);
        const Walk w = walk(obs, from, to);
        EXPECT_TRUE(w.arrived) << "still reaches its goal";
        EXPECT_GE(w.closest, 0.3f - 0.05f) << "kept its 0.3 m radius out of the box";
        eng.destroy(&obs.object());
        frames(1);
    }
}

TEST_F(NavObstacleTest, AThinBoxDoesNotHoldTheAgentFartherOffThanItsFootprint) {
    // Each straight way passes 0.6 m from the leaf's long side: inside the circle round the
    // leaf's half-diagonal (0.8 m) but well clear of the leaf itself.
    struct Case { const char* what; Vec3 size; float yaw; };
    const Case cases[] = {
        {"leaf lying along the way", {1.6f, 2, 0.1f}, 0},
        {"leaf turned onto the way", {0.1f, 2, 1.6f}, 90},
    };
    const Vec3 from{-4, 0, -2.4f}, to{4, 0, -2.4f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavObstacle& obs = boxObstacle(eng, {0, 0, -3}, c.size, c.yaw);
        frames(1);
        const Walk w = walk(obs, from, to);
        EXPECT_TRUE(w.arrived);
        EXPECT_LT(w.maxOffLine, 0.05f) << "walks its straight line";
        EXPECT_LT(w.seconds, 7.7f / 3.5f + 0.5f) << "no detour";
        eng.destroy(&obs.object());
        frames(1);
    }

    // A closed leaf in the door gap: an agent sent through walks up to it and is held there.
    NavObstacle& leaf = boxObstacle(eng, NavHouse::kDoor, {1.6f, 2, 0.1f}, 0);
    frames(1);
    const Walk w = walk(leaf, NavHouse::kSouth, NavHouse::kNorth);
    EXPECT_FALSE(w.arrived);
    EXPECT_GE(w.closest, 0.3f - 0.05f);
    EXPECT_LT(w.closest, 0.3f + 0.2f) << "came up to the leaf";
}

TEST_F(NavObstacleTest, ACarvingObstacleIsCutAgainOnlyPastItsThresholdsAndByDefaultOnceItStands) {
    // Is the mesh cut at p? (The obstacle is a 1 m crate; the points are its possible centres.)
    const auto cutAt = [&](Vec3 p) { Vec3 out; return !nav.samplePosition(p, 0.3f, out); };
    const Vec3 first{2, 0, -3}, second{-2, 0, -3};
    struct Case { bool onlyStationary; };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(testing::Message() << "carveOnlyStationary " << c.onlyStationary);
        NavObstacle& obs = boxObstacle(eng, first, {1, 1, 1}, 0, true);
        obs.carveOnlyStationary = c.onlyStationary;
        engine::SceneObject& crate = obs.object();
        frames(1);
        ASSERT_TRUE(cutAt(first)) << "a new obstacle is cut at once";
        engine::NavStats st = nav.stats();

        // Moves and turns within the thresholds (0.1 m, 5 degrees) keep the cut.
        crate.setPosition(crate.position() + Vec3{0.08f, 0, 0});
        frames(2);
        crate.setEulerAngles({0, 4, 0});
        frames(40);
        EXPECT_EQ(nav.stats().carveRequests, st.carveRequests);
        EXPECT_EQ(nav.stats().tilesRebuilt, st.tilesRebuilt);
        EXPECT_EQ(nav.stats().standIns, 0) << "the cut covers it";

        // A big move over ten frames, then it stands.
        const Vec3 start = crate.position(), step = (second + Vec3{0, 0.5f, 0} - start) * 0.1f;
        for (int i = 0; i < 10; ++i) {
            crate.setPosition(crate.position() + step);
            frames(1);
        }
        if (c.onlyStationary) {
            frames(25);  // stood still for 25 of the 30 frames it needs
            EXPECT_EQ(nav.stats().carveRequests, st.carveRequests) << "not cut again while it moves";
            EXPECT_EQ(nav.stats().tilesRebuilt, st.tilesRebuilt);
            EXPECT_TRUE(cutAt(first)) << "the old cut stays";
            EXPECT_FALSE(cutAt(second));
            EXPECT_GT(nav.stats().standIns, 0) << "agents steer round where it is";
            frames(6);
        } else {
            EXPECT_EQ(nav.stats().carveRequests, st.carveRequests + 2 * 10) << "cut again every step";
        }
        EXPECT_GT(nav.stats().tilesRebuilt, st.tilesRebuilt);
        EXPECT_FALSE(cutAt(first));
        EXPECT_TRUE(cutAt(second));
        EXPECT_EQ(nav.stats().standIns, 0);

        // A turn past the threshold cuts again too (when it stands, by default).
        st = nav.stats();
        crate.setEulerAngles({0, 30, 0});
        frames(1);
        EXPECT_EQ(nav.stats().carveRequests, st.carveRequests + (c.onlyStationary ? 0 : 2));
        frames(31);
        EXPECT_EQ(nav.stats().carveRequests, st.carveRequests + 2);

        // Carving off lifts the cut on the next update, moving or not.
        crate.setPosition(crate.position() + Vec3{0, 0, 0.5f});
        obs.carve = false;
        frames(1);
        EXPECT_FALSE(cutAt(second));
        EXPECT_EQ(nav.stats().carveRequests, st.carveRequests + 3);
        eng.destroy(&crate);
        frames(1);
    }
}

TEST_F(NavObstacleTest, ACarvingBoxCutsItsTurnedFootprintGrownByTheAgentRadius) {
    // A 0.4 x 3 m box; the mesh is baked for agents of radius 0.3 m.
    const Vec3 at{2, 0, -3};
    struct Case { float yaw; bool mirrorDiffers; };
    for (const Case c : {Case{0, false}, Case{30, true}, Case{-60, true}, Case{90, false}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        NavObstacle& obs = boxObstacle(eng, at, {0.4f, 2, 3}, c.yaw, true);
        const engine::SceneObject& box = obs.object();
        frames(1);
        Vec3 out;
        for (const float along : {-1.2f, 1.2f}) {
            EXPECT_FALSE(nav.samplePosition(box.transformPoint({0, -1, along}), 0.2f, out)) << "on the box";
            // Where the point would be if the box were turned the other way.
            const Vec3 mirrored = at + engine::Quat::euler(0, -c.yaw, 0) * Vec3{0, 0, along};
            if (c.mirrorDiffers) {
                EXPECT_TRUE(nav.samplePosition(mirrored, 0.2f, out)) << "mirrored";
            }
        }
        // 0.1 m out from its long side an agent's body would overlap the box; 0.6 m out it would not.
        EXPECT_FALSE(nav.samplePosition(box.transformPoint({0.3f, -0.9f, 0}), 0.05f, out)) << "within a radius";
        EXPECT_TRUE(nav.samplePosition(box.transformPoint({0.8f, -0.9f, 0}), 0.1f, out)) << "beyond it";
        eng.destroy(&obs.object());
        frames(1);
    }
}

}  // namespace
}  // namespace hexma::test
