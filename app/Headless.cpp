/*
 * Runs the game without a window at a fixed step until it quits, a signal arrives or the time
 * limit is reached. Settings, trace, loaders and extras are set up before the first scene loads,
 * and screenshots, settings and trace are finished after the last frame.
 */
#include "app/Headless.h"

#include <chrono>
#include <csignal>
#include <memory>

#include "app/EngineModules.h"
#include "app/Windowed.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/store/Store.h"

namespace hexma {

namespace {
// The handler only sets this flag; the loop tests it between frames, so an interrupted run still
// reaches the saving steps at the end.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int runHeadless(const Options& opt, const std::string& assets, RunObserver* observer) {
    engine::EngineConfig cfg;
    cfg.assetsDir = assets;
    cfg.seed = opt.seed;
    engine::Engine eng(cfg);
    if (!openSettings(eng, settingsPathOf(opt))) return 2;
    if (!opt.tracePath.empty() && !engine::Trace::open(opt.tracePath)) return 1;
    // Written before the scene loads, so its objects start with these values.
    for (auto& [key, value] : opt.sets) eng.store().write(key, value);
    installEngineLoaders(eng);
    traceSceneStats(eng);
    RunExtras extras(eng, opt, nullptr);
    if (!extras.ok()) return extras.exitCode();
    if (observer) observer->loading(eng);
    if (!eng.loadSceneNow(opt.scene)) {
        engine::Trace::close();
        return 1;
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, onSignal);
    using Clock = std::chrono::steady_clock;
    const double dt = 1.0 / 60.0;
    while (!eng.quitRequested() && !g_stop) {
        // Adding up steps of 1/60 can land a hair below the limit; the 1e-9 keeps that from
        // costing an extra frame.
        if (opt.seconds > 0 && eng.time() + 1e-9 >= opt.seconds) break;
        const Clock::time_point start = observer ? Clock::now() : Clock::time_point{};
        extras.beforeFrame();
        eng.frame(dt);
        if (observer) observer->frameDone(eng, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (observer) observer->finished(eng);
    // Each result goes into its own variable because chaining the calls with && would skip the
    // later ones after a failure.
    bool shotsOk = extras.finish();
    // Unflushed settings are kept when the game stops, however it stops.
    bool settingsOk = eng.store().flushIfDirty();
    bool traceOk = engine::Trace::close();
    return shotsOk && settingsOk && traceOk ? 0 : 1;
}

}  // namespace hexma
