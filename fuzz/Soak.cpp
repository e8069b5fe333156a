// hexma_soak: the random-input soak of the house (scripts/soak runs it).
//   hexma_soak script SEED SECONDS        prints an input script of random stick, look, press and
//                                         crouch actions over SECONDS of game time
//   hexma_soak check TRACE DIFFICULTY     checks a run's trace: every line JSON, no value that is
//                                         not finite, she never stands still past her timers, the
//                                         player never below the house; one summary line, exit 1
//                                         on any breach
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// Her guards move her on after 40 s standing and after 80 s of moving without arriving; a few
// seconds more allow for the tick's one-second grain and the turn before she walks.
constexpr double kLongestStand = 85.0;
constexpr double kStandRadius = 0.5;
// The lowest floor of the house is the spider cellar's at y = -16.
constexpr double kLowestFloor = -17.5;

int script(unsigned seed, double seconds) {
    std::mt19937 rng(seed);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The hand's, the doors' and the crouch button, and the hiding places' buttons, which also
    // bring him out again (a hidden control's press only warns).
    const char* presses[] = {"pickUpButton",  "openDoorButton", "PlayerHukarSigButton", "bedButton1",
                             "bedButton2",    "bedButton3",     "CoffinButton1",        "CoffinButton2",
                             "CarButton",     "dropObjectButton", "shootButton",        "sprayButton"};
    constexpr int kPresses = sizeof(presses) / sizeof(presses[0]);
    std::printf("# random soak input, seed %u, %.0f s\n", seed, seconds);
    // After a game over the menu's play button, pressed now and then, may start another game.
    for (int s = 10; s <= 60; s += 10) std::printf("on game_over +%d press PlayButton\n", s);
    for (double t = 1; t < seconds; t += uni(0.3, 4.0)) {
        const int roll = pick(100);
        if (roll < 35) std::printf("%.2f stick %.2f %.2f %.2f\n", t, uni(-1, 1), uni(-1, 1), uni(0.2, 4.0));
        else if (roll < 60) std::printf("%.2f look %.2f %.2f %.2f\n", t, uni(-1, 1), uni(-1, 1), uni(0.1, 1.5));
        else if (roll < 75) std::printf("%.2f press %s\n", t, presses[pick(kPresses)]);
        else if (roll < 85) std::printf("%.2f key c\n", t);
        else if (roll < 90) std::printf("%.2f key e\n", t);
        else if (roll < 95) std::printf("%.2f key q\n", t);
        else
            std::printf("%.2f mousebutton right down\n%.2f mousemove %.0f %.0f\n%.2f mousebutton right up\n", t, t + 0.05,
                        uni(-400, 400), uni(-300, 300), t + 0.1);
    }
    return 0;
}

bool hasNull(const json& j) {
    if (j.is_null()) return true;
    if (j.is_structured())
        for (auto& v : j)
            if (hasNull(v)) return true;
    return false;
}

// The numbers of a line that must always be numbers: the writer puts null where one was not
// finite (other fields, such as the carried item or the hint, are null by design).
std::string nonFinite(const json& l) {
    if (l.contains("t") && !l["t"].is_number()) return "t";
    const std::pair<const char*, std::vector<const char*>> groups[] = {
        {"player", {"x", "y", "z", "pos", "eye", "height", "pitch"}}, {"hexma", {"pos", "speed"}}};
    for (const auto& [group, keys] : groups) {
        if (!l.contains(group) || !l[group].is_object()) continue;
        for (const char* k : keys)
            if (l[group].contains(k) && hasNull(l[group][k])) return std::string(group) + "." + k;
    }
    return {};
}

int check(const std::string& path, int difficulty) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "error: cannot read the trace %s\n", path.c_str());
        return 1;
    }
    std::vector<std::string> breaches;
    auto breach = [&](std::string what) {
        if (breaches.size() < 20) breaches.push_back(std::move(what));
    };
    int lineNo = 0, ticks = 0, houseTicks = 0, captures = 0, days = 0, gameOvers = 0;
    double standFrom = 0, longestStand = 0, lowest = 1e9, lastT = 0;
    std::vector<double> standPos;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        json l = json::parse(line, nullptr, false);
        if (l.is_discarded() || !l.is_object() || !l.contains("t") || !l.contains("event")) {
            breach("line " + std::to_string(lineNo) + " is not a trace line");
            continue;
        }
        if (std::string f = nonFinite(l); !f.empty())
            breach("line " + std::to_string(lineNo) + ": " + f + " is not a finite number");
        const std::string event = l["event"].is_string() ? l["event"].get<std::string>() : "";
        const double t = l["t"].is_number() ? l["t"].get<double>() : lastT;
        lastT = t;
        if (event == "capture") ++captures;
        if (event == "day_started") days = std::max(days, l.value("day", 0));
        if (event == "game_over") ++gameOvers;
        if (event != "tick") continue;
        ++ticks;
        if (l.value("scene", "") == "Scene") ++houseTicks;
        if (l.contains("player") && l["player"].is_object() && l["player"].contains("y") && l["player"]["y"].is_number()) {
            const double y = l["player"]["y"].get<double>();
            lowest = std::min(lowest, y);
            if (y < kLowestFloor) breach("t " + std::to_string(t) + ": the player is below the house (y " + std::to_string(y) + ")");
        }
        // Her stand: how long she has kept within half a unit while a guard should move her on.
        const json* h = l.contains("hexma") && l["hexma"].is_object() ? &l["hexma"] : nullptr;
        const std::string state = h && (*h)["state"].is_string() ? (*h)["state"].get<std::string>() : "";
        const bool guarded = h && difficulty != 4 && state != "stopped" && state != "disabled" && state != "catching";
        if (!guarded || !(*h)["pos"].is_array() || (*h)["pos"].size() != 3 || hasNull((*h)["pos"])) {
            standPos.clear();
            continue;
        }
        const std::vector<double> pos = (*h)["pos"];
        if (standPos.empty() || std::hypot(pos[0] - standPos[0], pos[2] - standPos[2]) > kStandRadius) {
            standPos = pos;
            standFrom = t;
        }
        if (t - standFrom > longestStand) {
            longestStand = t - standFrom;
            if (longestStand > kLongestStand)
                breach("t " + std::to_string(t) + ": she has stood within " + std::to_string(kStandRadius) + " of one place for " +
                       std::to_string(longestStand) + " s (state " + state + ")");
        }
    }
    std::printf("%s: %d lines, %d ticks (%d in the house), day %d reached, %d captures, %d game over, longest stand %.0f s, "
                "lowest player y %.2f, %zu breach(es)\n",
                path.c_str(), lineNo, ticks, houseTicks, days, captures, gameOvers, longestStand, lowest > 1e8 ? 0.0 : lowest,
                breaches.size());
    for (const std::string& b : breaches) std::printf("  %s\n", b.c_str());
    return breaches.empty() && ticks > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "script" && argc == 4) return script(static_cast<unsigned>(std::stoul(argv[2])), std::stod(argv[3]));
    if (mode == "check" && argc == 4) return check(argv[2], std::stoi(argv[3]));
    std::fprintf(stderr, "usage: hexma_soak script SEED SECONDS | hexma_soak check TRACE DIFFICULTY\n");
    return 2;
}
