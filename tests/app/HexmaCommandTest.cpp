// The hexma command line: argument checking, headless runs, the trace and --set.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/io/SceneFile.h"
#include "tests/app/CommandRun.h"
#include "tests/support/Fixture.h"

namespace fs = std::filesystem;
using hexma::test::HexmaCommandTest;

namespace {

// Each refused line must yield no options and an error naming the option at fault. One accepted
// line at the end shows that the same parser still takes good input.
TEST(CommandLineParse, BadArgumentsAreRefusedWithAReason) {
    // `error` is a fragment to be found somewhere in the reason, so the rest of the wording can
    // change without touching the table.
    struct Case { std::vector<const char*> args; const char* error; };
    const Case cases[] = {
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seed", "x"}, "--seed"},
        {{"--set", "DiffData"}, "--set"},
        {{"--set", "DiffData=99999999999"}, "--set"},
        {{"--set", "=1"}, "--set"},
        {{"--scene", "../etc"}, "--scene"},
        {{"--bogus"}, "unknown option"},
        {{"--dump-scene"}, "--dump-scene"},
        {{"--dump-scene", "../Scene"}, "--dump-scene"},
        {{"--watch", "Player"}, "--watch needs PATH:Type.field"},
        {{"--watch", ":CharacterMover.height"}, "--watch needs PATH:Type.field"},
        {{"--watch", "Player:CharacterMover"}, "--watch needs PATH:Type.field"},
        {{"--watch", "Player:.height"}, "--watch needs PATH:Type.field"},
        {{"--watch", "Player:CharacterMover."}, "--watch needs PATH:Type.field"},
    };
    for (const Case& c : cases) {
        // The program name goes first, as in a real argv, so the arguments under test start at
        // index 1. No null pointer ends this array, so the parser has to rely on the count it is
        // given.
        std::vector<const char*> argv = {"hexma"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = hexma::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_FALSE(r.options) << c.args[0];
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    const char* good[] = {"hexma", "--headless", "--scene", "Scene", "--seconds", "2.5", "--set", "DiffData=3",
                          "--set", "fogOnExtreme=1", "--seed", "9"};
    // The 12 is the number of entries in `good`, the program name included. Change it along with
    // the array, or the last arguments go unparsed.
    auto r = hexma::parseCommandLine(12, good);
    // This has to be an ASSERT because the lines below dereference the options.
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->seconds, 2.5);
    EXPECT_EQ(r.options->seed, 9u);
    ASSERT_EQ(r.options->sets.size(), 2u);
    // Repeated --set options are collected in command-line order, so index 1 holds the second one,
    // with its text already turned into a 32-bit integer. That width is why 99999999999 is refused
    // above.
    EXPECT_EQ(r.options->sets[1], (std::pair<std::string, int32_t>{"fogOnExtreme", 1}));
}

// Help exits with 0 and writes to standard output. A bad argument exits with 2 and leaves one line
// on standard error.
TEST_F(HexmaCommandTest, HelpAndBadArgumentsExitCodes) {
    auto help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    auto bad = run("--seconds nope");
    EXPECT_EQ(bad.code, 2);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: the message must begin with "error: ".
    EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
}

TEST_F(HexmaCommandTest, HeadlessRunWritesOneTickPerGameSecondTheSettingsItWasGivenAndItsStatsOnce) {
    fs::path trace = dir / "t.jsonl", settings = dir / "settings.json";
    auto r = run("--headless --scene Scene --seconds 30 --trace '" + trace.string() + "' --settings '" +
                 settings.string() + "' --set DiffData=2 --stats");
    ASSERT_EQ(r.code, 0) << r.err;
    // --stats: one line at exit over all 1,800 frames; headless, nothing is drawn.
    const size_t stats = r.out.find("stats: frames=1800 fps=");
    // The frame count follows from the run length: 30 game seconds at 60 frames each make 1800.
    // Change --seconds and this text has to change too.
    ASSERT_NE(stats, std::string::npos) << r.out;
    // Starting one character past the first match skips that match, so a hit here would be a
    // second report.
    EXPECT_EQ(r.out.find("stats:", stats + 1), std::string::npos) << r.out;
    // The newline in the pattern pins the end of the number: without it, a triangle count such as
    // 0.5 would match as well.
    EXPECT_NE(r.out.find("draw_calls_per_frame=0.0 triangles_per_frame=0\n", stats), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("error:"), std::string::npos) << r.err;
    auto lines = traceLines(trace);
    int ticks = 0;
    bool loaded = false, wrote = false;
    for (auto& l : lines) {
        ASSERT_TRUE(l.contains("t") && l.contains("event"));
        if (l["event"] == "tick") {
            ++ticks;
            EXPECT_EQ(l["scene"], "Scene");
            // `ticks` has already been raised, so the first tick is expected at t = 1 and the
            // thirtieth at t = 30. The tolerance leaves room for floating-point rounding in the
            // clock.
            EXPECT_NEAR(l["t"].get<double>(), ticks, 1e-9);
        }
        // The flag latches: one matching line is enough, and later lines for another scene don't
        // clear it.
        if (l["event"] == "scene_loaded") loaded = loaded || l["scene"] == "Scene";
        if (l["event"] == "settings_write") wrote = wrote || (l["key"] == "DiffData" && l["value"] == 2);
    }
    EXPECT_EQ(ticks, 30);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(wrote);
    // The value given by --set has to reach the settings file as well as the trace.
    EXPECT_EQ(nlohmann::json::parse(slurp(settings))["DiffData"], 2);
}

TEST_F(HexmaCommandTest, SameSeedAndSettingsGiveTheSameTrace) {
    // Each run starts from the same (empty) settings: a game writes its rotations back. A first
    // run warms the navigation cache, which the trace reports, so both compared runs read it.
    ASSERT_EQ(run("--headless --scene Scene --seconds 1 --settings '" + (dir / "sw").string() + "'").code, 0);
    auto a = run("--headless --scene Scene --seconds 3 --seed 5 --settings '" + (dir / "sa").string() +
                 "' --trace '" + (dir / "a").string() + "'");
    auto b = run("--headless --scene Scene --seconds 3 --seed 5 --settings '" + (dir / "sb").string() +
                 "' --trace '" + (dir / "b").string() + "'");
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    // The traces are compared as whole texts, so a wall-clock time or an output path written into
    // them would make this fail.
    EXPECT_EQ(slurp(dir / "a"), slurp(dir / "b"));
}

TEST_F(HexmaCommandTest, SceneLoadReportsItsSizeAndWhetherTheNavMeshCameFromTheCache) {
    ::setenv("HEXMA_CACHE_DIR", (dir / "cache").c_str(), 1);
    // Runs the scene for one second and returns its scene_stats line, after checking that
    // scene_loaded comes directly behind it.
    auto statsOf = [&](const std::string& scene, const char* traceName) {
        auto r = run("--headless --scene " + scene + " --seconds 1 --settings '" + (dir / "s").string() + "' --trace '" +
                     (dir / traceName).string() + "'");
        EXPECT_EQ(r.code, 0) << r.err;
        auto lines = traceLines(dir / traceName);
        // Comparing i + 1 with the size keeps lines[i + 1] in range, and an empty trace skips the
        // loop. Writing size() - 1 instead would wrap around to a huge number when there are no
        // lines.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (lines[i]["event"] == "scene_stats") {
                EXPECT_EQ(lines[i + 1]["event"], "scene_loaded");
                return lines[i];
            }
        // ASSERT macros can't be used in a lambda that returns a value, so the failure is recorded
        // here and an empty object is returned.
        ADD_FAILURE() << "no scene_stats line for " << scene;
        return nlohmann::json::object();
    };
    // The order matters: the first run finds a fresh cache directory and has to build the mesh,
    // and the second reads what the first left there. Swapping them would swap the expected
    // nav_from_cache values.
    nlohmann::json cold = statsOf("Scene", "cold"), warm = statsOf("Scene", "warm"), menu = statsOf("Menu", "menu");
    ::unsetenv("HEXMA_CACHE_DIR");
    EXPECT_EQ(cold["scene"], "Scene");
    EXPECT_EQ(cold["nav_from_cache"], false);
    EXPECT_EQ(warm["nav_from_cache"], true);
    // The house is hundreds of objects with walls, floors and furniture that collide, on a mesh
    // of many polygons; the cached mesh is the same mesh.
    EXPECT_GT(cold["objects"].get<int>(), 300);
    EXPECT_GT(cold["colliders"].get<int>(), 100);
    EXPECT_LT(cold["triggers"].get<int>(), cold["colliders"].get<int>());
    EXPECT_GT(cold["nav_polygons"].get<int>(), 100);
    for (const char* f : {"objects", "colliders", "triggers", "nav_polygons"}) EXPECT_EQ(warm[f], cold[f]) << f;
    // The menu has no navigation geometry.
    EXPECT_EQ(menu["nav_polygons"], 0);
    EXPECT_LT(menu["objects"].get<int>(), cold["objects"].get<int>());
}

TEST_F(HexmaCommandTest, UnknownSceneIsABadArgumentInOneLine) {
    auto r = run("--headless --scene NoSuchScene --seconds 1 --settings '" + (dir / "s").string() + "'");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("error: --scene: no scene named 'NoSuchScene' (the scenes are: ", 0), 0u) << r.err;
    // The three names must stand side by side in this order, so a scene listed between them would
    // break the match.
    EXPECT_NE(r.err.find("Menu, Scene, Splash"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(HexmaCommandTest, CheckScenesPassesOnTheShippedScenes) {
    std::string assets = engine::io::findAssetsDir(nullptr);
    // The files are looked for separately, so a missing scene is reported by name here.
    for (const char* scene : {"Splash", "Menu", "Scene", "EndScene"})
        EXPECT_TRUE(fs::exists(assets + "/scenes/" + scene + ".json")) << scene;
    auto r = run("--check-scenes");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("0 problem(s)"), std::string::npos) << r.out;
}

// --dump-scene prints the house after its first frame: objects with their world positions and
// components, references as what they point at. --watch adds fields to every tick.
TEST_F(HexmaCommandTest, DumpSceneShowsTheHouseAndWatchAddsFieldsToEveryTick) {
    auto r = run("--dump-scene Scene --settings '" + (dir / "s.json").string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    // Standard output must be pure JSON, as parsing throws on any stray log line.
    const nlohmann::json dump = nlohmann::json::parse(r.out);
    EXPECT_EQ(dump["scene"], "Scene");
    // Finds an object by its full path. The result points into `dump`, or is null when nothing has
    // that path.
    auto object = [&](const std::string& path) -> const nlohmann::json* {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    };
    auto component = [](const nlohmann::json& o, const std::string& type) -> const nlohmann::json* {
        for (const auto& c : o["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    };
    const nlohmann::json* player = object("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ((*player)["tag"], "Player");
    EXPECT_EQ((*player)["active"], false) << "inactive until the wake-up ends";
    const nlohmann::json* controller = component(*player, "FPSControllerNEW");
    ASSERT_TRUE(controller);
    // The reference is printed as the path of the object it points at, so it can be handed
    // straight back to object() below.
    const std::string camera = (*controller)["fields"]["cameraPivot"];
    EXPECT_EQ((*controller)["fields"]["forwardSpeed"], 6.0);
    const nlohmann::json* eye = object(camera);
    ASSERT_TRUE(eye) << camera;
    EXPECT_EQ((*eye)["tag"], "MainCamera");
    const std::vector<double> spawn = (*object("House/F2/SR1/PlayerSpawn"))["position"];
    // Index 1 is the height. The eye may be between 2.9 and 4.1 units above the spawn point.
    EXPECT_NEAR((*eye)["position"][1].get<double>() - spawn[1], 3.5, 0.6) << "the eye over the spawn, in the world";
    // A component reference names its object and type; an unset one is null.
    const nlohmann::json* look = component(*eye, "CameraFollowExample");
    ASSERT_TRUE(look);
    EXPECT_EQ((*look)["fields"]["player"], "Player");

    const fs::path trace = dir / "w.jsonl";
    // The third --watch names an object that doesn't exist. The run must still end with code 0,
    // giving null in the ticks and a warning on standard error.
    r = run("--headless --scene Scene --seconds 23 --settings '" + (dir / "s.json").string() + "' --trace '" + trace.string() +
            "' --watch Player:CharacterMover.height --watch 'Player:FPSControllerNEW.forwardSpeed' --watch Nobody:X.y");
    ASSERT_EQ(r.code, 0) << r.err;
    int ticks = 0;
    for (const auto& l : traceLines(trace)) {
        if (l["event"] != "tick") continue;
        ++ticks;
        // The keys are the --watch arguments exactly as typed. Values are expected from the first
        // tick, although the player starts inactive, so the lookup must find inactive objects too.
        EXPECT_EQ(l["watch"]["Player:CharacterMover.height"], 4.0);
        EXPECT_EQ(l["watch"]["Player:FPSControllerNEW.forwardSpeed"], 6.0);
        EXPECT_TRUE(l["watch"]["Nobody:X.y"].is_null());
    }
    // Without this count, a trace with no ticks would pass the loop above unchecked.
    EXPECT_EQ(ticks, 23);
    EXPECT_NE(r.err.find("warning: --watch Nobody:X.y: no X at 'Nobody'"), std::string::npos) << r.err;
}

}  // namespace
