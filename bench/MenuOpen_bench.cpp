// The way back to the menu once a match is over: from the results' request to load MENU to the first
// frame the menu takes input (the match scene torn down, the menu built, its fade gone).
#include "bench/AppBenchWorld.h"

namespace {

void BM_MenuOpenAfterAMatch(benchmark::State& state) {
    AppBenchWorld app;
    // No name prompt: the menu of a player who has one.
    if (!app.SignInAsGuest(state, true)) return;
    constexpr std::int64_t kFrameLimit = 6000;  // 100 s of game time: the menu never came
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* flow = VNTools::Scene();
        if (!flow) {
            state.SkipWithError("no scene flow");
            break;
        }
        flow->Load(TrucoScene::GAME, LoadingType::fadeLoading, RemoteConfigEnum::none);
        if (!app.world.RunUntil([&] { return app.Shown(TrucoScene::GAME); })) {
            state.SkipWithError("no match scene");
            break;
        }
        state.ResumeTiming();
        // As the results' way back asks for it.
        VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading,
                               RemoteConfigEnum::Interstitial_BackToMenu);
        std::int64_t waited = 0;
        while (!app.Shown(TrucoScene::MENU) && waited < kFrameLimit) {
            app.world.RunFrames(1);
            ++waited;
        }
        frames += waited;
        if (waited == kFrameLimit) {
            state.SkipWithError("the menu did not open");
            break;
        }
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
// Storage works on a thread of its own: its time counts too.
BENCHMARK(BM_MenuOpenAfterAMatch)
    ->Name("menu open after a match")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
