// Bake, paths, sampling, obstacles and the bake cache on the two-storey test house.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavFixture.h"

namespace hexma::test {
namespace {

using engine::NavPathStatus;
using engine::Vec3;

TEST_F(NavTest, BakesOneLayerPerStoreyAndFindsThePathThroughTheDoorAndUpTheStairs) {
    const engine::NavBakeInfo& info = nav.lastBake();
    EXPECT_EQ(info.tiles, 16);              // 12 m at 32 cells of 0.1 m: 4 x 4 tiles
    EXPECT_GT(info.layers, info.tiles);     // tiles under the upper floor hold two storeys
    EXPECT_GT(info.polygons, 0);

    const engine::NavPath p = nav.findPath(NavHouse::kSouth, NavHouse::kUpper);
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    EXPECT_NEAR(p.corners.back().y, 3.0f, 0.25f);
    // True if at least one corner of the path meets the condition. Corners mark the bends, so each
    // check below names a place where the path has to turn.
    const auto through = [&](auto pred) { return std::any_of(p.corners.begin(), p.corners.end(), pred); };
    EXPECT_TRUE(through([](Vec3 c) { return std::abs(c.x) < 0.7f && std::abs(c.z) < 0.6f; })) << "door gap";
    EXPECT_TRUE(through([](Vec3 c) { return c.x > 4.0f && c.y < 0.5f; })) << "foot of the stairs";
    EXPECT_TRUE(through([](Vec3 c) { return c.x > 4.0f && c.y > 2.5f; })) << "head of the stairs";
    // The straight line between the two points is only about 8 m. A length over 20 m shows that
    // the path really goes round by the stairs.
    EXPECT_GT(p.length, 20.0f);

    EXPECT_EQ(nav.findPath(NavHouse::kSouth, {0, 0, 50}).status, NavPathStatus::Invalid);
}

TEST_F(NavTest, SamplesTheNearestWalkablePointWithinADistance) {
    struct Case { const char* what; Vec3 from; float within; bool found; Vec3 expect; float tol; };
    // In the wall row, the wall's face is at z = -0.1 and the mesh stops one agent radius before
    // it, at -0.4. The point is about 1.06 m from there, within the 1.5 m allowed. In the edge
    // row, the mesh ends near z = -5.7, which is 1.8 m from -7.5 and so out of reach of 1 m.
    const Case cases[] = {
        {"on the floor", {2, 0, -3}, 0.5f, true, {2, 0, -3}, 0.15f},  // the mesh lies a voxel up
        {"inside a wall", {-3, 1, -0.05f}, 1.5f, true, {-3, 0, -0.4f}, 0.15f},
        {"just under the upper floor", {-3, 2.7f, 3}, 1.0f, true, {-3, 3, 3}, 0.15f},
        {"beyond the edge by more than the distance", {0, 0, -7.5f}, 1.0f, false, {}, 0},
        {"far outside the house", {20, 0, 20}, 2.0f, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts far from each expected point, so a call that returns true without writing a
        // result fails the checks below.
        Vec3 out{99, 99, 99};
        ASSERT_EQ(nav.samplePosition(c.from, c.within, out), c.found);
        if (!c.found) continue;
        EXPECT_LE(engine::distance(out, c.from), c.within);
        EXPECT_NEAR(out.x, c.expect.x, c.tol);
        EXPECT_NEAR(out.y, c.expect.y, c.tol);
        EXPECT_NEAR(out.z, c.expect.z, c.tol);
    }
}

TEST_F(NavTest, RandomPointsLieOnTheMeshOfBothStoreys) {
    int upper = 0, ground = 0;
    for (int i = 0; i < 300; ++i) {
        Vec3 p, back;
        ASSERT_TRUE(nav.randomPoint(p));
        // Sampling the point again within just 5 cm shows that it lies on the mesh and not merely
        // near it.
        ASSERT_TRUE(nav.samplePosition(p, 0.05f, back)) << p.x << " " << p.y << " " << p.z;
        if (p.y > 2.5f) ++upper;
        if (p.y < 0.5f) ++ground;
    }
    // Each storey needs more than a tenth of the 300 points. That leaves wide room for chance but
    // fails if one storey is hardly picked.
    EXPECT_GT(upper, 30);
    EXPECT_GT(ground, 30);
    for (int i = 0; i < 50; ++i) {
        Vec3 p;
        ASSERT_TRUE(nav.randomPointAround(NavHouse::kSouth, 1.0f, p));
        EXPECT_LE(flatDistance(p, NavHouse::kSouth), 1.0f);
        EXPECT_NEAR(p.y, 0.0f, 0.2f);
    }
}

TEST_F(NavTest, CarvingTheDoorGapCutsOffTheFarSideAndUncarvingRestoresIt) {
    engine::SceneObject& door = make("Door");
    door.setPosition({0, 1, 0});
    auto* obs = door.addComponent<engine::NavObstacle>();
    // Reaches 0.1 m into the wall on either side of the gap and is deeper than the 0.2 m wall, so
    // no slit is left to walk through.
    obs->size = {NavHouse::kDoorWidth + 0.2f, 2, 0.4f};

    EXPECT_EQ(nav.findPath(NavHouse::kSouth, NavHouse::kUpper).status, NavPathStatus::Complete) << "not carving";
    // Each way of lifting the cut must restore the path.
    struct Lift { const char* what; void (*undo)(engine::SceneObject&, engine::NavObstacle&);
                  void (*redo)(engine::SceneObject&, engine::NavObstacle&); };
    const Lift lifts[] = {
        {"carve off", [](auto&, auto& o) { o.carve = false; }, [](auto&, auto& o) { o.carve = true; }},
        {"object inactive", [](auto& d, auto&) { d.setActive(false); }, [](auto& d, auto&) { d.setActive(true); }},
        {"obstacle disabled", [](auto&, auto& o) { o.setEnabled(false); }, [](auto&, auto& o) { o.setEnabled(true); }},
    };
    obs->carve = true;
    for (const Lift& l : lifts) {
        SCOPED_TRACE(l.what);
        // Partial, not Invalid: the goal is on the mesh but cannot be reached. As this runs at the
        // top of each pass, it also checks that the previous row's redo has cut the mesh again.
        EXPECT_EQ(nav.findPath(NavHouse::kSouth, NavHouse::kUpper).status, NavPathStatus::Partial);
        EXPECT_EQ(nav.findPath(NavHouse::kSouth, NavHouse::kNorth).status, NavPathStatus::Partial);
        l.undo(door, *obs);
        // No frame runs between the change and this query, so findPath has to take the obstacle's
        // new state into account by itself.
        EXPECT_EQ(nav.findPath(NavHouse::kSouth, NavHouse::kUpper).status, NavPathStatus::Complete);
        l.redo(door, *obs);
    }

    // An agent sent through the carved door gets a partial path and stays in the south room;
    // once the door stops carving it walks through.
    engine::NavAgent& a = NavHouse::agent(eng, "Walker", NavHouse::kSouth);
    a.stoppingDistance = 0.3f;
    a.setDestination(NavHouse::kNorth);
    // Long enough to have got there through an open door: the straight line is 7.6 m, about 2.2 s
    // at 3.5 m/s.
    runFor(4.0);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_LT(a.object().position().z, 0.0f);
    obs->carve = false;
    // Ending the carving reopens the mesh, but the obstacle would still be steered around. Making
    // the object inactive takes that away too.
    door.setActive(false);
    // The destination isn't set again, so the agent has to notice by itself that its partial path
    // can now be completed.
    EXPECT_GT(runUntilArrived(a, 10.0), 0.0);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    EXPECT_LT(flatDistance(a.object().position(), NavHouse::kNorth), 0.35f);
}

TEST_F(NavTest, NonCarvingObstacleIsSteeredAroundWithoutCuttingTheMesh) {
    const Vec3 from{-4, 0, -3}, to{4, 0, -3}, post{0, 0, -3};
    engine::SceneObject& pillar = make("Pillar");
    pillar.setPosition(post + Vec3{0, 1, 0});
    auto* obs = pillar.addComponent<engine::NavObstacle>();
    obs->shape = "cylinder";
    obs->radius = 0.5f;

    // Two corners are just the start and the end: the path runs straight through the pillar, and
    // avoiding it is left to the steering.
    EXPECT_EQ(nav.findPath(from, to).corners.size(), 2u) << "the mesh is not cut";
    engine::NavAgent& a = NavHouse::agent(eng, "Walker", from);
    a.setDestination(to);
    float closest = 1e9f;
    for (int i = 0; i < 600 && !arrived(a); ++i) {
        frames(1);
        closest = std::min(closest, flatDistance(a.object().position(), post));
    }
    EXPECT_TRUE(arrived(a));
    // The two radii add up to 0.5 + 0.3 = 0.8 m. The bound of 0.6 m allows for some overlap while
    // passing.
    EXPECT_GT(closest, 0.6f);  // would be ~0 walking straight through the pillar
}

// ---------- bake cache ----------

struct CacheRun {
    bool fromCache;
    int polygons;
    float length;
    std::string file;
};

// Makes a new engine for each call, so the files in dir are all that one bake can pass on to the
// next. The folder is set before the house is built and baked. If the bake fails, polygons is 0,
// which the caller can test.
CacheRun bakeIn(const std::string& dir, float shift = 0.0f) {
    engine::Engine e;
    auto& nav = engine::Navigation::of(e);
    nav.setCacheDir(dir);
    NavHouse::build(e, shift);
    if (!nav.ready()) return {false, 0, 0, {}};
    const auto& info = nav.lastBake();
    return {info.fromCache, info.polygons, nav.findPath(NavHouse::kSouth, NavHouse::kUpper).length, info.cacheFile};
}

TEST(NavCache, SecondStartReadsTheCacheAndAChangedOrBrokenCacheIsRebaked) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("hexma-nav-cache-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would make the first bake read from
    // the cache.
    fs::remove_all(dir);

    const CacheRun first = bakeIn(dir.string());
    ASSERT_GT(first.polygons, 0);
    EXPECT_FALSE(first.fromCache);
    EXPECT_TRUE(fs::exists(first.file));

    const CacheRun second = bakeIn(dir.string());
    EXPECT_TRUE(second.fromCache);
    // Equal polygon counts and path lengths show that the mesh read back matches the one that was
    // baked.
    EXPECT_EQ(second.polygons, first.polygons);
    EXPECT_FLOAT_EQ(second.length, first.length);

    // Moved stairs are a different input: the old bake is not used.
    const CacheRun moved = bakeIn(dir.string(), -0.5f);
    EXPECT_FALSE(moved.fromCache);
    // The file name depends on the input, so the moved house doesn't overwrite the first file,
    // which the steps below go on to damage.
    EXPECT_NE(moved.file, first.file);

    // Unreadable files are ignored and replaced.
    const auto size = fs::file_size(first.file);
    // The second text has exactly the size of the real file, so checking the size alone would not
    // reveal it. The last one leaves an empty file.
    const std::string broken[] = {"garbage", std::string(static_cast<size_t>(size), '\x7f'), ""};
    for (const std::string& bytes : broken) {
        std::ofstream(first.file, std::ios::binary | std::ios::trunc) << bytes;
        const CacheRun again = bakeIn(dir.string());
        EXPECT_FALSE(again.fromCache);
        EXPECT_EQ(again.polygons, first.polygons);
        // A second run reads from the cache again, which shows that the bake just before replaced
        // the damaged file.
        EXPECT_TRUE(bakeIn(dir.string()).fromCache) << "rewritten";
    }
    // A truncated file (right magic, cut short) likewise.
    fs::resize_file(first.file, size / 2);
    EXPECT_FALSE(bakeIn(dir.string()).fromCache);

    // A cache folder that cannot be made still bakes.
    const fs::path blocked = dir / "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    LogCapture log;
    // "sub" would have to be made inside a plain file, which fails on any user account. The mesh
    // must still be baked in memory, and the failure must show up in the log.
    const CacheRun noCache = bakeIn((blocked / "sub").string());
    EXPECT_FALSE(noCache.fromCache);
    EXPECT_EQ(noCache.polygons, first.polygons);
    EXPECT_TRUE(log.contains("cannot write cache"));
    fs::remove_all(dir);
}

TEST(NavCache, ANewBakeKeepsOnlyTheNewestCacheFilesAndLeavesOtherFilesAlone) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("hexma-nav-prune-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto now = fs::file_time_type::clock::now();
    const auto hoursAgo = [&](int h) { return now - std::chrono::hours(h); };
    // Twelve older bakes, one hour apart (old[0] the newest), and files that are not bakes.
    std::vector<fs::path> old;
    for (int i = 0; i < 12; ++i) {
        char name[32];
        // Pads the number to 16 hex digits, so i = 0 gives "navmesh-000000000000a000.bin". That is
        // 8 + 16 + 4 = 28 characters, which fits into name with its end mark.
        std::snprintf(name, sizeof name, "navmesh-%016x.bin", 0xa000 + i);
        old.push_back(dir / name);
        std::ofstream(old.back()) << "an old bake";
        fs::last_write_time(old.back(), hoursAgo(i + 1));
    }
    // The last two come close to the name of a bake: one has too few digits, the other has text
    // after ".bin". All three get a time older than the old bakes, so pruning by age alone would
    // delete them first.
    const fs::path others[] = {dir / "notes.txt", dir / "navmesh-cafe.bin", dir / "navmesh-000000000000a0ff.bin.tmp7"};
    for (const fs::path& p : others) {
        std::ofstream(p) << "not a bake";
        fs::last_write_time(p, hoursAgo(100));
    }
    const auto bakes = [&] {
        return std::count_if(fs::directory_iterator(dir), fs::directory_iterator(), [](const fs::directory_entry& e) {
            const std::string n = e.path().filename().string();
            // rfind with start 0 tests for the prefix, and position 24 is where ".bin" begins
            // after 8 + 16 characters. The folder is read anew on each call.
            return n.size() == 28 && n.rfind("navmesh-", 0) == 0 && n.substr(24) == ".bin";
        });
    };

    const CacheRun fresh = bakeIn(dir.string());
    ASSERT_FALSE(fresh.fromCache);
    EXPECT_TRUE(fs::exists(fresh.file));
    EXPECT_EQ(bakes(), 8) << "the new bake and the seven newest old ones";
    // Eight files may stay and the new bake takes one place, so old[0] to old[6] remain and the
    // five older ones go.
    for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(fs::exists(old[i]), i < 7) << old[i];
    for (const fs::path& p : others) EXPECT_TRUE(fs::exists(p)) << p;

    // Reading a bake counts as using it: an old but used bake outlives newer unused ones.
    fs::last_write_time(fresh.file, hoursAgo(50));
    EXPECT_TRUE(bakeIn(dir.string()).fromCache);
    // The shifted stairs force a real bake, and with it a pruning. Nine files are then present, so
    // one has to go.
    const CacheRun other = bakeIn(dir.string(), 0.25f);
    ASSERT_FALSE(other.fromCache);
    EXPECT_EQ(bakes(), 8);
    EXPECT_TRUE(fs::exists(fresh.file));
    EXPECT_TRUE(fs::exists(other.file));
    EXPECT_FALSE(fs::exists(old[6])) << "the oldest left goes";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hexma::test
