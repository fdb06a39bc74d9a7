// The waiting room as the app shows it over the match scene of an offline room, checked by pixels;
// the frames are kept in the build tree.
#include <gtest/gtest.h>

#include "framework/panels/VNBackButton.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Label.h"
#include "scenes/DeveloperPanel.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/waiting/PlayerSlotItem.h"
#include "table/waiting/PlayersSlotManager.h"
#include "table/waiting/StartingGameView.h"

namespace {

using namespace platform;
using namespace Varnel::Games;
using scenes::testing::AppTestWorld;
using Varnel::BaseNetworking::NetConnection;
using Varnel::BaseNetworking::NetMatchMaker;

bool Orange(AppTestWorld::Pixel p) {
    return p.r > 200 && p.g > 90 && p.g < 170 && p.b < 70;
}

TEST(WaitingRoomScreens, TheSearchSeatsBotsOneByOneAndTheCountdownNumberIsOrange) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    auto& app = di::Scopes::Of(world).app();
    auto* connection = app.TryResolve<NetConnection>();
    auto* matchMaker = app.TryResolve<NetMatchMaker>();
    ASSERT_TRUE(connection && matchMaker);
    connection->ConnectOffline([matchMaker] {
        matchMaker->CreateRoom(
            "Offline", TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TROFEU, TeamMode::X2,
                                                GameLevel::BAR, false, 0, 0, true, ""));
    });
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    StartingGameView* view = nullptr;
    ASSERT_TRUE(
        world.RunUntil([&] { return (view = world.FindObjectOfType<StartingGameView>()) != nullptr; }, 5));
    // After the first tick: one bot seated; the seats still free went through their searching look
    // and, refreshed again by the bot's arrival, read vacant.
    ASSERT_TRUE(world.RunUntil([&] { return view->totalFakesCreated == 1; }, 5));
    world.RunFor(0.3f);
    int bots = 0, free = 0;
    for (auto& slot : view->_slots->_playerSlots) {
        if (slot->Data && slot->Data->FakeUser) ++bots;
        if (!slot->Data && slot->NameText() == PlayerSlotItem::kFreeName) ++free;
    }
    EXPECT_EQ(bots, 1);
    EXPECT_EQ(free, 2);
    world.Render();
    world.SaveArtifact("table-waiting.png");
    EXPECT_EQ(view->_TimerText->text(), StartingGameView::SearchingPlayers);
    // The local side's half is blue, the other red.
    auto blue = [](AppTestWorld::Pixel p) { return p.b > p.r + 40; };
    auto red = [](AppTestWorld::Pixel p) { return p.r > p.b + 40; };
    EXPECT_GT(world.Share(world.PixelRect("LeftBackground"), blue), 0.3);
    EXPECT_GT(world.Share(world.PixelRect("RightBackground"), red), 0.3);
    EXPECT_GT(world.Share(world.PixelRect("TimerText"),
                          [](AppTestWorld::Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
              0.01)
        << "the status line is drawn";

    ASSERT_TRUE(
        world.RunUntil([&] { return view->_TimerText->text() == StartingGameView::CountDownText(3); }, 20));
    world.RunFor(0.3f);
    world.Render();
    world.SaveArtifact("table-countdown.png");
    EXPECT_GT(world.Share(world.PixelRect("TimerText"), Orange), 0.002) << "the number in orange";
    // The rest of the line is white: no orange left of the middle of the words.
    auto line = world.PixelRect("TimerText");
    EXPECT_EQ(world.Share({line.x, line.y, line.width / 3, line.height}, Orange), 0);

    // The back key cannot leave the waiting room; it can again once the match shows.
    EXPECT_TRUE(VNTools::BackButton()->buttonBlocked);
    ASSERT_TRUE(world.RunUntil([&] { return !view->shown(); }, 10));
    EXPECT_FALSE(VNTools::BackButton()->buttonBlocked);
}

// The waiting room belongs to its match scene: left for the menu before the start, it goes with the
// scene instead of staying over the menu on the hub's canvas.
TEST(WaitingRoomScreens, TheWaitingRoomGoesWithItsMatchScene) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    world.FindObjectOfType<DeveloperPanel>()->JoinOffline();
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    ASSERT_TRUE(world.RunUntil([&] { return world.FindObjectOfType<StartingGameView>() != nullptr; }, 5));
    world.FindObjectOfType<DeveloperPanel>(true)->LeaveMatch();
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFrames(2);
    EXPECT_EQ(world.FindObjectOfType<StartingGameView>(true), nullptr);
    EXPECT_EQ(world.FindAny("LeftBackground"), nullptr);
}

}  // namespace
