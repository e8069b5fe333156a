// Headless runs of the house as docs/playtests.md gives them, checked on their traces: the house
// start, walking at the stick's speeds, a hurt landing off the stairwell edge, her hunt, and the
// item layouts.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class PlaytestRun : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hexma-play-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string data(const char* name) { return std::string(HEXMA_TEST_DATA) + "/" + name; }
    // One headless run of the house; returns its trace lines.
    std::vector<json> run(const std::string& args, const char* trace = "t.jsonl") {
        const fs::path t = dir / trace;
        std::string cmd = "SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '" + std::string(HEXMA_EXE) +
                          "' --headless --scene Scene --settings '" + (dir / "settings.json").string() +
                          "' --trace '" + t.string() + "' " + args + " >/dev/null 2>'" + (dir / "err").string() + "'";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        std::vector<json> lines;
        std::ifstream in(t);
        for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
        return lines;
    }
    static const json* first(const std::vector<json>& lines, const char* event) {
        for (const json& l : lines)
            if (l["event"] == event) return &l;
        return nullptr;
    }
    // The longest span of ticks in which she stays within 1 unit of where it began while her state
    // is "patrol" or "noise": walking, she leaves that circle within a few seconds.
    static double longestPin(const std::vector<json>& lines) {
        struct Tick { double t; std::vector<double> pos; bool moving; };
        std::vector<Tick> ticks;
        for (const json& l : lines)
            if (l["event"] == "tick" && l.contains("hexma")) {
                const std::string state = l["hexma"]["state"];
                ticks.push_back({l["t"].get<double>(), l["hexma"]["pos"], state == "patrol" || state == "noise"});
            }
        double longest = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            if (!ticks[i].moving) continue;
            size_t k = i;
            const auto near = [&](const Tick& o) {
                const std::vector<double>& a = ticks[i].pos;
                return std::hypot(o.pos[0] - a[0], o.pos[2] - a[2]) <= 1.0 && std::abs(o.pos[1] - a[1]) <= 1.0;
            };
            while (k + 1 < ticks.size() && ticks[k + 1].moving && near(ticks[k + 1])) ++k;
            longest = std::max(longest, ticks[k].t - ticks[i].t);
        }
        return longest;
    }
    static const json* tickAt(const std::vector<json>& lines, double t) {
        for (const json& l : lines)
            if (l["event"] == "tick" && std::abs(l["t"].get<double>() - t) < 1e-6) return &l;
        return nullptr;
    }
};

TEST_F(PlaytestRun, AFreshHouseStartIsDayOneLayoutOneAndTheNextGameUsesLayoutTwo) {
    auto a = run("--seconds 22 --seed 1", "a.jsonl");
    const json* day = first(a, "day_started");
    const json* layout = first(a, "layout");
    const json* placed = first(a, "hexma_placed");
    const json* granted = first(a, "control_granted");
    ASSERT_TRUE(day && layout && placed && granted);
    EXPECT_EQ((*day)["day"], 1);
    EXPECT_EQ((*layout)["n"], 1);
    EXPECT_GE((*placed)["n"].get<int>(), 1);
    EXPECT_LE((*placed)["n"].get<int>(), 4);
    // 5 s + 1 s fade-in + 2 s + 1 s fade-out + 11 s, counted from the first frame.
    EXPECT_NEAR((*granted)["t"].get<double>(), 20.0, 0.2);
    const json* before = tickAt(a, 20.0);
    const json* after = tickAt(a, 21.0);
    ASSERT_TRUE(before && after);
    EXPECT_EQ((*before)["control"], false);
    EXPECT_EQ((*after)["control"], true);

    auto b = run("--seconds 2 --seed 1", "b.jsonl");
    ASSERT_TRUE(first(b, "layout"));
    EXPECT_EQ((*first(b, "layout"))["n"], 2);
    std::ifstream in(dir / "settings.json");
    EXPECT_EQ(json::parse(in)["randomNR"], 2);
}

TEST_F(PlaytestRun, TheStickWalksAtTheControllersSpeedsUntilAWallStopsIt) {
    auto lines = run("--seconds 31 --seed 1 --set DiffData=4 --set SensSlideData=90 --input '" +
                     data("walk-forward-right.txt") + "'");
    // The door to SR2 opened before the walk.
    const json* opened = first(lines, "door_state");
    ASSERT_TRUE(opened);
    EXPECT_EQ((*opened)["door"], "door2");
    // The walk starts 0.2 s after he faces down SR2 (lookat Nav7): forward 2.5 s, then right 2 s.
    double faced = -1;
    for (const json& l : lines)
        if (l["event"] == "lookat_done" && l["name"] == "Nav7") faced = l["t"].get<double>();
    ASSERT_GT(faced, 0);
    auto pos = [&](double t) {
        const json* l = tickAt(lines, t);
        EXPECT_TRUE(l && l->contains("player")) << t;
        return l && l->contains("player") ? (*l)["player"] : json::object({{"x", 0}, {"y", 0}, {"z", 0}});
    };
    const double a = std::ceil(faced + 0.3);  // the first whole second of the forward walk
    ASSERT_LE(a + 2, faced + 2.7);
    // Forward at 6 u/s for two whole seconds, on one storey, down the room (+z).
    for (double t : {a, a + 1}) {
        const json p0 = pos(t), p1 = pos(t + 1);
        EXPECT_NEAR(std::hypot(p1["x"].get<double>() - p0["x"].get<double>(), p1["z"].get<double>() - p0["z"].get<double>()),
                    6.0, 0.05) << t;
        EXPECT_GT(p1["z"].get<double>() - p0["z"].get<double>(), 5.8) << t;
    }
    // Then right (+x) at 6 u/s (at least 4 units in the second it starts within) until SR2's
    // wall stops the capsule short of x = 14 while the stick still pushes.
    const double b = std::ceil(faced + 2.7);
    EXPECT_GT(pos(b)["x"].get<double>() - pos(b - 1)["x"].get<double>(), 4.0);
    EXPECT_LT(pos(b + 1)["x"].get<double>(), 14.0);
    EXPECT_LT(pos(b + 1)["x"].get<double>() - pos(b)["x"].get<double>(), 1.0) << "the wall holds him";
    EXPECT_NEAR(pos(b + 1)["y"].get<double>(), pos(21)["y"].get<double>(), 0.05);
}

TEST_F(PlaytestRun, WalkingOffTheLandingIntoTheStairwellIsAHurtLanding) {
    auto lines = run("--seconds 34 --seed 1 --set DiffData=4 --input '" + data("walk-off-stairwell.txt") + "'");
    const json* land = first(lines, "land");
    ASSERT_TRUE(land);
    EXPECT_EQ((*land)["outcome"], "hurt");
    const double t = (*land)["t"].get<double>();
    // The controls come back 3.51 s later.
    const json* held = tickAt(lines, std::ceil(t + 1.0));
    const json* back = tickAt(lines, std::ceil(t + 3.6));
    ASSERT_TRUE(held && back);
    EXPECT_EQ((*held)["control"], false);
    EXPECT_EQ((*back)["control"], true);
    EXPECT_LT((*held)["player"]["y"].get<double>(), 2.0);
}

