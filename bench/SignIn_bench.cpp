// The sign-in: loading a full returning player (the whole-node read, the twelve readers and the
// profile fill), creating a new player through the product's write, and the app's whole way from a
// signed-in account's state change to the menu.
#include <benchmark/benchmark.h>

#include <map>

#include "bench/AppBenchWorld.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "framework/settings/VNGameController.h"
#include "platform/backend/Backend.h"
#include "platform/di/Scopes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "playerdata/records/testing/RecordTesting.h"
#include "playerdata/signin/LoginsController.h"
#include "playerdata/signin/NewPlayerTree.h"
#include "playerdata/signin/VNLogin.h"
#include "scenes/AppInstaller.h"
#include "scenes/TrucoScenes.h"

namespace {
using platform::backend::Json;

struct NoScenes : ISignInScenes {
    void Load(TrucoScene, LoadingType) override {}
    void AddLoadingPercent(float) override {}
    void FakeLoading(LoadingType) override {}
    void HideFakeAnim() override {}
    void HideLoadingView() override {}
    int ActiveSceneIndex() const override { return 0; }
};

struct Holder : ISignInDatabaseHolder {
    int seasonId = 1;
    void SetSeasonID(int id) override { seasonId = id; }
    int SeasonID() const override { return seasonId; }
    void ClearFirstInterstitial() override {}
};

struct Setup {
    records_testing::RecordsFixture f;
    platform::engine::World::Scope scope{f.world()};
    VNLogin* login = nullptr;

