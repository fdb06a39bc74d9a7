// The game walked as a new player walks it, by touches and typed text only: a fresh data folder on
// the on-device backend, the lobby's room server on 127.0.0.1; the first-run story, a new player who
// names himself, the menu's quick match against bots, the results, and the menu's chain taking the
// won trophies in. Then a private room made in one app and joined from another.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "framework/hub/VNTools.h"
#include "framework/services/VNDataBase.h"
#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetMatchMaker.h"
#include "menus/CutsceneController.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyTexts.h"
#include "menus/LoginTexts.h"
#include "menus/NickNameView.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/TcpTransport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/WheelSpinner.h"
#include "scenes/LobbyServer.h"
#include "scenes/MatchScene.h"
#include "scenes/testing/AppTestWorld.h"
#include "scenes/testing/ChainTesting.h"
#include "scenes/testing/RoadTesting.h"
#include "table/controls/UIPlayerController.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/results/EndGameView.h"
#include "table/waiting/LoginGameAccountView.h"

namespace {
namespace G = Varnel::Games;
using platform::engine::GameObject;
using platform::engine::testing::WaitUntil;
using scenes::testing::AppTestWorld;

using namespace road_testing;

TEST(MenuRoad, ANewPlayerWalksFromTheStoryThroughAQuickMatchToHisTrophies) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
    RoomHost host;
    auto app = StartApp(host, 5);
    auto& world = *app;
    ASSERT_NO_FATAL_FAILURE(WalkTheStory(world));
    ASSERT_NO_FATAL_FAILURE(BecomeANewPlayer(world, "Marias"));

    // A player plays on until he wins one; a lost match of a new player costs him no trophies. The
    // server's thread makes the order of frames, so the outcomes, vary from run to run: the bound
    // leaves a run of losses long enough to fail almost never.
    Played played;
    constexpr int kMatches = 12;
    for (int match = 0; match < kMatches && !played.won; ++match) {
        SCOPED_TRACE(match);
        played = PlayAQuickMatch(world);
        ASSERT_TRUE(played.ended);
        auto* header = world.FindObjectOfType<TrophyHeaderView>();
        ASSERT_TRUE(header);
        if (!played.won) {
            EXPECT_EQ(header->pointsText->text(), "0");
        }
    }
    ASSERT_TRUE(played.won) << "no match won in " << kMatches;

    // The chain: the bonus wheel on the won trophies, spun and collected by taps, then the
    // header's intake counts them in.
    auto* wheel = world.FindObjectOfType<FortuneWheelView>();
    ASSERT_TRUE(wheel && world.RunUntil([&] { return wheel->shown(); }, 5)) << "the chain's bonus wheel";
    world.RunFor(2);  // the slots come in before the spin is offered
    world.TapOn("BonusSpin");
    auto* spinner = wheel->fortuneWheel.Get();
    ASSERT_TRUE(spinner && world.RunUntil([&] { return spinner->stoppedOn() >= 0; }, 30));
    world.RunFor(1);
    world.TapOn("BonusCollect");
    ASSERT_TRUE(scenes::testing::EndMenuChain(world, 30)) << "the chain ends";
    EXPECT_TRUE(VNTools::Db()->hasRated) << "the trophies pending at the wake brought the rate prompt";
    auto* header = world.FindObjectOfType<TrophyHeaderView>();
    ASSERT_TRUE(header);
    const std::string shown = header->pointsText->text();
    EXPECT_NE(shown, "0") << "the won trophies are in the header";
    EXPECT_EQ(shown, std::to_string(VNTools::Profile()->User()->TrophyRoadData.Points));
    EXPECT_EQ(VNTools::Profile()->User()->TrophyRoadData.PointsToReceive, 0);

    // Unblocked: a home button answers the next tap.
    world.TapOn("RulesButton");
    EXPECT_TRUE(world.RunUntil([&] { return world.FindAny("GameModeInfoPanel") != nullptr; }, 2))
        << "the menu takes taps again";
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
}

// Two apps, each with its own data folder, meet on the room server: one makes a private room in the
// create panel, the other joins it by its name from the private-room panel, refused on a wrong
// password, let in on the right one. The apps share nothing but the server.
class PrivateRoomRoad : public ::testing::Test {
  protected:
    PrivateRoomRoad() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        for (std::size_t i = 0; i < 2; ++i) apps[i] = StartApp(host, 1 + i);
    }
    ~PrivateRoomRoad() override {
        apps[1].reset();
        apps[0].reset();
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    // `fn` with app `i`'s world current, as each app runs in a process of its own.
    template <class F>
    auto With(std::size_t i, F&& fn) {
        platform::engine::World::Scope scope(*apps[i]);
        return fn(*apps[i]);
    }
    // A frame of each app in turn until `condition` holds; the server answers on real time.
    bool Until(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            if (condition()) return true;
            for (auto& app : apps) app->RunFrames(1);
            return false;
        });
    }
    bool InGame(std::size_t i) {
        return With(i, [](AppTestWorld& w) {
            auto* flow = VNTools::Scene();
            return w.activeScene() == static_cast<int>(TrucoScene::GAME) && flow && !flow->Loading;
        });
    }
    std::size_t Players(std::size_t i) {
        return With(i, [](AppTestWorld& w) {
            auto* room = w.Service<platform::rooms::Client>().currentRoom();
            return room ? room->playerCount() : std::size_t{0};
        });
    }

    RoomHost host;
    std::array<std::unique_ptr<AppTestWorld>, 2> apps;
};

