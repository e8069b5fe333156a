// hexma: the game, windowed or headless, and its checking tools.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "app/Windowed.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/io/SceneFile.h"
#include "engine/store/Store.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int checkScenes(const std::string& assets) {
    engine::io::LoadReport r = engine::io::checkAll(assets, hexma::installEngineLoaders, hexma::checkSceneContent);
    std::fputs(r.format().c_str(), stdout);
    std::printf("%zu problem(s) in the shipped scenes and templates\n", r.problems.size());
    return r.ok() ? 0 : 1;
}

int runHeadless(const hexma::Options& opt, const std::string& assets) {
    engine::EngineConfig cfg;
    cfg.assetsDir = assets;
    cfg.seed = opt.seed;
    engine::Engine eng(cfg);
    eng.setStore(std::make_unique<engine::SettingsStore>(opt.settingsPath.empty() ? engine::SettingsStore::defaultPath()
                                                                                  : opt.settingsPath));
    if (!opt.tracePath.empty() && !engine::Trace::open(opt.tracePath)) return 1;
    for (auto& [key, value] : opt.sets) eng.store().write(key, value);
    hexma::installEngineLoaders(eng);
    hexma::traceSceneStats(eng);
    hexma::RunExtras extras(eng, opt, nullptr);
    if (!extras.ok()) return extras.exitCode();
    if (!eng.loadSceneNow(opt.scene)) {
        engine::Trace::close();
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const double dt = 1.0 / 60.0;
    while (!eng.quitRequested() && !g_stop) {
        if (opt.seconds > 0 && eng.time() + 1e-9 >= opt.seconds) break;
        extras.beforeFrame();
        eng.frame(dt);
    }
    bool shotsOk = extras.finish();
    // Unflushed settings are kept when the game stops, however it stops.
    eng.store().flushIfDirty();
    engine::Trace::close();
    return shotsOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    hexma::ParseResult parsed = hexma::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(stderr, "error: %s (see hexma --help)\n", parsed.error.c_str());
        return 2;
    }
    const hexma::Options& opt = *parsed.options;
    if (opt.help) {
        std::fputs(hexma::usageText(), stdout);
        return 0;
    }
    hexma::registerEngineComponents();
    hexma::registerGameBehaviours();
    std::string assets = engine::io::findAssetsDir(argv[0]);
    if (opt.checkScenes) return checkScenes(assets);
    if (!opt.headless) return hexma::runWindowed(opt, assets);
    return runHeadless(opt, assets);
}