TEST_F(PlaytestRun, SheSeesThePlayerHuntsAtTheDifficultysSpeedAndRequestsTheCatch) {
    struct Case { int diff; int seed; double speed; };
    for (const Case c : {Case{0, 11, 3.8}, Case{1, 11, 2.5}, Case{3, 1, 8.5}}) {
        SCOPED_TRACE(c.diff);
        fs::remove(dir / "settings.json");
        auto lines = run("--seconds 27 --seed " + std::to_string(c.seed) + " --set DiffData=" +
                         std::to_string(c.diff) + " --input '" + data("walk-into-her-view.txt") + "'");
        const json* sees = first(lines, "hexma_sees");
        const json* hunt = first(lines, "hexma_hunt");
        const json* caught = first(lines, "catch_request");
        ASSERT_TRUE(sees && hunt && caught);
        EXPECT_EQ((*hunt)["phase"], "start");
        EXPECT_LT((*sees)["t"].get<double>(), (*caught)["t"].get<double>());
        // Her sight holds through the catch: no new sighting once the catch is requested.
        const double caughtAt = (*caught)["t"].get<double>();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const json& l) { return l["event"] == "hexma_sees" && l["t"].get<double>() > caughtAt; }),
                  0);
        // The first whole second after she saw him (through the door he opened), she hunts.
        const json* tick = tickAt(lines, std::ceil((*sees)["t"].get<double>()));
        ASSERT_TRUE(tick);
        EXPECT_EQ((*tick)["hexma"]["state"], "hunting");
        EXPECT_NEAR((*tick)["hexma"]["speed"].get<double>(), c.speed, 1e-3);
        const json* opened = first(lines, "door_state");
        ASSERT_TRUE(opened);
        EXPECT_LE((*opened)["t"].get<double>(), (*sees)["t"].get<double>()) << "she sees him once door1 is open";
    }
}

// Normal: a player she sees get under bed 1 is found 3 s after she reaches the bed's point and the
// day ends under the bed; one she does not see under bed 2 is never searched for.
TEST_F(PlaytestRun, SheFindsThePlayerSheSawHideUnderABedAndNeverSearchesForOneSheDidNotSee) {
    auto seen = run("--seconds 40 --seed 9 --set DiffData=0 --input '" + data("hide-under-bed-seen.txt") + "'");
    std::vector<const json*> search;
    for (const json& l : seen)
        if (l["event"] == "hexma_search") search.push_back(&l);
    const json* hide = first(seen, "hide");
    const json* capture = first(seen, "capture");
    ASSERT_TRUE(first(seen, "hexma_sees") && hide && capture);
    EXPECT_EQ((*hide)["place"], "bed1");
    EXPECT_EQ((*hide)["seen"], true);
    ASSERT_EQ(search.size(), 3u);
    EXPECT_EQ((*search[0])["phase"], "go");
    EXPECT_EQ((*search[0])["target"], "bedtargetTemp1");
    EXPECT_EQ((*search[1])["phase"], "stand");
    EXPECT_EQ((*search[2])["phase"], "look");
    EXPECT_GE((*search[2])["t"].get<double>() - (*search[1])["t"].get<double>(), 3.0 - 1e-6);
    EXPECT_EQ((*capture)["kind"], "underBed");
    EXPECT_EQ((*capture)["t"], (*search[2])["t"]) << "the look starts the capture in the same step";
    EXPECT_TRUE(first(seen, "day_end"));
    EXPECT_FALSE(first(seen, "catch_request"));
    int days = 0;
    for (const json& l : seen) days += l["event"] == "day_started";
    EXPECT_EQ(days, 2);

    fs::remove(dir / "settings.json");
    auto unseen = run("--seconds 300 --seed 7 --set DiffData=0 --input '" + data("hide-under-bed-unseen.txt") + "'");
    hide = first(unseen, "hide");
    ASSERT_TRUE(hide);
    EXPECT_EQ((*hide)["place"], "bed2");
    EXPECT_EQ((*hide)["seen"], false);
    EXPECT_FALSE(first(unseen, "hexma_search"));
    EXPECT_FALSE(first(unseen, "capture"));
    std::set<std::string> targets;
    for (const json& l : unseen)
        if (l["event"] == "tick" && l["t"].get<double>() > (*hide)["t"].get<double>()) targets.insert(l["hexma"]["target"]);
    EXPECT_GE(targets.size(), 4u) << "her patrol goes on from waypoint to waypoint";
}

// Normal: she sees the player get into the cellar coffin (seed 6) or the car (seed 1, on the day
// after she caught him on his way down), stands at it 3 s and pulls him out, the coffin's lid open,
// the car's none; the capture and the end of day follow, with no second catch.
TEST_F(PlaytestRun, SheWatchesThePlayerGetIntoTheCoffinOrTheCarAndPullsHimOut) {
    struct Row {
        const char* script; const char* args; const char* place; double lid;  // NaN: no lid
        std::vector<std::string> want;
    };
    const std::vector<std::string> pullOut = {"hide", "go", "stand", "look", "pulled_out", "capture", "day_end"};
    std::vector<std::string> afterACatch = {"catch_request", "capture", "day_end"};
    afterACatch.insert(afterACatch.end(), pullOut.begin(), pullOut.end());
    const Row rows[] = {
        {"hide-in-the-coffin.txt", "--seconds 62 --seed 6", "coffin", -153.846, pullOut},
        {"hide-in-the-car.txt", "--seconds 105 --seed 1", "car", std::nan(""), afterACatch},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.place);
        fs::remove(dir / "settings.json");
        auto lines = run(std::string(r.args) + " --set DiffData=0 --input '" + data(r.script) + "'");
        std::vector<std::string> order;
        double stand = -1, look = -1;
        for (const json& l : lines) {
            const std::string e = l["event"];
            if (e == "hide" || e == "pulled_out" || e == "capture" || e == "day_end" || e == "catch_request")
                order.push_back(e);
            else if (e == "hexma_search") {
                order.push_back(l["phase"]);
                if (l["phase"] == "stand") stand = l["t"].get<double>();
                if (l["phase"] == "look") look = l["t"].get<double>();
            }
        }
        EXPECT_EQ(order, r.want);
        EXPECT_GE(look - stand, 3.0 - 1e-6) << "she stands 3 s at the place first";
        const json* hide = first(lines, "hide");
        const json* out = first(lines, "pulled_out");
        ASSERT_TRUE(hide && out);
        EXPECT_EQ((*hide)["place"], r.place);
        EXPECT_EQ((*hide)["seen"], true);
        EXPECT_EQ((*out)["place"], r.place);
        if (std::isnan(r.lid)) EXPECT_TRUE((*out)["lid"].is_null());
        else EXPECT_NEAR((*out)["lid"].get<double>(), r.lid, 1e-3);
        EXPECT_EQ((*out)["t"], (*std::find_if(lines.rbegin(), lines.rend(), [](const json& l) {
                      return l["event"] == "capture";
                  }))["t"]) << "the pull-out starts the capture in the same step";
    }
}

