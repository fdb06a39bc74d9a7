// A match whose connection was lost, as the app shows it: the way out to the menu, and the way back
// to the seat once the room server answers again.
#include "scenes/RejoinOffer.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/hub/IRemoteValues.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/BackendTexts.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/RejoinInfo.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#if TRUCO_DEV_TOOLS
#include "scenes/DeveloperPanel.h"
#endif
#include "scenes/RoomScreens.h"
#include "scenes/ShellTexts.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using scenes::testing::AppTestWorld;
using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;
using Varnel::Games::GameRoomManager;
using Varnel::Games::GameTeam;
using Varnel::Games::RejoinInfo;
using Varnel::Games::RejoinStore;
using Varnel::Games::testing::NetTestBed;

const engine::Color kCream = engine::Color::FromRgb(0xF4F1E8);

// The panel must be active as well as hold the texts, so that words left in a closed panel do not
// count as a message on screen.
bool MessageShows(const std::string& header, const std::string& text) {
    auto* m = VNTools::Messages()->panel.Get();
    return m && m->active && m->_HeaderText->text() == header && m->_DescText->text() == text;
}

// Reads the label without asking whether the toast is still visible, so a test can check the
// latest text many frames after it appeared.
std::string ToastText(AppTestWorld& world) {
    return world.FindAny("ToastText")->GetComponent<ui::Label>()->text();
}

#if TRUCO_DEV_TOOLS
// Sees only the panels open at the moment of the call. To rule out an ad over a stretch of time it
// has to be called again on every check.
bool InterstitialShown(AppTestWorld& world) {
    for (auto& shown : world.Service<ads::AdsService>().Panels())
        if (shown.kind == ads::AdPanelKind::Interstitial) return true;
    return false;
}

// The match scene's way out when its room's connection is lost: straight to the menu with the
// connection notice on it, and no ad on the way, even where the way back to the menu shows one.
TEST(ConnectionLoss, TheMatchEndsOnTheMenuWithTheNoticeAndNoAd) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    VNTools::Instance()->gameObject().AddComponent<RemoteValuesStandIn>()->values = {
        {RemoteConfigEnum::Interstitial_BackToMenu, "true"}};
    // An interstitial has to be ready before the connection is lost. Otherwise the absence of an
    // ad on the way to the menu would prove nothing.
    ASSERT_TRUE(world.RunUntil([] { return VNAds::Interstitial()->Available(); }, 5));
    ASSERT_TRUE(world.OpenDeveloperScene());
    world.FindObjectOfType<DeveloperPanel>()->JoinOffline();
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));

    RoomScreens().ShowConnectionLost();
    bool ad = false;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The result is accumulated, so an ad that opens and closes again before the menu is
            // reached still fails the test.
            ad = ad || InterstitialShown(world);
            return world.activeScene() == static_cast<int>(TrucoScene::MENU) && !VNTools::Scene()->Loading;
        },
        10));
    EXPECT_FALSE(ad);
    world.RunFor(0.5f);
    world.Render();
    world.SaveArtifact("connection_lost_menu.png");
    EXPECT_TRUE(MessageShows(BackendTexts::kAttention, BackendTexts::kNoNet));
    // Looks at the rendered picture and not only at the panel's state: more than 60% of the
    // panel's rectangle must be close to its cream background.
    EXPECT_GT(world.Share(world.PixelRect("MessagePanel"), AppTestWorld::Near(kCream)), 0.6);
    EXPECT_TRUE(world.HasText("MessageText"));
}
#endif

// The app in front of a room server that another player keeps a room open on.
class RejoinOfferTest : public ::testing::Test {
  protected:
    RejoinOfferTest()
        : host(1), app({}, [this](AppTestWorld& w) {
              auto& client = w.Service<rooms::Client>();
              client.setTransportFactory(host.hub().Factory());
              auto settings = client.settings();
              settings.userId = "ana";
              client.Configure(settings);
          }) {
        // The console level is not tied to this fixture's worlds, so the destructor sets it back
        // to Info for the tests that follow.
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        EXPECT_TRUE(host.ConnectAll());
        options = Varnel::Games::TrucoRoom::CreateOptions(
            Varnel::Games::TrucoMode::PAULISTA_SUJO, Varnel::Games::GameMode::TROFEU,
            Varnel::Games::TeamMode::X1, Varnel::Games::GameLevel::BAR, false, 0, 0, false, "");
        host.With(0, [&] { host[0].matchMaker->CreateRoom("mesa", options); });
        EXPECT_TRUE(host.StepUntil([&] { return host[0].client().inRoom(); }));
        EXPECT_TRUE(app.ReachScene(TrucoScene::LOGIN));
        OpenMenu();
    }
    // Loading the menu again also gives it a new RejoinOffer. That matters because nothing resets
    // offered_, so a component that has made its offer stays silent for a later lost match.
    void OpenMenu() {
        VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
        EXPECT_TRUE(app.ReachScene(TrucoScene::MENU));
    }
    ~RejoinOfferTest() override { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }

    // One frame of the server and the other player, then one of the app.
    bool Until(const std::function<bool()>& condition, int frames = 1200) {
        // The condition is tested before each frame, so nothing runs if it already holds. A
        // condition that is always false simply lets the given number of frames pass: 180 with the
        // server out of reach, for example.
        for (int f = 0; f < frames && !condition(); ++f) {
            host.Step();
            app.RunFrames(1);
        }
        // Asked once more so that the outcome of the last frame counts. A condition that succeeds
        // is therefore evaluated twice in a row and must not depend on being called once.
        return condition();
    }
    NetConnection& Connection() { return di::Scopes::Of(app).app().Resolve<NetConnection>(); }
    NetMatchMaker& MatchMaker() { return di::Scopes::Of(app).app().Resolve<NetMatchMaker>(); }
    rooms::Client& Client() { return app.Service<rooms::Client>(); }
    // Built from the same format and room name as the message in RejoinOffer::Update, so the
    // comparison follows any change of the text.
    std::string OfferText() { return engine::Format(ShellTexts::kRejoinText, "mesa"); }

