// Frames per second of the season pass screen drawn offscreen at the default 540 x 960: opening it
// (the list of 43 road rows configures the cells in view) and scrolling it from the first tier to
// the last-level cell and back, cells recycled on the way; whole frames with drawing on.
#include <benchmark/benchmark.h>

#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "progression/season/SeasonPassView.h"
#include "progression/season/SeasonScreens.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using namespace platform;

struct PassWorld : trophy_testing::MenuFixture {
    render::Renderer& renderer = world().Service<render::Renderer>();
    SeasonScreens screens;
    PassWorld() {
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        screens = SeasonScreens::Build(world(), *canvas);
        SeasonScreens::BuildPass(world(), *canvas, screens);
        backend.world.RunFrames(2);
    }
    bool DefaultScreen() { return renderer.screen().width() == 540 && renderer.screen().height() == 960; }
};

void Report(benchmark::State& state, const render::Renderer& renderer) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawables"] = renderer.stats().drawables;
    state.counters["uiItems"] = renderer.stats().uiItems;
}

void BM_SeasonPassOpen(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    PassWorld w;
    if (!w.DefaultScreen()) state.SkipWithError("not the default screen");
    auto& view = *w.screens.pass;
    for (auto _ : state) {
        view.Show();
        w.backend.world.RunFrames(1);
        state.PauseTiming();
        view.Hide(false);
        w.backend.world.RunFrames(1);
        state.ResumeTiming();
    }
    Report(state, w.renderer);
}
BENCHMARK(BM_SeasonPassOpen)->Unit(benchmark::kMillisecond);

void BM_SeasonPassScroll(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    PassWorld w;
    if (!w.DefaultScreen()) state.SkipWithError("not the default screen");
    w.screens.pass->Show();
    w.backend.world.RunFrames(2);
    auto& list = *w.screens.pass->scrollData.Get();
    // Top to bottom in 120 frames, then back.
    float position = 1, step = -1.f / 120;
    for (auto _ : state) {
        position += step;
        if (position <= 0 || position >= 1) step = -step;
        list.setVerticalNormalizedPosition(position);
        w.backend.world.RunFrames(1);
    }
    state.counters["cells"] = list.createdCells();
    Report(state, w.renderer);
}
BENCHMARK(BM_SeasonPassScroll)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