// Normal, seed 8: she walks into the sauna (Nav14) while the player waits in the side hall; he
// shuts the door on her and lowers the bar. With the heater switched on as well she dies 15 s
// after the later of the two; with the heater left off the door gives way 20 s after the bar went
// down, she rattles it and opens it, walks out, and 30 s after the unlock the door opens anyway.
TEST_F(PlaytestRun, ShutInTheSaunaTheHeatKillsHerAndWithoutItTheDoorGivesWayAndOpens) {
    // The time of the first EVENT after `since` (whose KEY is VALUE), or -1.
    const auto at = [](const std::vector<json>& lines, const char* event, double since = 0,
                       const char* key = nullptr, const char* value = nullptr) {
        for (const json& l : lines)
            if (l["event"] == event && l["t"].get<double>() > since && (!key || l[key] == value)) return l["t"].get<double>();
        return -1.0;
    };
    const auto pressed = [](const std::vector<json>& lines, int row) {
        for (const json& l : lines)
            if (l["event"] == "door_press" && l["row"] == row) return l["t"].get<double>();
        return -1.0;
    };
    auto heat = run("--seconds 300 --seed 8 --set DiffData=0 --input '" + data("sauna-heat.txt") + "'");
    const double bar = pressed(heat, 22), heater = pressed(heat, 20), killed = at(heat, "sauna_killed");
    ASSERT_GT(at(heat, "sauna_enter"), 0);
    ASSERT_TRUE(bar > 0 && heater > 0 && killed > 0);
    // Trace times are frame times (1/60 s), the timers run by physics steps (1/50 s).
    EXPECT_NEAR(killed - std::max(bar, heater), 15.0, 0.05);
    int achievements = 0;
    for (const json& l : heat) achievements += l["event"] == "achievement" && l["id"] == "achievement_heat_her_up";
    EXPECT_EQ(achievements, 1);
    const json* after = tickAt(heat, std::ceil(killed));
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["hexma"]["state"], "disabled");

    fs::remove(dir / "settings.json");
    auto held = run("--seconds 340 --seed 8 --set DiffData=0 --input '" + data("sauna-bar.txt") + "'");
    const double down = pressed(held, 22), unlocked = at(held, "sauna_unlocked");
    const double rattle = at(held, "hexma_door", unlocked, "action", "rattle");
    const double opened = at(held, "hexma_door", rattle, "action", "open");
    ASSERT_TRUE(down > 0 && unlocked > 0);
    EXPECT_EQ(pressed(held, 20), -1.0) << "the heater stays off";
    EXPECT_NEAR(unlocked - down, 20.0, 0.05);
    EXPECT_GT(rattle, 0) << "her door handling rattles the door that gave way";
    EXPECT_GT(opened, 0) << "and opens it";
    EXPECT_GT(at(held, "sauna_leave", opened), 0);
    EXPECT_NEAR(at(held, "sauna_released") - unlocked, 30.0, 0.05);
    EXPECT_EQ(at(held, "sauna_killed"), -1.0);
}

// The zones the player walks into, in one walk: the wardrobe in his bedroom, the side hall's
// locker, the sauna room, whose inner steam zone shows the steam and the outer one hides it.
TEST_F(PlaytestRun, TheWardrobeTheLockerAndTheSaunaHideThePlayerAndTheSteamFollowsHimInAndOut) {
    auto lines = run("--seconds 80 --seed 8 --set DiffData=0 --input '" + data("walk-into-the-hiding-zones.txt") + "'");
    std::vector<std::string> zones;
    std::vector<bool> steam;
    bool hiddenInTheWardrobe = false, inWardrobe = false;
    for (const json& l : lines) {
        const std::string e = l["event"];
        if (e == "zone_enter" || e == "zone_leave") {
            zones.push_back(e.substr(5) + " " + l["zone"].get<std::string>() + " " + l["kind"].get<std::string>());
            if (l["zone"] == "GardeTrigger8") inWardrobe = e == "zone_enter";
        } else if (e == "sauna_steam" && l["t"].get<double>() > 55) {
            steam.push_back(l["on"].get<bool>());
        } else if (e == "tick" && inWardrobe) {
            hiddenInTheWardrobe = hiddenInTheWardrobe || l["hexma"]["hiding"]["playerHiding"].get<bool>();
        }
    }
    const std::vector<std::string> want = {"enter GardeTrigger8 wardrobe", "leave GardeTrigger8 wardrobe",
                                           "enter lockerHide locker",      "leave lockerHide locker",
                                           "enter BastuTrigger sauna",     "leave BastuTrigger sauna"};
    EXPECT_EQ(zones, want);
    EXPECT_TRUE(hiddenInTheWardrobe);
    ASSERT_FALSE(steam.empty());
    EXPECT_EQ(steam.back(), false) << "out past the door the steam goes";
    EXPECT_NE(std::find(steam.begin(), steam.end(), true), steam.end()) << "in the sauna it shows";
    EXPECT_FALSE(first(lines, "capture"));
}

