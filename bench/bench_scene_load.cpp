// Loading the house "Scene" from its files up to the end of its first frame, as the game does,
// with the navigation mesh read from a warm bake cache or baked from scratch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/EngineModules.h"
#include "app/GameRegistry.h"
#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/nav/Navigation.h"

namespace {

namespace fs = std::filesystem;

void registerOnce() {
    static const bool done = [] {
        hexma::registerEngineComponents();
        hexma::registerGameBehaviours();
        return true;
    }();
    (void)done;
}

// One load and first frame; the polygon count proves the mesh was really made.
int loadHouse(const std::string& cacheDir) {
    engine::EngineConfig cfg;
    cfg.assetsDir = engine::io::findAssetsDir(nullptr);
    engine::Engine eng(cfg);
    engine::Navigation& nav = engine::Navigation::of(eng);
    if (cacheDir.empty()) nav.setCacheEnabled(false);
    else nav.setCacheDir(cacheDir);
    hexma::installEngineLoaders(eng);
    if (!eng.loadSceneNow("Scene")) return -1;
    eng.frame(1.0 / 60.0);
    return nav.lastBake().polygons;
}

void run(benchmark::State& state, bool warm) {
    registerOnce();
    std::string dir;
    if (warm) {
        dir = (fs::temp_directory_path() / ("hexma-bench-navcache-" + std::to_string(::getpid()))).string();
        loadHouse(dir);  // fills the cache
    }
    int polygons = 0;
    for (auto _ : state) {
        polygons = loadHouse(dir);
        if (polygons <= 0) {
            state.SkipWithError("the house did not load or has no navigation mesh");
            break;
        }
    }
    state.counters["nav_polygons"] = polygons;
    if (!dir.empty()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

void BM_SceneLoadToFirstFrame_NavCacheWarm(benchmark::State& state) { run(state, true); }
void BM_SceneLoadToFirstFrame_NavCacheCold(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_SceneLoadToFirstFrame_NavCacheWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneLoadToFirstFrame_NavCacheCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
