// Cost of one frame of a scene full of small polling behaviours.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

// Like the house's many small behaviours: read a few flags, rarely act.
class FlagPoller : public engine::Behaviour {
    HEXMA_TYPE(FlagPoller)
public:
    bool armed = false, fired = false, *shared = nullptr;
    int counter = 0;
    void onFrame() override {
        if (shared && *shared && !fired) fired = true;
        if (armed && ++counter > 1000000) counter = 0;
    }
};

void BM_FrameWithPollingBehaviours(benchmark::State& state) {
    engine::Engine eng;
    bool flag = false;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = eng.createObject("Poller" + std::to_string(i));
        auto* p = o.addComponent<FlagPoller>();
        p->shared = &flag;
        p->armed = (i % 3) == 0;
    }
    eng.frame(1.0 / 60.0);
    for (auto _ : state) eng.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithPollingBehaviours)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