TEST_F(PlaytestRun, AGameOfFiveCapturesEndsInTheGameOverAndRepeatsExactlyWithTheSameSeed) {
    // Normal: each morning the player opens his bedroom door and waits in the doorway; she finds
    // him there five days running.
    std::vector<json> games[2];
    for (auto& g : games) {
        fs::remove(dir / "settings.json");  // both games start from a fresh install
        g = run("--seconds 640 --seed 2 --input '" + data("open-the-bedroom-door.txt") + "'");
        std::erase_if(g, [](const json& l) { return l["event"] == "scene_stats"; });  // cache warm or cold
    }
    int captures = 0;
    std::vector<int> endedDays;
    for (const json& l : games[0]) {
        if (l["event"] == "capture") ++captures;
        if (l["event"] == "day_end") endedDays.push_back(l["day"].get<int>());
    }
    EXPECT_EQ(captures, 5);
    EXPECT_EQ(endedDays, (std::vector<int>{1, 2, 3, 4, 5}));
    const json* over = first(games[0], "game_over");
    ASSERT_NE(over, nullptr);
    EXPECT_EQ((*over)["film"], 4) << "a fresh install shows the fourth film first";
    EXPECT_EQ(games[0], games[1]);
    EXPECT_EQ(first(games[0], "wiring_miss"), nullptr) << "nothing the game names is missing";
    // Day 4 brings the blood that stays: its splash fades once, over the lasting tint.
    double day4 = -1;
    std::vector<std::pair<std::string, double>> splash;
    for (const json& l : games[0]) {
        if (l["event"] == "day_started" && l["day"] == 4) day4 = l["t"];
        if (l["event"] == "blood" && l["kind"] == "screen") splash.emplace_back(l["phase"], l["t"]);
    }
    ASSERT_GT(day4, 0);
    ASSERT_EQ(splash.size(), 2u) << "once, on day 4 only";
    EXPECT_EQ(splash[0].first, "start");
    EXPECT_GT(splash[0].second, day4);
    EXPECT_EQ(splash[1].first, "hidden");
    EXPECT_NEAR(splash[1].second - splash[0].second, 2.8, 0.2) << "the per-frame 1.2 s fades";
    std::ifstream err(dir / "err");
    std::string text((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("error:"), std::string::npos) << text;
}

// The loose boards are the day cycle's difficulty objects: the normal set on Normal (and Hard),
// none on Easy, the larger set on Extreme, which has the board in SR2 too.
TEST_F(PlaytestRun, ALooseBoardUpstairsCallsHerToTheNoiseOnTheDifficultiesThatHaveIt) {
    struct Row { int difficulty; bool creaks; };
    for (const Row r : {Row{0, true}, Row{1, false}, Row{3, true}}) {
        SCOPED_TRACE("DiffData " + std::to_string(r.difficulty));
        auto lines = run("--seconds 28 --seed 7 --set DiffData=" + std::to_string(r.difficulty) + " --input '" +
                         data("step-on-the-creaky-board.txt") + "'",
                         std::string("b").append(std::to_string(r.difficulty)).append(".jsonl").c_str());
        fs::remove(dir / "settings.json");
        const json* noise = first(lines, "hexma_noise");
        const json* creak = first(lines, "noise");
        if (!r.creaks) {
            EXPECT_EQ(noise, nullptr);
            EXPECT_EQ(creak, nullptr) << "no board is out on Easy";
            continue;
        }
        ASSERT_NE(creak, nullptr);
        EXPECT_EQ((*creak)["source"], "HexmaHear");
        EXPECT_NEAR((*creak)["pos"][0].get<double>(), 10.0, 1e-3);
        EXPECT_NEAR((*creak)["pos"][2].get<double>(), 19.0, 1e-3);
        ASSERT_NE(noise, nullptr);
        const std::vector<double> at = (*noise)["pos"];
        EXPECT_NEAR(at[0], 10.0, 1e-3);  // the board in SR2, on the upper floor
        EXPECT_NEAR(at[2], 19.0, 1e-3);
        EXPECT_GT(at[1], 7.0);
        const json* tick = tickAt(lines, std::ceil((*noise)["t"].get<double>()) + 1);
        ASSERT_TRUE(tick);
        EXPECT_EQ((*tick)["hexma"]["target"], "TempNavObjects(Clone)");
        EXPECT_EQ((*tick)["hexma"]["state"], "noise");
    }
}

TEST_F(PlaytestRun, WhileThePlayerHidesHerPatrolCoversTheHouseAndSheNeverStandsPastTheSafeTimer) {
    // Normal, 900 s: each morning the player walks to the garage, where she has no waypoint.
    auto lines = run("--seconds 900 --seed 2 --set DiffData=0 --input '" + data("hide-in-the-garage.txt") + "'");
    // Arrivals: ticks where her state turns "waiting", named by the tick before's target (the
    // next one may already be drawn); the storey from her height.
    std::set<std::string> visited;
    std::set<int> storeys;
    std::vector<double> arrivals, captures;
    std::string lastState, lastTarget;
    double standFrom = 0, longestStand = 0;
    std::vector<double> standPos;
    for (const json& l : lines) {
        if (l["event"] == "capture") captures.push_back(l["t"].get<double>());
        if (l["event"] != "tick" || !l.contains("hexma")) continue;
        const json& h = l["hexma"];
        const std::string state = h["state"], target = h["target"];
        const std::vector<double> pos = h["pos"];
        const double t = l["t"].get<double>();
        if (state == "waiting" && lastState != "waiting" && lastTarget.rfind("Nav", 0) == 0) {
            visited.insert(lastTarget);
            storeys.insert(static_cast<int>(std::floor((pos[1] + 3.75) / 7.5)));  // -1 cellar ... 2 attic
            arrivals.push_back(t);
        }
        lastState = state;
        lastTarget = target;
        if (standPos.empty() || std::hypot(pos[0] - standPos[0], pos[2] - standPos[2]) > 0.5) {
            standPos = pos;
            standFrom = t;
        }
        longestStand = std::max(longestStand, t - standFrom);
    }
    EXPECT_GE(visited.size(), 10u);
    EXPECT_EQ(storeys, (std::set<int>{-1, 0, 1, 2})) << "cellar, F1, F2 and the attic";
    EXPECT_LT(longestStand, 40.0) << "the safe timer moves her on after 40 s";
    EXPECT_LT(longestPin(lines), 30.0) << "patrolling, she stands within 1 unit for 30 s";
    for (double c : captures)
        EXPECT_TRUE(std::any_of(arrivals.begin(), arrivals.end(), [&](double a) { return a > c; }))
            << "no patrol after the capture at " << c;
    EXPECT_EQ(first(lines, "game_over"), nullptr);
    EXPECT_EQ(first(lines, "wiring_miss"), nullptr) << "nothing the game names is missing";
    // Her doors: every one she opens swings (the next frame) and settles open; the attic stair's
    // door, locked again after each pass, is rattled before she lets herself through.
    std::set<std::string> opened;
    for (size_t i = 0; i < lines.size(); ++i) {
        const json& l = lines[i];
        if (l["event"] != "hexma_door") continue;
        const double t = l["t"].get<double>();
        const std::string door = l["door"];
        auto follows = [&](const char* event, double within) {
            for (size_t k = i + 1; k < lines.size() && lines[k]["t"].get<double>() <= t + within; ++k)
                if (lines[k]["event"] == event && lines[k]["door"] == door) return true;
            return false;
        };
        if (l["action"] == "open") {
            opened.insert(door);
            EXPECT_TRUE(follows("door_moving", 0.1)) << door << " at " << t;
            EXPECT_TRUE(follows("door_state", 2.5)) << door << " at " << t;
        }
        if (l["action"] == "rattle" && door == "atticDoor") {
            bool through = false;
            for (size_t k = i + 1; k < lines.size() && lines[k]["t"].get<double>() <= t + 5; ++k)
                through |= lines[k]["event"] == "hexma_door" && lines[k]["door"] == door && lines[k]["action"] == "open";
            EXPECT_TRUE(through) << "rattled the attic door at " << t;
        }
    }
    EXPECT_GE(opened.size(), 8u);
    EXPECT_TRUE(opened.count("atticDoor"));
}

// Seed 3 sends her up the tunnel stairs into the crow room, past the open leaf of its door on the
// way out: with her path running through the leaf she crept against it for 229 s.
TEST_F(PlaytestRun, SheWalksPastOpenDoorLeavesInsteadOfStandingPinnedAgainstThem) {
    auto lines = run("--seconds 900 --seed 3 --set DiffData=0 --input '" + data("hide-in-the-garage.txt") + "'");
    ASSERT_GT(lines.size(), 900u);
    EXPECT_LT(longestPin(lines), 30.0) << "patrolling, she stands within 1 unit for 30 s";
}

// `goto` walks the player with the stick and the look pad: from the bedroom (F2) to the garage
// (F1) and up to the attic, on each of the five item layouts (Practice: nobody interrupts him).
// The four shut doors on the way open as he presses at them.
TEST_F(PlaytestRun, GotoReachesObjectsOnOtherStoreysOnEveryLayout) {
    std::set<int> layouts;
    for (int randomNR = 0; randomNR < 5; ++randomNR) {
        SCOPED_TRACE("randomNR " + std::to_string(randomNR));
        auto lines = run("--seconds 85 --set DiffData=4 --set randomNR=" + std::to_string(randomNR) + " --input '" +
                             data("walk-to-the-garage-and-the-attic.txt") + "'",
                         std::string("g").append(std::to_string(randomNR)).append(".jsonl").c_str());
        ASSERT_TRUE(first(lines, "layout"));
        layouts.insert((*first(lines, "layout"))["n"].get<int>());
        std::vector<std::string> arrived, opened;
        double atticAt = -1, lookedAt = -1;
        for (const json& l : lines) {
            if (l["event"] == "goto_done") {
                EXPECT_TRUE(l["ok"].get<bool>()) << l.dump();
                const std::string name = l["name"];
                if (name.rfind("View", 0) == 0) arrived.push_back(name);
                if (name == "ViewAttic") atticAt = l["t"].get<double>();
            }
            if (l["event"] == "lookat_done" && l["ok"].get<bool>() && l["name"] == "ViewGarage")
                lookedAt = l["t"].get<double>();
            if (l["event"] == "door_state" && l["tag"].get<std::string>().find("Open") != std::string::npos)
                opened.push_back(l["door"]);
        }
        EXPECT_EQ(arrived, (std::vector<std::string>{"ViewGarage", "ViewAttic"}));
        EXPECT_EQ(opened, (std::vector<std::string>{"door1", "door5", "door10", "atticDoor"}));
        EXPECT_GT(lookedAt, atticAt);
        // The trace's own positions agree: at the end he stands on the attic floor (y 15).
        const json* last = nullptr;
        for (const json& l : lines)
            if (l["event"] == "tick" && l.contains("player")) last = &l;
        ASSERT_TRUE(last);
        EXPECT_NEAR((*last)["player"]["pos"][1].get<double>(), 15.0, 0.6);
    }
    EXPECT_EQ(layouts, (std::set<int>{1, 2, 3, 4, 5}));
}

// Practice, crouch and stand twice: after each stand the view's height and the body's height are
// what they were before the first crouch (the crouched values in between are lower).
TEST_F(PlaytestRun, CrouchingAndStandingGiveBackTheStandingEyeAndHeight) {
    auto lines = run("--seconds 30 --set DiffData=4 --input '" + data("crouch-and-stand-twice.txt") + "'");
    const json* before = tickAt(lines, 21.0);  // control at 20.083, the first crouch at 21.083
    ASSERT_TRUE(before);
    const double eye = (*before)["player"]["eye"], height = (*before)["player"]["height"];
    for (double t : {22.0, 26.0}) {  // crouched
        const json* tick = tickAt(lines, t);
        ASSERT_TRUE(tick);
        EXPECT_LT((*tick)["player"]["eye"].get<double>(), eye - 1) << t;
        EXPECT_LT((*tick)["player"]["height"].get<double>(), height) << t;
    }
    for (double t : {25.0, 29.0}) {  // stood up at 23.083 and 27.083
        const json* tick = tickAt(lines, t);
        ASSERT_TRUE(tick);
        EXPECT_EQ((*tick)["player"]["eye"], eye) << t;
        EXPECT_EQ((*tick)["player"]["height"], height) << t;
        EXPECT_EQ((*tick)["player"]["crouch"], false) << t;
    }
}

// Normal, seed 11: caught while looking up, the player wakes the next morning looking level.
TEST_F(PlaytestRun, CaughtLookingUpTheNextMorningStartsLookingLevel) {
    auto lines = run("--seconds 60 --seed 11 --set DiffData=0 --input '" + data("look-up-and-walk-into-her-view.txt") + "'");
    std::vector<double> granted;
    for (const json& l : lines)
        if (l["event"] == "control_granted") granted.push_back(l["t"].get<double>());
    ASSERT_EQ(granted.size(), 2u) << "day 1, and the morning after the catch";
    const json* caught = first(lines, "catch_request");
    ASSERT_TRUE(caught);
    // The last tick before the catch: from the catch on, her zoom turns his view to her face.
    const json* looking = tickAt(lines, std::floor((*caught)["t"].get<double>()));
    ASSERT_TRUE(looking);
    EXPECT_GT((*looking)["player"]["pitch"].get<double>(), 5.0) << "caught looking up";
    // The first tick of the new day, before he moves.
    const json* morning = tickAt(lines, std::ceil(granted[1]));
    ASSERT_TRUE(morning);
    EXPECT_EQ((*morning)["player"]["pitch"].get<double>(), 0.0);
}

// Each layout, from a fresh settings file: its 19 items once each on their storeys, the fixed
// items that start out in the house once each, and no code note or battery yet.
TEST_F(PlaytestRun, EachLayoutShowsItsNineteenItemsOnTheirStoreysBesideTheFixedOnes) {
    std::ifstream in(HEXMA_ITEM_TABLE);
    const json table = json::parse(in);
    std::map<std::string, std::string> slotArea;
    for (auto& slot : table["slots"]) slotArea[slot["id"]] = slot["area"];
    std::map<std::string, std::string> tagOf;
    for (auto& it : table["items"])
        if (it["held"].is_string() && it["tag"].is_string()) tagOf[it["held"]] = it["tag"];
    std::multiset<std::string> fixedAtStart;
    for (auto& f : table["fixed"])
        if (f.value("active", true) && f["name"] != "tb4") fixedAtStart.insert(f["name"].get<std::string>());
    auto storey = [](const std::string& area, double y) {
        if (area == "F2") return y >= 7.5 && y < 15;
        if (area == "CE") return y >= -7.5 && y < 0;
        if (area == "AT") return y >= 15 && y < 22.5;
        return y >= 0 && y < 7.5;  // floor 1, the side house, the garage, the grounds
    };
    for (int r = 0; r <= 4; ++r) {
        SCOPED_TRACE(r);
        fs::remove(dir / "settings.json");
        auto lines = run("--seconds 3 --seed 1 --set randomNR=" + std::to_string(r), "lay.jsonl");
        const json* layout = first(lines, "layout");
        const json* pickables = first(lines, "pickables");
        ASSERT_TRUE(layout && pickables);
        EXPECT_EQ((*layout)["n"], r + 1);
        EXPECT_EQ((*pickables)["layout"], r + 1);
        std::map<std::string, int> seenTags;
        std::multiset<std::string> fixedSeen;
        int pieces4 = 0;
        for (auto& item : (*pickables)["items"]) {
            const std::string name = item["name"], tag = item["tag"];
            EXPECT_NE(tag, "dpadlockCode") << "the exit-door subsystem shows this game's code note";
            EXPECT_NE(tag, "battery");
            if (name == "tb4") ++pieces4;
            else if (name.find("_L") == std::string::npos) fixedSeen.insert(name);
            else ++seenTags[tag];
        }
        EXPECT_EQ(fixedSeen, fixedAtStart);
        EXPECT_EQ(pieces4, 1) << "Normal: one of the three places of the fourth piece";
        for (auto& [key, slots] : table["layouts"].items()) {
            const std::string tag = tagOf[key], slot = slots[static_cast<size_t>(r)];
            EXPECT_EQ(seenTags[tag], 1) << key;
            for (auto& item : (*pickables)["items"]) {
                if (item["name"] == key + "_L" + std::to_string(r + 1)) {
                    EXPECT_TRUE(storey(slotArea[slot], item["pos"][1].get<double>())) << key << " in " << slot;
                }
            }
        }
        EXPECT_EQ(seenTags.size(), 19u);
    }
}

// One thing at a time (layout 2, Practice): the hammer from SR1's nightstand drawer, opened by the
// press at it, then the note, which drops the hammer in front of the player in the same frame, then
// the note is dropped. The hand's ticks follow what is carried, and the button is never shown while
// the ray finds nothing.
TEST_F(PlaytestRun, TheHandCarriesOneThingAndEveryPickupDropsTheOneBefore) {
    auto lines = run("--seconds 40 --seed 1 --set randomNR=1 --set DiffData=4 --input '" + data("carry-one.txt") + "'");
    std::vector<const json*> items;
    for (const json& l : lines)
        if (l["event"] == "pickup" || l["event"] == "drop") items.push_back(&l);
    ASSERT_EQ(items.size(), 4u);
    // The press opened the drawer the hammer lies in before the hand reached into it.
    const json* press = first(lines, "door_press");
    const json* opened = first(lines, "door_state");
    ASSERT_TRUE(press && opened);
    EXPECT_EQ((*press)["object"], "loda1");
    EXPECT_EQ((*press)["row"], 7);
    EXPECT_EQ((*opened)["door"], "loda1");
    EXPECT_EQ((*opened)["tag"], "loda1Open");
    EXPECT_LT((*opened)["t"].get<double>(), (*items[0])["t"].get<double>());
    auto is = [&](size_t i, const char* event, const char* item) {
        return (*items[i])["event"] == event && (*items[i])["item"] == item;
    };
    EXPECT_TRUE(is(0, "pickup", "hammare"));
    EXPECT_TRUE(is(1, "drop", "hammare"));
    EXPECT_TRUE(is(2, "pickup", "message"));
    EXPECT_TRUE(is(3, "drop", "message"));
    EXPECT_EQ((*items[1])["t"], (*items[2])["t"]) << "the drop and the pickup are one press";
    // In front of the player: along his view, past his capsule (radius 0.8).
    const json* before = nullptr;
    for (const json& l : lines)
        if (l["event"] == "tick" && l.contains("player") && l["t"].get<double>() < (*items[1])["t"].get<double>())
            before = &l;
    ASSERT_TRUE(before);
    const auto& p = (*before)["player"]["pos"];
    const auto& d = (*items[1])["pos"];
    EXPECT_GT(std::hypot(d[0].get<double>() - p[0].get<double>(), d[2].get<double>() - p[2].get<double>()), 1.0);
    std::vector<std::string> carried;
    for (const json& l : lines) {
        if (l["event"] != "tick" || !l.contains("carried")) continue;
        const std::string now = l["carried"].is_null() ? "null" : l["carried"].get<std::string>();
        if (carried.empty() || carried.back() != now) carried.push_back(now);
        if (l["look"].is_null()) {
            EXPECT_FALSE(l["pickButton"].get<bool>()) << l.dump();
        }
    }
    EXPECT_EQ(carried, (std::vector<std::string>{"null", "hammare", "message", "null"}));
}

// Harm in the house: the rat's bite, the blood of her catch, and the floor triggers on the stairs.
TEST_F(PlaytestRun, TheRatOnTheLandingBitesThePlayerAndTheStuckBloodShowsFadesAndHides) {
    auto lines = run("--seconds 40 --seed 7 --set NightMareOnOff=1 --input '" + data("rat-bite.txt") + "'");
    const json* bite = first(lines, "rat_bite");
    ASSERT_TRUE(bite);
    EXPECT_EQ((*bite)["rat"], "rat1");
    EXPECT_EQ((*bite)["by"], "Player");
    std::map<std::string, double> phase;
    for (const json& l : lines)
        if (l["event"] == "blood" && l["kind"] == "stuck" && !phase.count(l["phase"])) phase[l["phase"]] = l["t"];
    ASSERT_EQ(phase.size(), 4u);
    EXPECT_EQ(phase["start"], (*bite)["t"].get<double>());
    EXPECT_EQ(phase["shown"], phase["start"]) << "shown in the frame of the bite";
    EXPECT_NEAR(phase["fading"] - phase["start"], 3.0, 0.02);
    EXPECT_LT(phase["hidden"] - phase["fading"], 1.0);
    EXPECT_EQ(first(lines, "achievement"), nullptr) << "only a dart scares the rat into an achievement";
    // The drop it leaves falls to the landing's floor and calls her there.
    const json* noise = first(lines, "hexma_noise");
    ASSERT_TRUE(noise);
    const auto& at = (*noise)["pos"];
    EXPECT_NEAR(at[0].get<double>(), 16.2, 0.05);
    EXPECT_NEAR(at[2].get<double>(), 9.5, 0.05);
    EXPECT_NEAR(at[1].get<double>(), 7.5, 0.1) << "on the floor under the rat's drop point";
    const json* tick = tickAt(lines, std::ceil((*noise)["t"].get<double>()) + 1);
    ASSERT_TRUE(tick);
    EXPECT_EQ((*tick)["hexma"]["state"], "noise");
}

TEST_F(PlaytestRun, HerCatchShowsTheHitBloodFromTheFrameOfTheCapture) {
    auto lines = run("--seconds 30 --seed 9 --set DiffData=0 --input '" + data("walk-into-her-view.txt") + "'");
    const json* capture = first(lines, "capture");
    ASSERT_TRUE(capture);
    EXPECT_EQ((*capture)["kind"], "hexmaTakePlayer");
    const double caught = (*capture)["t"];
    std::vector<std::pair<std::string, double>> hit;
    for (const json& l : lines)
        if (l["event"] == "blood" && l["kind"] == "hit") hit.emplace_back(l["phase"], l["t"].get<double>() - caught);
    ASSERT_GE(hit.size(), 3u);
    EXPECT_EQ(hit[0], (std::pair<std::string, double>{"start", 0.0}));
    EXPECT_EQ(hit[1].first, "shown");
    EXPECT_NEAR(hit[1].second, 0.8, 0.02);
    const auto fading = std::find_if(hit.begin(), hit.end(), [](const auto& p) { return p.first == "fading"; });
    ASSERT_NE(fading, hit.end());
    EXPECT_NEAR(fading->second, 3.8, 0.02);
    // Her blow, 0.9 s into her catch (0.6 s and 0.3 s of physics steps), starts it once more.
    std::vector<double> starts;
    for (const auto& [phase, t] : hit)
        if (phase == "start") starts.push_back(t);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1], 0.9, 0.05);
}

