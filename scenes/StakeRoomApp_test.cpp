// A room with a stake, played by two apps with their own signed-in records on one backend: the
// room server and the backend server run in this process, each app in a world of its own. The stake
// is charged once at the start, also across a master switch, and the winner is paid twice the stake.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "framework/hub/VNTools.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/backend/Backend.h"
#include "platform/backend/testing/RemoteBackendTesting.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/LoopbackHub.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/presentation/TableScene.h"

namespace {
namespace G = Varnel::Games;
using platform::backend::Json;
using scenes::testing::AppTestWorld;
using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;

constexpr std::int32_t kStake = 100;
constexpr std::int32_t kCoins = 1;  // the room's "BetType" of coins
constexpr std::int32_t kBalance = 1000;

class StakeRoomApp : public ::testing::Test {
  protected:
    StakeRoomApp() : rooms(RoomSettings()) {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        apps[0] = App("ana");
        apps[1] = App("bia");
    }
    ~StakeRoomApp() override {
        apps[1].reset();
        apps[0].reset();
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    static platform::rooms::ServerSettings RoomSettings() {
        auto s = G::testing::NetTestBed::DefaultSettings();
        // As truco-server opens them: the room manager's seat and join requests of any member.
        s.openRpcs = {"2:RPC_TryGetSlot", "2:RPC_PlayerJoinGame"};
        return s;
    }

    // The app as the game starts it, its room client on the room server and its records on the
    // backend server; a bot plays its seat.
    std::unique_ptr<AppTestWorld> App(const std::string& name) {
        AppTestWorld::Settings settings;
        settings.frameDelta = 0.1f;
        auto app = std::make_unique<AppTestWorld>(settings, [&](AppTestWorld& w) {
            w.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
            auto& client = w.Service<platform::rooms::Client>();
            client.setTransportFactory(rooms.Factory());
            auto cs = client.settings();
            cs.userId = name;
            client.Configure(cs);
            platform::backend::BackendOptions options;
            options.server = "loopback:1";
            options.transport = backend.hub.Factory();
            options.hasher = std::make_shared<platform::backend::PasswordHasher>(
                platform::backend::PasswordHasher::Strength::Minimal);
            options.requestsPerSecond = 1e6;
            w.SetService<platform::backend::Backend>(
                std::make_shared<platform::backend::Backend>(w, options));
            w.Service<QuickMatch>().options.autoplay = true;
        });
        return app;
    }

    template <class F>
    auto With(size_t i, F&& fn) {
        platform::engine::World::Scope scope(*apps[i]);
        return fn();
    }
    // One frame of the room server, then of each app that is not suspended.
    void Step() {
        rooms.Step();
        for (auto& app : apps)
            if (!app->applicationPaused()) app->RunFrames(1);
    }
    bool Until(const std::function<bool()>& condition, int frames = 3000) {
        for (int f = 0; f < frames && !condition(); ++f) Step();
        return condition();
    }
    // The login screen's guest entry. The backend server answers some requests from a thread of its
    // own, so this waits on real time too.
    bool SignInAsGuest(size_t i) {
        auto& app = *apps[i];
        if (!app.RunUntil([&] { return app.activeScene() == static_cast<int>(TrucoScene::LOGIN); }))
            return false;
        auto* logins = app.FindObjectOfType<LoginsController>();
        if (!logins) return false;
        With(i, [&] { logins->NewGameButton(); });
        return platform::engine::testing::WaitUntil([&] {
            Step();
            return With(i, [&] {
                auto* flow = VNTools::Scene();
                return app.activeScene() == static_cast<int>(TrucoScene::MENU) && flow && !flow->Loading;
            });
        });
    }
    template <class T>
    T& Resolve(size_t i) {
        return platform::di::Scopes::Of(*apps[i]).app().Resolve<T>();
    }
    G::TableScene* Table(size_t i) {
        return With(i, [&]() -> G::TableScene* {
            auto* scene = apps[i]->FindObjectOfType<MatchScene>();
            return scene ? scene->table.get() : nullptr;
        });
    }
    // The player's balance of coins: in the app's records and on the server.
    int AppCoins(size_t i) {
        return With(i, [] {
            auto* profile = VNTools::Profile();
            return profile && profile->Currencies() ? profile->Currencies()->Coins : -1;
        });
    }
    int ServerCoins(size_t i) {
        auto path = platform::backend::DbPath::Parse("Players/" + uids[i] + "/Currencies/Coins");
        Json value = backend.hub.server().database().store()->Read(*path);
        return value.is_number_integer() ? value.get<int>() : -1;
    }
    bool CoinsAre(size_t i, int coins) { return AppCoins(i) == coins && ServerCoins(i) == coins; }
    int AlreadyDiscounted(size_t i) { return apps[i]->prefs().GetInt("AlreadyDiscounted", 0); }

    platform::backend::testing::LoopbackServer backend;
    platform::rooms::LoopbackHub rooms;
    std::array<std::unique_ptr<AppTestWorld>, 2> apps;
    std::array<std::string, 2> uids;
};

TEST_F(StakeRoomApp, TheStakeIsChargedOnceAcrossAMasterSwitchAndTheWinnerGetsTwice) {
    // Each signs in as a guest of the backend and has coins to bet.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(SignInAsGuest(i));
        uids[i] =
            With(i, [&] { return platform::backend::Backend::Of(*apps[i]).auth().CurrentUser()->Uid(); });
        With(i, [] {
            VNTools::Profile()->Currencies()->SetValue(CurrenciesEnum::Coins, kBalance, CurrencyAction::add,
                                                       false);
        });
        ASSERT_TRUE(Until([&] { return CoinsAre(i, kBalance); }, 300))
            << AppCoins(i) << " " << ServerCoins(i);
    }
    ASSERT_NE(uids[0], uids[1]);

