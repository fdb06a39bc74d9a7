// The menu's quick match as the app runs it, in front of a loopback room server.
#include "scenes/MenuQuickMatch.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "menus/PlayerRoomController.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Log.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using scenes::testing::AppTestWorld;
using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;
using Varnel::Games::testing::NetTestBed;

// The light panels of the app theme.
const engine::Color kCream = engine::Color::FromRgb(0xF4F1E8);

// The app under test and a loopback room server with one client of its own share the process.
// Neither moves by itself, so a test advances both through Until, or one alone when the other must
// stay still.
class MenuQuickMatchTest : public ::testing::Test {
  protected:
    // The room client's settings are read, given a user id and configured back whole, so every
    // other setting stays as it was. The checks are EXPECT because gtest's fatal assertions return
    // from the function, which a constructor can't do; after a failure here the test body still
    // runs.
    MenuQuickMatchTest()
        : host(1), app({}, [this](AppTestWorld& w) {
              auto& client = w.Service<rooms::Client>();
              client.setTransportFactory(host.hub().Factory());
              auto settings = client.settings();
              settings.userId = "ana";
              client.Configure(settings);
          }) {
        // The console level outlives the fixture, so the destructor sets it to Info again for the
        // tests that follow.
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        EXPECT_TRUE(host.ConnectAll());
        EXPECT_TRUE(app.SignInAsGuest());
        // The menu's fade-in ends before anything is tapped.
        app.RunFor(1.0f);
    }
    ~MenuQuickMatchTest() override { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }

    // Each round steps the server and then runs one app frame. A condition that already holds
    // costs no frame, and the last call after the loop lets the final frame count too. The
    // condition is therefore called at least twice on success and must have no side effects.
    bool Until(const std::function<bool()>& condition, int frames = 1200) {
        for (int f = 0; f < frames && !condition(); ++f) {
            host.Step();
            app.RunFrames(1);
        }
        return condition();
    }
    NetConnection& Connection() { return di::Scopes::Of(app).app().Resolve<NetConnection>(); }
    NetMatchMaker& MatchMaker() { return di::Scopes::Of(app).app().Resolve<NetMatchMaker>(); }
    rooms::Client& Client() { return app.Service<rooms::Client>(); }
    ::User& Player() { return *VNTools::Profile()->User(); }
    // Looked up on each call, because reloading the menu replaces the scene's objects. A pointer
    // kept across ReopenMenu could dangle, and the result can be null while the scene loads.
    PlayerRoomController* Controller() { return app.FindObjectOfType<PlayerRoomController>(); }
    // Returns void because ASSERT_TRUE needs it. A failed wait leaves only this helper, and the
    // calling test goes on.
    void ReachLobby() {
        Connection().Connect(NetTestBed::kAppId, "sa");
        ASSERT_TRUE(Until([&] { return Connection().InLobby(); }));
    }
    // The scene index can already be the menu's before the reload, so it can't show alone that the
    // load is over; Loading must be false as well.
    void ReopenMenu() {
        VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
        ASSERT_TRUE(Until([&] {
            return app.activeScene() == static_cast<int>(TrucoScene::MENU) && !VNTools::Scene()->Loading;
        }));
    }

    // Declared before the app, so it is built first and destroyed last: the app's client takes its
    // transport factory from this server's hub.
    NetTestBed host;
    AppTestWorld app;
};

TEST_F(MenuQuickMatchTest, AMatchLeftRunningIsBookedOnceAndOnlyAfterTheLobbyListedItsRooms) {
    ASSERT_NE(Controller(), nullptr);
    // Above the floor under which a loss takes nothing.
    Player().TrophyRoadData.SetPoints(400);
    // The server never gets a room of this name, so no list can contain it and the match counts as
    // lost.
    Player().OnlineStats.SetRoomID("sala_gone");
    app.prefs().SetInt("AlreadyDiscounted", 1);
    // Taken before the booking, so the later check measures one added run whatever the account
    // started with.
    const int runs = Player().GetAchievement(AchievementsEnum::TotalRuns).TotalReached;
    app.RunFrames(30);
    EXPECT_FALSE(Controller()->RejoinChecked()) << "no room list yet: nothing may be booked";
    EXPECT_EQ(Player().TrophyRoadData.Points, 400);

    ReachLobby();
    ASSERT_TRUE(Until([&] { return Controller()->RejoinChecked(); }));
    const int loss = VNTools::GameController()->GetGameLossTrophyPoints();
    // A loss of zero would make the next check pass without any booking.
    ASSERT_LT(loss, 0);
    EXPECT_EQ(Player().TrophyRoadData.Points, 400 + loss);
    EXPECT_EQ(Player().OnlineStats.PlayingRoomID, "None");
    EXPECT_EQ(Player().OnlineStats.PlayerStatus, PlayerStatus::OnLobby);
    EXPECT_EQ(Player().GetAchievement(AchievementsEnum::TotalRuns).TotalReached, runs + 1);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(app.prefs().GetInt("AlreadyDiscounted", -1), 0);
    EXPECT_EQ(Player().MainConfig.GameMode, GameMode::TROFEU) << "a new player's tutorial mode is put back";

    ReopenMenu();
    // A room opening elsewhere brings the next list.
    auto options = Varnel::Games::TrucoRoom::CreateOptions(TrucoMode::MINEIRO, GameMode::TROFEU, TeamMode::X1,
                                                           GameLevel::BAR, false, 0, 0, false, "");
    host.With(0, [&] { host[0].matchMaker->CreateRoom("outra", options); });
    // The reloaded menu has to finish its own check before the points are compared, otherwise an
    // unchanged total would prove nothing. Controller() is tested first since it may be null.
    ASSERT_TRUE(Until([&] { return Controller() && Controller()->RejoinChecked(); }));
    EXPECT_EQ(Player().TrophyRoadData.Points, 400 + loss) << "booked once";
}

