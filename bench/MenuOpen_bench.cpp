// The way back to the menu once a match is over: from the results' request to load MENU to the first
// frame the menu takes input (the match scene torn down, the menu built, its fade gone).
#include <benchmark/benchmark.h>

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "playerdata/signin/LoginsController.h"
#include "scenes/AppInstaller.h"
#include "scenes/TrucoScenes.h"

namespace {

// The app as the game starts it, headless and drawing nothing, with a guest signed in.
struct AppWorld {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope{world};

    AppWorld() {
        world.Service<platform::render::Renderer>().SetDrawInterval(1 << 30);
        world.Service<platform::rooms::Client>();
        platform::di::Scopes::Of(world).app().Install<AppInstaller>();
        TrucoScenes::Register(world);
        world.scenes().LoadScene(0);
    }
    bool Shown(TrucoScene scene) {
        auto* flow = VNTools::Scene();
        return world.scenes().activeScene().index == static_cast<int>(scene) && flow && !flow->Loading;
    }
    bool SignIn(benchmark::State& state) {
        if (!world.RunUntil([&] { return Shown(TrucoScene::LOGIN); })) return Fail(state, "no login screen");
        auto* logins = world.FindObjectOfType<LoginsController>();
        if (!logins) return Fail(state, "no login controller");
        // No name prompt: the menu of a player who has one.
        world.prefs().SetInt("CanChangeName", 0);
        logins->NewGameButton();
        if (!world.RunUntil([&] { return Shown(TrucoScene::MENU); })) return Fail(state, "no menu");
        return true;
    }
    static bool Fail(benchmark::State& state, const char* why) {
        state.SkipWithError(why);
        return false;
    }
};

void BM_MenuOpenAfterAMatch(benchmark::State& state) {
    AppWorld app;
    if (!app.SignIn(state)) return;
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
