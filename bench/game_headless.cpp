// The real game headless: the house on Normal with a fixed seed and the playtests' scripted
// player (each morning he hides in the garage), as fast as it runs. One key=value line.
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/CommandLine.h"
#include "app/EngineModules.h"
#include "app/FrameStats.h"
#include "app/GameRegistry.h"
#include "app/Headless.h"
#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/nav/Navigation.h"

namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program starts (static initialisation), before main and the registries.
const Clock::time_point g_programStart = Clock::now();

// Collects the run's figures while the engine is alive; main reads them after runHeadless has
// returned.
class Timing final : public hexma::RunObserver {
public:
    void frameDone(engine::Engine& e, double wallSeconds) override {
        // Negative means not yet set, so the first frame alone fills it: the time covers
        // registration, loading and that frame.
        if (loadMs < 0) loadMs = std::chrono::duration<double, std::milli>(Clock::now() - g_programStart).count();
        frames.add(wallSeconds);
        wall += wallSeconds;
        // The crowd once a game second: counting it is not free.
        if (frames.count() % 60 != 1) return;
        // Without a navigation service the counts stay at 0.
        if (auto* nav = e.findService<engine::Navigation>()) {
            const engine::NavStats s = nav->stats();
            // crowd and standIns keep the latest sample, taken on frames 1, 61, 121 and so on;
            // crowdMax keeps the highest of them.
            crowd = s.crowd;
            crowdMax = std::max(crowdMax, s.crowd);
            standIns = s.standIns;
        }
    }
    hexma::FrameStats frames;
    double loadMs = -1, wall = 0;
    int crowd = 0, crowdMax = 0, standIns = 0;
};

// The whole text must be a number above zero: "600" passes, "600s" and "0" do not. A refusal makes
// main's option chain fall through to usage.
bool number(std::string_view s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out > 0;
}

int usage() {
    std::fputs("usage: game_headless [--seconds N] [--seed N] [--input PATH] [--trace PATH]\n"
               "  runs the house on Normal for N game seconds (default 600) with seed N (default 7) and\n"
               "  the scripted player (default tests/data/hide-in-the-garage.txt)\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    hexma::Options opt;
    opt.headless = true;
    opt.scene = "Scene";
    opt.seconds = 600;
    opt.seed = 7;
    opt.inputPath = HEXMA_BENCH_INPUT;
    opt.sets.emplace_back("DiffData", 0);  // Normal
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Options come in pairs, so a last argument without a value is refused before its name is
        // looked at.
        if (i + 1 >= argc) return usage();
        std::string_view v = argv[++i];
        double n = 0;
        // The seed is read as a double too, and the cast drops a fraction: 7.9 becomes 7.
        if (a == "--seconds" && number(v, n)) opt.seconds = n;
        else if (a == "--seed" && number(v, n)) opt.seed = static_cast<uint64_t>(n);
        else if (a == "--input") opt.inputPath = v;
        else if (a == "--trace") opt.tracePath = v;
        else return usage();
    }
    // A fresh settings file: every run starts as the first game of a new install.
    namespace fs = std::filesystem;
    // The process id keeps runs going on at the same time out of each other's settings.
    const fs::path dir = fs::temp_directory_path() / ("hexma-game-headless-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    opt.settingsPath = (dir / "settings.json").string();

    hexma::registerEngineComponents();
    hexma::registerGameBehaviours();
    Timing t;
    const int code = hexma::runHeadless(opt, engine::io::findAssetsDir(argv[0]), &t);
    std::error_code ec;
    // Removed before the result is judged, so a failed run is tidied up too; the error_code form
    // keeps a failed removal from throwing.
    fs::remove_all(dir, ec);
    // A run without frames counts as failed even with exit code 0, as the averages below would
    // have nothing to divide.
    if (code != 0 || t.frames.count() == 0) {
        std::fprintf(stderr, "game_headless: the run failed (exit %d)\n", code);
        return 1;
    }
    rusage ru{};
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below.
    getrusage(RUSAGE_SELF, &ru);
    // A frame counts as 1/60 s of game time: 36,000 frames are 600 s.
    const double gameSeconds = static_cast<double>(t.frames.count()) / 60.0;
    std::printf("game_s=%.1f game_s_per_wall_s=%.1f frame_mean_us=%.1f frame_p99_us=%.1f peak_rss_mb=%.1f "
                "load_ms=%.1f crowd=%d crowd_max=%d crowd_stand_ins=%d frames=%zu\n",
                gameSeconds, gameSeconds / t.wall, t.frames.meanUs(), t.frames.percentileUs(0.99),
                static_cast<double>(ru.ru_maxrss) / 1024.0, t.loadMs, t.crowd, t.crowdMax, t.standIns, t.frames.count());
    return 0;
}
