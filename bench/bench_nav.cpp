// Navigation costs on the two-storey test house: the bake (voxelised and from the cache) and
// one update of five walking agents, alone and past non-carving obstacles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/nav/Navigation.h"
#include "tests/engine/nav/NavHouse.h"

namespace {

using hexma::test::NavHouse;

void BM_BakeHouse(benchmark::State& state) {
    engine::Engine e;
    auto& nav = engine::Navigation::of(e);
    nav.setCacheEnabled(false);
    NavHouse::build(e);
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake());
    state.counters["polygons"] = nav.lastBake().polygons;
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

void BM_BakeHouseFromCache(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("hexma-bench-nav-" + std::to_string(::getpid()));
    {
        engine::Engine e;
        auto& nav = engine::Navigation::of(e);
        nav.setCacheDir(dir.string());
        NavHouse::build(e);
        for (auto _ : state) {
            benchmark::DoNotOptimize(nav.bake());
            if (!nav.lastBake().fromCache && state.iterations() > 1) state.SkipWithError("cache missed");
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BakeHouseFromCache)->Unit(benchmark::kMillisecond);

// Five agents walking between the south room and the upper floor, each to its own goal slot;
// with `leaves`, past two non-carving door leaves standing in the south room (16 discs).
void updateFiveAgents(benchmark::State& state, bool leaves) {
    engine::Engine e;
    auto& nav = engine::Navigation::of(e);
    nav.setCacheEnabled(false);
    NavHouse::build(e);
    if (leaves)
        for (const float x : {-1.5f, 1.5f}) {
            engine::SceneObject& o = e.createObject("Leaf");
            o.setPosition({x, 1, -2});
            o.addComponent<engine::NavObstacle>()->size = {1.6f, 2, 0.1f};
        }
    engine::NavAgent* agents[5];
    bool up[5] = {};
    auto goal = [](int i, bool upper) {
        const float dx = 1.2f * static_cast<float>(i - 2);
        return upper ? NavHouse::kUpper + engine::Vec3{dx, 0, 0} : NavHouse::kSouth + engine::Vec3{dx, 0, 0};
    };
    for (int i = 0; i < 5; ++i) {
        agents[i] = &NavHouse::agent(e, "Walker", goal(i, false));
        agents[i]->stoppingDistance = 0.5f;
    }
    nav.update(1.0f / 60);
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            engine::NavAgent& a = *agents[i];
            if (!a.pathPending() && a.remainingDistance() <= a.stoppingDistance) a.setDestination(goal(i, up[i] = !up[i]));
        }
        nav.update(1.0f / 60);
    }
    state.counters["discs"] = nav.stats().standIns;
}

void BM_UpdateFiveAgents(benchmark::State& state) { updateFiveAgents(state, false); }
BENCHMARK(BM_UpdateFiveAgents)->Unit(benchmark::kMicrosecond);

void BM_UpdateFiveAgentsPastDoorLeaves(benchmark::State& state) { updateFiveAgents(state, true); }
BENCHMARK(BM_UpdateFiveAgentsPastDoorLeaves)->Unit(benchmark::kMicrosecond);

}  // namespace
