// Frames per second of a headless world: 1,000 objects with one updating component each, and 100
// routines that resume every frame.
#include <benchmark/benchmark.h>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;

namespace {

// Times World::Frame over components that do next to nothing, so the figure is mostly the engine's
// own cost of updating a Spinner and resuming a Pulse.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += world().clock().deltaTime() * 90.0f; }
};

struct Pulse : Component {
    int beats = 0;
    void Start() override { StartRoutine(Beat()); }
    Routine Beat() {
        // Never returns by itself: each pass gives control back at the co_await, and without it
        // the loop would hang the frame.
        for (;;) {
            ++beats;
            co_await NextFrame{};
        }
    }
};

void BM_FrameLoop(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    testing::TestWorld world;
    for (int i = 0; i < objects; ++i) {
        auto* go = world.CreateGameObject("object");
        go->AddComponent<Spinner>();
        // With the arguments 1000 and 100, objects 0 to 99 carry both components and the other 900
        // only a Spinner.
        if (i < routines) go->AddComponent<Pulse>();
    }
    world.RunFrames(2);
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FrameLoop)->Args({1000, 100})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