TEST_F(MenuQuickMatchTest, AMatchStillListedIsJoinedAgainWithoutPenalty) {
    auto options = Varnel::Games::TrucoRoom::CreateOptions(
        TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X1, GameLevel::BAR, false, 0, 0, false, "");
    host.With(0, [&] { host[0].matchMaker->CreateRoom("mesa", options); });
    // Only the server side is stepped. The room must exist before the app connects, or the first
    // list would lack it and the match would be booked as lost.
    ASSERT_TRUE(host.StepUntil([&] { return host[0].client().inRoom(); }));
    Player().TrophyRoadData.SetPoints(200);
    Player().OnlineStats.SetRoomID("mesa");
    // The first list names the room: the menu goes straight back into it.
    Connection().Connect(NetTestBed::kAppId, "sa");
    // Nothing is tapped: connecting alone has to lead back into the room.
    ASSERT_TRUE(Until([&] { return Client().inRoom(); }));
    EXPECT_EQ(Client().currentRoom()->name(), "mesa");
    EXPECT_EQ(Player().TrophyRoadData.Points, 200);
}

TEST_F(MenuQuickMatchTest, JogarOnTheMenuMakesAnAutomaticRoomAndOpensTheMatch) {
    ReachLobby();
    app.Service<render::Renderer>().SetDrawInterval(1);
    app.RunFrames(2);
    app.Render();
    app.SaveArtifact("menus/quick_match_menu.png");
    EXPECT_TRUE(app.HasText("HomePlay"));

    app.TapOn("HomePlay");
    ASSERT_TRUE(Until([&] { return Client().inRoom(); }));
    // rfind with position 0 tests only the start of the name: "sala_7" gives 0, while "mesa" gives
    // npos.
    EXPECT_EQ(Client().currentRoom()->name().rfind("sala_", 0), 0u);
    app.Service<render::Renderer>().SetDrawInterval(10);
    ASSERT_TRUE(Until([&] {
        return app.activeScene() == static_cast<int>(TrucoScene::GAME) && !VNTools::Scene()->Loading;
    }));
    EXPECT_EQ(Player().MainConfig.GameRounds, GameRounds::One);
}

// ReachLobby is left out on purpose, so the tap finds the app without a connection.
TEST_F(MenuQuickMatchTest, WithoutTheServerJogarSaysSoAndStaysPressable) {
    app.TapOn("HomePlay");
    app.RunFrames(2);
    EXPECT_FALSE(Controller()->Searching());
    EXPECT_EQ(app.FindAny("ToastText")->GetComponent<ui::Label>()->text(), PlayerRoomController::kNoServer);
    app.TapOn("HomePlay");
    EXPECT_EQ(app.activeScene(), static_cast<int>(TrucoScene::MENU));
}

TEST_F(MenuQuickMatchTest, RegrasOpensTheRulesOfThePlayersVariant) {
    // Set before the tap, since the page is chosen from the player's current variant.
    Player().MainConfig.SetModes(GameMode::TROFEU, TrucoMode::MINEIRO, GameRounds::One, TeamMode::X1);
    app.Service<render::Renderer>().SetDrawInterval(1);
    app.TapOn("RulesButton");
    app.RunFor(0.5f);
    app.Render();
    app.SaveArtifact("menus/rules_page.png");
    ASSERT_NE(app.FindAny("RulesMineiro"), nullptr);
    EXPECT_EQ(app.FindAny("RulesSujo"), nullptr) << "only the variant's page";
    EXPECT_TRUE(app.HasText("RulesMineiro"));
    EXPECT_TRUE(app.HasText("RulesWin"));
    EXPECT_TRUE(app.HasText("RulesLoss"));
    // Share is a fraction of the rectangle's pixels. Thin glyphs cover little of it, so one in a
    // thousand is enough here, while the panel's background below must fill over 40 percent.
    EXPECT_GT(app.Share(app.PixelRect("RulesWin"), AppTestWorld::Near(engine::Color::FromRgb(0xFFFF00))),
              0.001)
        << "the win's points in yellow";
    EXPECT_GT(app.Share(app.PixelRect("GameModeInfoPanel"), AppTestWorld::Near(kCream)), 0.4);

    app.TapOn("GameModeInfoClose");
    app.RunFor(0.5f);
    EXPECT_EQ(app.FindAny("RulesMineiro"), nullptr);
}

}  // namespace