TEST_F(PlaytestRun, WalkingDownToTheCellarSetsTheFloorAtEveryStairEnd) {
    auto lines = run("--seconds 45 --set DiffData=4 --input '" + data("to-the-cellar.txt") + "'");
    std::vector<std::string> floors;
    double last = 0;
    for (const json& l : lines)
        if (l["event"] == "player_floor") {
            floors.push_back(l["floor"]);
            last = l["t"];
        }
    EXPECT_EQ(floors, (std::vector<std::string>{"2", "1", "1", "Cellar"})) << "down StairsF1F2, then StairsCellar";
    int ticks = 0;
    for (const json& l : lines)
        if (l["event"] == "tick" && l["t"].get<double>() > last) {
            EXPECT_EQ(l["player"]["floor"], "Cellar");
            ++ticks;
        }
    EXPECT_GT(ticks, 5);
}

// The weak boards of the attic passage give way under him; he steps into the hole, falls a storey
// into the nursery and lands hurt there, on floor 2, while the fall's wind takes over from the
// attic draught.
TEST_F(PlaytestRun, ThroughTheAtticFloorHeFallsIntoFloorTwoAndLandsHurt) {
    auto lines = run("--seconds 40 --set DiffData=4 --input '" + data("through-the-attic-floor.txt") +
                     "' --watch AmbienceHolders/Sound1:AudioSource.volume --watch AmbienceHolders/Sound2:AudioSource.volume");
    const json* gives = first(lines, "floor_gives_way");
    const json* land = first(lines, "land");
    ASSERT_TRUE(gives);
    ASSERT_TRUE(land);
    EXPECT_EQ((*land)["outcome"], "hurt");
    const double landed = (*land)["t"];
    EXPECT_GT(landed, (*gives)["t"].get<double>());
    const json* floor = nullptr;
    for (const json& l : lines)
        if (l["event"] == "player_floor" && l["t"].get<double>() >= landed) floor = floor ? floor : &l;
    ASSERT_TRUE(floor) << "the floor trigger under the hole";
    EXPECT_EQ((*floor)["floor"], "2");
    const json* after = tickAt(lines, std::ceil(landed) + 1);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["control"], false) << "a hurt landing takes the controls for a while";
    EXPECT_EQ((*after)["player"]["floor"], "2");
    EXPECT_LT((*after)["player"]["pos"][1].get<double>(), 8.5) << "down on the nursery floor";
    EXPECT_EQ((*after)["watch"]["AmbienceHolders/Sound1:AudioSource.volume"], 0.0);
    EXPECT_GT((*after)["watch"]["AmbienceHolders/Sound2:AudioSource.volume"].get<double>(), 0.3);
    const json* before = tickAt(lines, std::floor((*gives)["t"].get<double>()));
    ASSERT_TRUE(before);
    EXPECT_GT((*before)["watch"]["AmbienceHolders/Sound1:AudioSource.volume"].get<double>(), 0.3);
}

