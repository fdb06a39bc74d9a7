// Frames per second of the demo scene (table, figure, panel of controls, list, rich text) drawn
// offscreen at the default 540 x 960: whole frames (updates, animators, layout and drawing) and the
// drawing alone.
#include <benchmark/benchmark.h>

#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "scenes/DemoScene.h"

namespace {
using namespace platform;

struct DemoWorld {
    engine::testing::TestWorld world;
    engine::World::Scope scope{world};
    render::Renderer& renderer = world.Service<render::Renderer>();
    DemoWorld() {
        DemoScene::Register(world);
        world.scenes().LoadScene(0);
        world.RunFrames(3);  // builds the scene and fills the glyph and texture caches
    }
};

void Report(benchmark::State& state, const render::Renderer& renderer) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawables"] = renderer.stats().drawables;
    state.counters["geometryCalls"] = renderer.stats().geometryCalls;
    state.counters["copies"] = renderer.stats().copies;
}

void BM_DemoSceneFrame(benchmark::State& state) {
    DemoWorld demo;
    if (demo.renderer.screen().width() != 540 || demo.renderer.screen().height() != 960)
        state.SkipWithError("not the default screen");
    for (auto _ : state) demo.world.RunFrames(1);
    Report(state, demo.renderer);
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond);

void BM_DemoSceneRender(benchmark::State& state) {
    DemoWorld demo;
    for (auto _ : state) demo.renderer.RenderFrame();
    Report(state, demo.renderer);
}
BENCHMARK(BM_DemoSceneRender)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