TEST_F(PrivateRoomRoad, AFriendJoinsByTheRoomsNameAfterAWrongPassword) {
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(With(i, [](AppTestWorld& w) { return w.SignInAsGuest(); }));
        With(i, [](AppTestWorld& w) { w.RunFor(4); });  // the themed loading fades out
        ASSERT_TRUE(Until([&] { return With(i, [](AppTestWorld& w) { return InLobby(w); }); }));
    }

    // Ana: the lobby, its create panel, the private toggle, a password, create.
    With(0, [](AppTestWorld& w) {
        w.TapOn("HomeRooms");
        w.RunFor(0.5f);
        w.TapOn("LobbyCreate");
        w.RunFor(0.5f);
        EXPECT_FALSE(w.FindAny("CreatePassField")) << "no password before the toggle";
        w.TapOn("CreatePrivate");
        ASSERT_TRUE(w.FindAny("CreatePassField"));
        Type(w, "CreatePassField", "segredo");
        w.TapOn("CreateGo");
    });
    ASSERT_TRUE(Until([&] { return InGame(0); })) << "the creator waits at the table";
    // The waiting room shows the private room's name, for Ana to pass on with the password.
    std::string shown;
    ASSERT_TRUE(Until([&] {
        shown = With(0, [](AppTestWorld& w) { return Text(w, "RoomIdText"); });
        return !shown.empty();
    }));
    const std::string prefix = "ID: ";
    ASSERT_EQ(shown.rfind(prefix, 0), 0u) << shown;
    const std::string name = shown.substr(prefix.size());
    EXPECT_EQ(name, With(0, [](AppTestWorld& w) {
                  return w.Service<platform::rooms::Client>().currentRoom()->name();
              }));
    With(0, [](AppTestWorld& w) {
        w.Service<platform::render::Renderer>().SetDrawInterval(1);
        w.RunFor(3);  // the table's loading fades out
        w.Render();
        w.SaveArtifact("menus/waiting_private_room.png");
        EXPECT_TRUE(w.HasText("RoomIdText"));
        w.Service<platform::render::Renderer>().SetDrawInterval(10);
    });
    // Bia's lobby has heard of the room, so the refusal below is the server's.
    ASSERT_TRUE(Until([&] {
        return With(1, [&](AppTestWorld& w) {
            auto& matchMaker =
                platform::di::Scopes::Of(w).app().Resolve<Varnel::BaseNetworking::NetMatchMaker>();
            return matchMaker.RoomCache.contains(name);
        });
    }));

    // Bia: the lobby lists no row for it; the private-room panel with the name and a wrong password.
    const auto toast = [&] {
        return With(1, [](AppTestWorld& w) { return TextIn(w, "PrivateToast", "LobbyToastText"); });
    };
    With(1, [&](AppTestWorld& w) {
        w.TapOn("HomeRooms");
        w.RunFor(0.5f);
        w.TapOn("LobbyPrivate");
        w.RunFor(0.5f);
        Type(w, "PrivateNameField", name);
        Type(w, "PrivatePassField", "errada");
        EXPECT_EQ(TextIn(w, "PrivatePassField", "PrivatePassText"), "******") << "the password is masked";
        w.TapOn("PrivateJoin");
    });
    ASSERT_TRUE(Until([&] { return toast() == LobbyTexts::kPrivateNotFound; })) << toast();
    EXPECT_FALSE(InGame(1));
    EXPECT_EQ(Players(0), 1u);

    // The right password lets her in: both sit in the waiting room of the one room.
    With(1, [&](AppTestWorld& w) {
        Type(w, "PrivatePassField", "segredo");
        w.TapOn("PrivateJoin");
    });
    ASSERT_TRUE(Until([&] { return InGame(1) && Players(0) == 2 && Players(1) == 2; }));
    EXPECT_EQ(
        With(1, [](AppTestWorld& w) { return w.Service<platform::rooms::Client>().currentRoom()->name(); }),
        name);
    EXPECT_TRUE(InGame(0)) << "the creator is still at the table";
}

}  // namespace
