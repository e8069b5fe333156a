// Frame cost of the renderer in software GL (Mesa llvmpipe, SDL's offscreen driver): 2,000 lit,
// fogged boxes at 1280x720, waiting for each frame's drawing so the timing is real (offscreen swaps do not
// wait for the GPU). Run with LP_NUM_THREADS set to the cores a player's machine has.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Lighting.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

namespace {

void BM_TwoThousandBoxes(benchmark::State& state) {
    engine::Engine eng;
    engine::WindowConfig wc;
    wc.offscreen = true;
    wc.vsync = false;
    std::string err;
    auto window = engine::Window::open(wc, err);
    if (!window) {
        state.SkipWithError(err.c_str());
        return;
    }
    auto& rs = eng.service<engine::RenderSystem>();
    rs.attach(window.get());
    auto* fog = eng.createObject("Lighting").addComponent<engine::RenderSettings>();
    fog->fog = true;
    fog->fogStart = 5;
    fog->fogEnd = 60;
    eng.createObject("Sun").setEulerAngles({50, 30, 0});
    eng.find("Sun")->addComponent<engine::Light>();
    auto& cam = eng.createObject("Main Camera");
    cam.setPosition({0, 8, -30});
    cam.setEulerAngles({15, 0, 0});
    cam.addComponent<engine::Camera>()->farClipPlane = 120;
    auto& ground = eng.createObject("Ground");
    ground.setLocalScale({100, 0.2f, 100});
    ground.addComponent<engine::MeshRenderer>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45, 45), size(0.3f, 2.0f), col(0.2f, 1.0f);
    for (int i = 1; i < 2000; ++i) {
        auto& o = eng.createObject("Box");
        float s = size(rng);
        o.setPosition({pos(rng), s * 0.5f, pos(rng)});
        o.setLocalScale({s, s, s});
        o.addComponent<engine::MeshRenderer>()->material.color = {col(rng), col(rng), col(rng), 1};
    }
    rs.setWaitForGpu(true);
    for (auto _ : state) eng.frame(1.0 / 60.0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rs.attach(nullptr);
}
BENCHMARK(BM_TwoThousandBoxes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