// The upstairs doors as the player meets them: door1 opens at a press and stays open; the attic
// stair's door opens, shuts itself 3 s after it settles and locks again; pressed while locked it
// only rattles.
TEST_F(PlaytestRun, ThePlayerOpensBedroomDoorTheAtticDoorShutsAndLocksItselfThenOnlyRattles) {
    auto lines = run("--seconds 45 --seed 1 --set DiffData=4 --input '" + data("doors-f2.txt") + "'");
    auto all = [&](const char* event) {
        std::vector<json> out;
        for (const json& l : lines)
            if (l["event"] == event) out.push_back(l);
        return out;
    };
    const auto presses = all("door_press"), moving = all("door_moving"), states = all("door_state");
    ASSERT_EQ(presses.size(), 3u);
    ASSERT_EQ(moving.size(), 3u);
    ASSERT_EQ(states.size(), 3u);
    auto t = [](const json& l) { return l["t"].get<double>(); };
    // door1: the press hits its leaf, the opening clip starts the next frame and settles open.
    EXPECT_EQ(presses[0]["object"], "door1Leaf");
    EXPECT_EQ(presses[0]["row"], 1);
    EXPECT_EQ(moving[0]["door"], "door1");
    EXPECT_EQ(moving[0]["clip"], "InnerdoorOpen");
    EXPECT_LT(t(moving[0]) - t(presses[0]), 0.05);
    EXPECT_EQ(states[0]["door"], "door1");
    EXPECT_EQ(states[0]["tag"], "innerdoorOpen");
    // atticDoor: open 1 s after the press, shut again 3 s after that, locked when the clip ends.
    EXPECT_EQ(presses[1]["object"], "atticDoorLeaf");
    EXPECT_EQ(presses[1]["tag"], "innerdoorClosed");
    EXPECT_EQ(moving[1]["door"], "atticDoor");
    EXPECT_EQ(moving[1]["clip"], "InnerdoorOpen");
    EXPECT_EQ(states[1]["tag"], "innerdoorOpen");
    EXPECT_NEAR(t(states[1]) - t(moving[1]), 1.0, 0.05);
    EXPECT_EQ(moving[2]["clip"], "InnerdoorClose");
    EXPECT_NEAR(t(moving[2]) - t(states[1]), 3.0, 0.05);
    EXPECT_EQ(states[2]["door"], "atticDoor");
    EXPECT_EQ(states[2]["tag"], "innerdoorLocked");
    // The third press, on the locked leaf: one rattle and no swing.
    EXPECT_EQ(presses[2]["object"], "atticDoorLeaf");
    EXPECT_EQ(presses[2]["row"], 3);
    EXPECT_EQ(presses[2]["tag"], "innerdoorLocked");
    const auto rattles = all("door_rattle");
    ASSERT_EQ(rattles.size(), 1u);
    EXPECT_EQ(rattles[0]["door"], "atticDoor");
    EXPECT_GE(t(rattles[0]), t(presses[2]));
    // door1 was never shut again.
    EXPECT_EQ(std::count_if(moving.begin(), moving.end(), [](const json& l) { return l["door"] == "door1"; }), 1);
}

