// The frame loop's own cost: an empty world, and per-frame components at scale.
#include "platform/core/world.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public mv::Component {
public:
    int ticks = 0;

protected:
    void OnFrame() override { ++ticks; }
};

void EmptyWorldFrame(benchmark::State& state) {
    mv::World world;
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(EmptyWorldFrame);

// One frame at 60 fps over n objects with one per-frame component each;
// "per_component" is the frame's cost divided by n.
void PerFrameComponents(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    mv::World world;
    for (int i = 0; i < n; ++i) {
        world.CreateObject("ticker")->AddComponent<Ticker>();
    }
    world.Frame(1.0f / 60.0f); // first frame runs the first-frame hooks
    for (auto _ : state) {
        world.Frame(1.0f / 60.0f);
    }
    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(PerFrameComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Creating and destroying objects frame after frame (effects, stakes, coins).
void SpawnAndDestroy(benchmark::State& state) {
    mv::World world;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            mv::GameObject* o = world.CreateObject("spark");
            o->AddComponent<Ticker>();
            world.Destroy(o);
        }
        world.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(SpawnAndDestroy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
