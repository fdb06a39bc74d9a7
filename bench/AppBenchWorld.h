#pragma once
// The app as the game starts it, headless and drawing nothing, for the benchmarks that time scene
// changes of the whole app.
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

struct AppBenchWorld {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope{world};

    AppBenchWorld() {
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
    // The first start's guest: LOGIN's new game, then the menu (without the name prompt when
    // `named`, as for a player who has his name).
    bool SignInAsGuest(benchmark::State& state, bool named) {
        if (!world.RunUntil([&] { return Shown(TrucoScene::LOGIN); })) return Fail(state, "no login screen");
        auto* logins = world.FindObjectOfType<LoginsController>();
        if (!logins) return Fail(state, "no login controller");
        if (named) world.prefs().SetInt("CanChangeName", 0);
        logins->NewGameButton();
        if (!world.RunUntil([&] { return Shown(TrucoScene::MENU); }))
            return Fail(state, "the guest got no menu");
        return true;
    }
    static bool Fail(benchmark::State& state, const char* why) {
        state.SkipWithError(why);
        return false;
    }
};