// The morning shuts what the player opened: door1, the bedside drawer loda1 and the wardrobe's
// door8, opened on day one, play their closing clips and settle closed between the first day's
// end and the next hand-over of control; doorVR, which starts open, is left alone.
TEST_F(PlaytestRun, TheMorningShutsTheDoorsThePlayerOpenedAndLeavesTheOpenOnesOpen) {
    auto lines = run("--seconds 600 --seed 7 --set DiffData=0 --input '" + data("open-and-wait.txt") + "'");
    double end = -1, granted = -1;
    std::set<std::string> openedFirst;
    for (const json& l : lines) {
        const double t = l["t"].get<double>();
        if (l["event"] == "day_end" && end < 0) end = t;
        if (l["event"] == "control_granted" && end >= 0 && granted < 0) granted = t;
        if (end < 0 && l["event"] == "door_state" && l["tag"].get<std::string>().find("Open") != std::string::npos)
            openedFirst.insert(l["door"]);
    }
    ASSERT_GT(end, 0) << "she caught him on the landing";
    ASSERT_GT(granted, end);
    for (const char* d : {"door1", "loda1", "door8"}) EXPECT_TRUE(openedFirst.count(d)) << d;
    const std::map<std::string, std::pair<std::string, std::string>> shut = {
        {"door1", {"InnerdoorClose", "innerdoorClosed"}},
        {"loda1", {"Loda1Close", "loda1Closed"}},
        {"door8", {"Garde1Close", "garde1Closed"}},
    };
    std::map<std::string, std::string> clips, tags;
    for (const json& l : lines) {
        const double t = l["t"].get<double>();
        if (t <= end || t >= granted) continue;
        if (l["event"] == "door_moving") {
            EXPECT_NE(l["door"], "doorVR");
            clips[l["door"]] = l["clip"];
        }
        if (l["event"] == "door_state") tags[l["door"]] = l["tag"];
    }
    for (const auto& [door, want] : shut) {
        EXPECT_EQ(clips[door], want.first) << door;
        EXPECT_EQ(tags[door], want.second) << door;
    }
}