    // The app was in the room's match, seated at (TEAM_2, 0), when the server went out of reach.
    void LoseTheServer() {
        // The app only gets as far as the lobby. It never enters the room here, and the record
        // stored below stands for the match it would have played.
        Connection().Connect(NetTestBed::kAppId, "sa");
        ASSERT_TRUE(Until([&] { return Connection().InLobby(); }));
        // The ID comes from the options the host created the room with, so the stored record names
        // that very room.
        auto id = Varnel::Games::TrucoRoom::GetID(options.customRoomProperties).value_or("");
        app.Service<RejoinStore>().info.emplace(GameTeam::TEAM_2, 0, "mesa", id);
        // The server is made unreachable before the connection is dropped. In the other order the
        // app, which reconnects on its own, could be back before the test has seen it
        // disconnected.
        host.hub().setReachable(false);
        host.hub().Drop(app);
        ASSERT_TRUE(Until([&] { return !Client().isConnected(); }));
    }

    // Must stay declared before app: members are built in this order, and the app's setup callback
    // already uses host.hub(). On destruction the app goes first, while the hub still exists.
    NetTestBed host;
    AppTestWorld app;
    rooms::RoomOptions options;
};

TEST_F(RejoinOfferTest, OnceTheServerAnswersAgainTheMenuOffersTheSeatAndOkGoesBackToIt) {
    LoseTheServer();
    Until([] { return false; }, 180);
    EXPECT_FALSE(MessageShows(std::string(ShellTexts::kRejoinHeader), OfferText()))
        << "nothing to offer while the server is out of reach";

    host.hub().setReachable(true);
    ASSERT_TRUE(Until([&] { return MessageShows(std::string(ShellTexts::kRejoinHeader), OfferText()); }));
    app.RunFor(0.3f);
    app.Render();
    app.SaveArtifact("rejoin_offer.png");
    EXPECT_TRUE(app.HasText("MessageHeader"));
    EXPECT_TRUE(app.HasText("MessageText"));

    app.TapOn("MessageOk");
    // Rejoin shows this toast before it sends the join, so it is checked before waiting for the
    // room.
    EXPECT_EQ(ToastText(app), std::string(GameRoomManager::kRejoiningText) + "mesa");
    // The match scene of the room opens and asks for the old seat.
    ASSERT_TRUE(
        Until([&] { return Client().inRoom() && app.activeScene() == static_cast<int>(TrucoScene::GAME); }));
    ASSERT_TRUE(Until([&] { return !VNTools::Scene()->Loading && app.FindObjectOfType<GameRoomManager>(); }));
    // Gives the newly found room manager two frames to run before it is asked whether this is a
    // rejoin.
    Until([] { return false; }, 2);
    auto* room = app.FindObjectOfType<GameRoomManager>();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsRejoin());
}

// Covers the two ways an offer ends without a seat. Cancel goes through Answer, which clears the
// record without a toast; OK on a closed room goes through Rejoin, whose refusal callback clears
// the record and names the room.
TEST_F(RejoinOfferTest, TheOtherButtonLetsTheSeatGoAndAGoneRoomIsSaid) {
    struct Case {
        const char* what;
        const char* button;
        bool roomGone;
        // Null where no toast is expected; the toast's text is then not checked at all.
        const char* toast;
    };
    const Case cases[] = {
        {"turned down", "MessageCancel", false, nullptr},
        {"the room closed meanwhile", "MessageOk", true, GameRoomManager::kRoomNotFoundText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each lost match ends on a menu of its own.
        if (&c != cases) OpenMenu();
        LoseTheServer();
        if (c.roomGone) {
            // The host is the only player in the room, so its leaving closes it. This happens
            // while the app still cannot reach the server, so the offer is made for a room that no
            // longer exists.
            host.With(0, [&] { host[0].matchMaker->LeaveRoom(); });
            ASSERT_TRUE(Until([&] { return !host[0].client().inRoom(); }));
        }
        host.hub().setReachable(true);
        ASSERT_TRUE(Until([&] { return MessageShows(std::string(ShellTexts::kRejoinHeader), OfferText()); }));
        app.TapOn(c.button);
        // Waits a fixed 120 frames instead of for a condition, because the checks below are mostly
        // about what must not happen: no room entered, no scene change and no second offer. It
        // also leaves time for the refusal to arrive.
        Until([] { return false; }, 120);
        EXPECT_FALSE(Client().inRoom());
        EXPECT_EQ(app.activeScene(), static_cast<int>(TrucoScene::MENU));
        EXPECT_EQ(GameRoomManager::PendingRejoin(), nullptr);
        if (c.toast) {
            // By now the refusal's text has replaced the rejoining toast that Rejoin showed first.
            EXPECT_EQ(ToastText(app), std::string(c.toast) + "mesa");
        }
        // Only once: the record is gone.
        EXPECT_FALSE(MessageShows(std::string(ShellTexts::kRejoinHeader), OfferText()));
        // The room may come back for the next case.
        if (c.roomGone) {
            host.With(0, [&] { host[0].matchMaker->CreateRoom("mesa", options); });
            ASSERT_TRUE(Until([&] { return host[0].client().inRoom(); }));
        }
    }
}

}  // namespace