    // Ana opens a room of one against one with a stake of 100 coins; Bia joins it.
    const auto options =
        G::TrucoRoom::CreateOptions(G::TrucoMode::PAULISTA_SUJO, G::GameMode::TROFEU, G::TeamMode::X1,
                                    G::GameLevel::BAR, false, kStake, kCoins, false, "");
    for (size_t i = 0; i < 2; ++i)
        With(i, [&] { Resolve<NetConnection>(i).Connect(G::testing::NetTestBed::kAppId, "sa"); });
    ASSERT_TRUE(
        Until([&] { return Resolve<NetConnection>(0).InLobby() && Resolve<NetConnection>(1).InLobby(); }));
    for (size_t i = 0; i < 2; ++i) {
        With(i, [&] {
            auto& client = apps[i]->Service<platform::rooms::Client>();
            G::NetPlayerExtensions::SetPlayerData(client.localPlayer(), G::UserData::Local());
            if (i == 0)
                Resolve<NetMatchMaker>(0).CreateRoom("mesa", options);
            else
                Resolve<NetMatchMaker>(1).JoinRoom("mesa");
        });
        ASSERT_TRUE(Until([&] { return apps[i]->Service<platform::rooms::Client>().inRoom(); })) << i;
    }

    // The full room counts down and starts: each is charged the stake once.
    auto joined = [&](size_t i) {
        auto* table = Table(i);
        return table && table->room->JoinedGame();
    };
    ASSERT_TRUE(Until([&] { return joined(0) && joined(1); }, 2000));
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Until([&] { return CoinsAre(i, kBalance - kStake); }, 60))
            << AppCoins(i) << " " << ServerCoins(i);
        EXPECT_EQ(AlreadyDiscounted(i), 1);
    }

    // Mid-hand, the master's app is suspended: it leaves the room and Bia's app takes over with a
    // bot in the seat; back again, Ana's app rejoins the room and takes the seat back.
    ASSERT_TRUE(Until([&] { return !Table(1)->turn->TurnCards.empty(); }, 2000));
    ASSERT_TRUE(With(0, [&] { return apps[0]->Service<platform::rooms::Client>().isMasterClient(); }));
    apps[0]->SetApplicationPaused(true);
    ASSERT_TRUE(Until([&] {
        return With(1, [&] { return apps[1]->Service<platform::rooms::Client>().isMasterClient(); });
    }));
    for (int f = 0; f < 60; ++f) Step();
    apps[0]->SetApplicationPaused(false);
    ASSERT_TRUE(Until(
        [&] {
            auto* table = Table(0);
            return table && table->room->IsRejoin() && table->room->JoinedGame();
        },
        3000));
    for (int f = 0; f < 30; ++f) Step();
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(CoinsAre(i, kBalance - kStake))
            << "charged again: " << AppCoins(i) << " " << ServerCoins(i);
    }

    // Played to the end: the winner is paid twice the stake, the loser nothing more.
    auto settled = [&](size_t i) {
        return With(i, [&] {
            auto& quick = apps[i]->Service<QuickMatch>();
            return quick.settled && quick.winner.has_value();
        });
    };
    ASSERT_TRUE(Until([&] { return settled(0) && settled(1); }, 200000));
    const auto winner = With(0, [&] { return *apps[0]->Service<QuickMatch>().winner; });
    EXPECT_EQ(With(1, [&] { return *apps[1]->Service<QuickMatch>().winner; }), winner);
    for (int f = 0; f < 30; ++f) Step();
    int winners = 0;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const bool won = Table(i)->players->LocalTeam() == winner;
        winners += won;
        const int expected = kBalance - kStake + (won ? 2 * kStake : 0);
        EXPECT_TRUE(Until([&] { return CoinsAre(i, expected); }, 60)) << AppCoins(i) << " " << ServerCoins(i);
        // A win clears the charge's mark; after a defeat the menu clears it at its next start.
        EXPECT_EQ(AlreadyDiscounted(i), won ? 0 : 1);
    }
    EXPECT_EQ(winners, 1);
}

}  // namespace