// The road of one noise: the note dropped on the bedroom floor lands, her newest marker appears
// where it landed and she is sent there; the marker it replaced is gone within a second.
TEST_F(PlaytestRun, ANoteDroppedOnTheBedroomFloorCallsHerToWhereItLanded) {
    auto lines = run("--seconds 60 --seed 7 --set DiffData=0 --input '" + data("drop-note.txt") + "'", "n.jsonl");
    const json* drop = nullptr;
    for (const json& l : lines)
        if (l["event"] == "drop" && l["item"] == "message") drop = drop ? drop : &l;
    ASSERT_NE(drop, nullptr);
    const double dropped = (*drop)["t"];
    const json* landed = nullptr;
    for (const json& l : lines)
        if (!landed && l["event"] == "noise" && l["t"].get<double>() >= dropped) landed = &l;
    ASSERT_NE(landed, nullptr) << "the note made no noise";
    EXPECT_EQ((*landed)["source"], "HandObjectFalls");
    EXPECT_EQ((*landed)["object"], "newmessage(Clone)");
    EXPECT_LT((*landed)["t"].get<double>() - dropped, 2.0);
    const std::vector<double> at = (*landed)["pos"];
    EXPECT_NEAR(at[1], 7.5, 0.4) << "on the floor of SR1";
    EXPECT_LT(at[0], 14.0);
    EXPECT_LT(at[2], 14.0);
    // She hears it there, unless she saw him first.
    const json* heard = nullptr;
    bool seenFirst = false;
    for (const json& l : lines) {
        if (heard || seenFirst || l["t"].get<double>() < (*landed)["t"].get<double>()) continue;
        if (l["event"] == "hexma_noise") heard = &l;
        if (l["event"] == "hexma_sees") seenFirst = true;
    }
    if (!seenFirst) {
        ASSERT_NE(heard, nullptr);
        const std::vector<double> to = (*heard)["pos"];
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(to[a], at[a], 1e-3);
    }
    // Ticks show the marker where it landed, and after every noise the old count is back to 0
    // within a second.
    const double heardAt = (*landed)["t"];
    bool shown = false;
    for (const json& l : lines) {
        if (l["event"] != "tick" || l["t"].get<double>() < heardAt || l["t"].get<double>() > heardAt + 1.5) continue;
        if (l["markers"]["current"].is_array()) {
            const std::vector<double> m = l["markers"]["current"];
            shown = shown || (std::abs(m[0] - at[0]) < 1e-3 && std::abs(m[2] - at[2]) < 1e-3);
        }
    }
    EXPECT_TRUE(shown) << "no tick shows the new marker";
    for (const json& n : lines) {
        if (n["event"] != "noise" || n["source"] == "HexmaHear" || n["source"] == "klockaTrigger") continue;
        const double t = n["t"];
        const json* tick = nullptr;
        for (const json& l : lines)
            if (!tick && l["event"] == "tick" && l["t"].get<double>() > t + 0.5) tick = &l;
        if (!tick || (*tick)["t"].get<double>() > t + 1.5) continue;  // the run ended first
        EXPECT_EQ((*tick)["markers"]["old"], 0) << "after the noise at " << t;
    }
}

// The player walking into SR1's chair knocks it over, and its fall is a noise.
TEST_F(PlaytestRun, WalkingIntoTheBedroomChairKnocksItOverAndItsFallIsANoise) {
    auto lines = run("--seconds 26 --seed 7 --set DiffData=0 --input '" + data("knock-the-chair.txt") + "'", "c.jsonl");
    int falls = 0;
    for (const json& l : lines)
        if (l["event"] == "noise" && l["source"] == "objectFallFloor" && l["object"] == "ChairSR1") ++falls;
    EXPECT_GE(falls, 1);
}

// Nothing in the house sounds on its own: loaded and left alone in Practice, no noise maker
// fires, and her marker stays absent.
// The prison cell's trap shows its noise makers one by one; each sounds once as its trigger
// appears on the cell floor and calls her there.
TEST_F(PlaytestRun, ThePrisonCellsNoiseMakersSoundOneByOneOnceItsTrapSprings) {
    auto lines = run("--seconds 50 --seed 7 --set DiffData=0 --input '" + data("into-the-prison-cell.txt") + "'");
    std::vector<std::pair<std::string, double>> noises;
    for (const json& l : lines)
        if (l["event"] == "noise" && l["source"] == "objectFallFloor") noises.emplace_back(l["object"], l["t"]);
    ASSERT_EQ(noises.size(), 2u) << "the first two within 50 s";
    EXPECT_EQ(noises[0].first, "noiceObject1");
    EXPECT_EQ(noises[1].first, "noiceObject2");
    EXPECT_NEAR(noises[1].second - noises[0].second, 15.0, 0.05);
    const json* sprung = first(lines, "prison");
    ASSERT_TRUE(sprung);
    EXPECT_NEAR(noises[0].second, (*sprung)["t"].get<double>(), 0.1) << "shown as the trap springs";
    int heardInCell = 0;
    for (const json& l : lines)
        if (l["event"] == "hexma_noise" && l["pos"][1].get<double>() > 15) ++heardInCell;
    EXPECT_EQ(heardInCell, 2) << "each noise calls her to the attic";
}

TEST_F(PlaytestRun, TheHouseLeftAloneInPracticeMakesNoNoise) {
    auto lines = run("--seconds 30 --seed 3 --set DiffData=4", "p.jsonl");
    for (const json& l : lines) {
        EXPECT_NE(l["event"], "noise") << l.dump();
        if (l["event"] == "tick" && l.contains("markers")) {
            EXPECT_TRUE(l["markers"]["current"].is_null()) << l.dump();
        }
    }
    const json* last = tickAt(lines, 30.0);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->contains("markers"));
}

}  // namespace