    Setup() {
        f.SignIn();
        auto* hub = f.world().CreateGameObject("VNTools");
        login = hub->AddComponent<VNLogin>();
        SignInServices s;
        s.profile = f.profile.get();
        s.settings = hub->AddComponent<VNGameController>();
        s.onlineTime = f.time;
        s.scenes = std::make_shared<NoScenes>();
        s.database = std::make_shared<Holder>();
        login->SetServices(s);
    }
    bool Store(const platform::backend::UpdateMap& update, benchmark::State& state) {
        auto task = f.Backend().localDatabase().UpdateAs(platform::backend::Identity::Operator(), {}, update);
        f.backend.Await(task);
        if (!task.IsCompleted())
            state.SkipWithError(task.IsFailed() ? task.Failure().message.c_str() : "not done");
        return task.IsCompleted();
    }
};

// Every character with all its rewards, skins and voices, every achievement and flag, 36 avatars,
// 40 decks, 21 table levels, 130 world levels and 3 seasons of 42 steps.
platform::backend::UpdateMap FullPlayer(const std::string& uid) {
    std::map<std::string, Json> leaves;
    NewPlayerTree::Inputs in;
    in.uid = uid;
    in.number = "12345678";
    in.nickName = "Ana";
    for (auto& [path, value] : NewPlayerTree::Build(in)) leaves[path] = value;
    auto set = [&](const std::string& path, Json value) { leaves[path] = std::move(value); };
    const std::string p = "Players/" + uid + "/";
    for (int id = 110; id <= 210; id += 10) {
        std::string c = p + "Radivuriri/" + EnumKey(static_cast<RadivuririEnum>(id)) + "/";
        set(c + "TruqueiroID", id);
        set(c + "Level", 35);
        for (int skin = 1; skin <= 3; ++skin)
            set(c + "RadivurirIkins/" + std::to_string(skin) + "/SkinIndex", skin);
        for (int r = 0; r < 35; ++r) {
            set(c + "TruqueiroRewards/" + std::to_string(r) + "/Index", r);
            set(c + "TruqueiroRewards/" + std::to_string(r) + "/Collected", true);
        }
        for (const char* kind : {"TrucoThree", "TrucoSix", "TrucoNine", "TrucoTwelve", "Decline", "Accept",
                                 "Team", "Rival", "War"})
            for (int v = 0; v < 7; ++v)
                set(c + "TruqueiroVoices/" + kind + "/" + std::to_string(v) + "/VoiceIndex", v);
    }
    for (auto id : platform::engine::EnumValues<AchievementsEnum>()) {
        if (id == AchievementsEnum::None) continue;
        const std::string a = p + "User/AchievementsData/" + EnumKey(id) + "/";
        set(a + "AchievementsEnum", static_cast<int>(id));
        set(a + "TotalReached", 250);
        set(a + "CurrentlyTier", 3);
        set(a + "CollectedTier", 2);
    }
    for (auto id : platform::engine::EnumValues<GameUtilsBool>()) {
        const std::string u = p + "GameUtils/UtilsBool/" + EnumKey(id) + "/";
        set(u + "GameUtilsBool", static_cast<int>(id));
        set(u + "Value", true);
    }
    for (auto id : platform::engine::EnumValues<GameUtilsInt>()) {
        const std::string u = p + "GameUtils/UtilsInt/" + EnumKey(id) + "/";
        set(u + "GameUtilsInt", static_cast<int>(id));
        set(u + "Value", id == GameUtilsInt::CurrentSeason ? 3 : 1);
    }
    for (int a = 1; a <= 36; ++a) {
        set(p + "Avatar/" + std::to_string(a) + "/AvatarID", a);
        set(p + "Avatar/" + std::to_string(a) + "/HaveItem", true);
    }
    for (int d = 1; d <= 20; ++d) {
        set(p + "DeckFront/" + EnumKey(static_cast<FrontCardEnum>(d)) + "/DeckID", d);
        set(p + "DeckBack/" + EnumKey(static_cast<BackCardEnum>(d)) + "/DeckID", d);
    }
    for (int l = 1; l <= 21; ++l) set(p + "GameLevels/" + std::to_string(l) + "/LevelID", l);
    for (int w = 1; w <= 130; ++w) {
        set(p + "WorldLevels/" + std::to_string(w) + "/LevelSelected", w);
        set(p + "WorldLevels/" + std::to_string(w) + "/LevelStatusEnum", 3);
    }
    for (int s = 1; s <= 3; ++s) {
        std::string season = p + "Season/" + std::to_string(s) + "/";
        set(season + "SeasonID", s);
        set(season + "SeasonEndTime", 1);
        for (int step = 0; step < 42; ++step) {
            set(season + "SeasonRewards/" + std::to_string(step) + "/Index", step);
            set(season + "SeasonRewards/" + std::to_string(step) + "/FreeCollected", true);
        }
    }
    return platform::backend::UpdateMap(leaves.begin(), leaves.end());
}

void BM_LoadFullPlayerRecord(benchmark::State& state) {
    Setup s;
    if (!s.Store(FullPlayer(s.f.uid), state)) return;
    for (auto _ : state) {
        bool done = false;
        s.login->GetUserData(s.f.uid, [&](CallbackGetUserDataMessage& m) {
            s.login->OnGetUserDataComplete(m);
            done = true;
        });
        while (!done) s.f.backend.world.RunFrames(1);
    }
    state.counters["characters"] = static_cast<double>(s.f.profile->Radivuriri()->size());
    state.counters["worldLevels"] = static_cast<double>(s.f.profile->WorldLevels()->size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadFullPlayerRecord)->Name("load a full player record")->Unit(benchmark::kMillisecond);

void BM_CreateNewPlayer(benchmark::State& state) {
    Setup s;
    int number = 10'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        s.f.SignIn();  // a fresh account: the player number and the player are written once
        state.ResumeTiming();
        s.login->WriteNewUser(std::to_string(number++));
        // The write's completion starts the reload; the creation ends there.
        while (!s.login->loading()) s.f.backend.world.RunFrames(1);
        state.PauseTiming();
        while (s.login->loading()) s.f.backend.world.RunFrames(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateNewPlayer)->Name("create a new player")->Unit(benchmark::kMillisecond);

// The app whose first start signs a guest in, whose node then becomes a full record.
struct AppWorld : AppBenchWorld {
    bool SignInWithAFullRecord(benchmark::State& state) {
        if (!SignInAsGuest(state, false)) return false;
        auto& backend = platform::backend::Backend::Of(world);
        auto user = backend.auth().CurrentUser();
        if (!user) return Fail(state, "no account");
        auto task = backend.localDatabase().UpdateAs(platform::backend::Identity::Operator(), {},
                                                     FullPlayer(user->Uid()));
        if (!world.RunUntil([&] { return task.IsDone(); }) || !task.IsCompleted())
            return Fail(state, "not stored");
        return true;
    }
};

// From the state change of a signed-in account, as the start-up's listener hears it, to the menu
// scene active: the record's load, the profile's fill and the menu's load and build. On the menu
// itself, so each round builds the menu again.
void BM_SignInToMenu(benchmark::State& state) {
    AppWorld app;
    if (!app.SignInWithAFullRecord(state)) return;
    constexpr std::int64_t kFrameLimit = 6000;  // 100 s of game time: the menu never came
    std::int64_t frames = 0;
    for (auto _ : state) {
        auto* auth = VNTools::Get<VNAuth>();
        if (!auth || !auth->auth) {
            state.SkipWithError("no auth service");
            break;
        }
        const int menu = app.world.scenes().activeScene().handle;
        // The account is new to the listener, as at a start.
        auth->userByAuth.clear();
        auth->AuthStateChanged(*auth->auth);
        std::int64_t waited = 0;
        while ((app.world.scenes().activeScene().handle == menu ||
                app.world.scenes().activeScene().index != static_cast<int>(TrucoScene::MENU)) &&
               waited < kFrameLimit) {
            app.world.RunFrames(1);
            ++waited;
        }
        frames += waited;
        if (waited == kFrameLimit) {
            state.SkipWithError("the menu was not loaded again");
            break;
        }
        state.PauseTiming();
        // The load's fade-in ends before the next round.
        app.world.RunUntil([&] { return app.Shown(TrucoScene::MENU); });
        state.ResumeTiming();
    }
    auto* profile = VNTools::Profile();
    state.counters["characters"] =
        profile && profile->Radivuriri() ? static_cast<double>(profile->Radivuriri()->size()) : 0;
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
// The store works on a thread of its own: its time counts too.
BENCHMARK(BM_SignInToMenu)
    ->Name("sign in to the menu")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
