// The waiting room as the app shows it over the match scene of an offline room, checked by pixels;
// the frames are kept in the build tree.
#include <gtest/gtest.h>

#include <vector>

#include "framework/panels/VNBackButton.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#if TRUCO_DEV_TOOLS
#include "scenes/DeveloperPanel.h"
#endif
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

    // The seated bot shows its character, avatar and badge.
    auto drawn = [&](platform::engine::GameObject& part) {
        const AppTestWorld::Pixel frame{52, 56, 70, 255};
        return world.Share(world.PixelRect(part),
                           [&](AppTestWorld::Pixel p) { return AppTestWorld::Distance(p, frame) > 60; });
    };
    auto white = [](AppTestWorld::Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    for (auto& slot : view->_slots->_playerSlots) {
        if (!slot->Data || !slot->Data->FakeUser) continue;
        EXPECT_GT(drawn(slot->_characterImage->gameObject()), 0.2) << "the bot's character";
        EXPECT_GT(drawn(slot->_avatarImage->gameObject()), 0.3) << "the bot's avatar";
        EXPECT_GT(drawn(slot->_classImage->gameObject()), 0.3) << "the bot's class badge";
    }

    // The two free seats as a room shows seats left to bots: a plain bot and the boss.
    std::vector<PlayerSlotItem*> open;
    for (auto& slot : view->_slots->_playerSlots)
        if (slot->gameObject().activeSelf() && !slot->Data) open.push_back(slot.Get());
    ASSERT_EQ(open.size(), 2u);
    open[0]->Setup(nullptr, false, true, false, false, 0);
    open[1]->Setup(nullptr, false, true, false, false, StartingGameView::kBossId);
    world.Render();
    world.SaveArtifact("table-waiting-bot-boss.png");
    EXPECT_EQ(open[0]->NameText(), PlayerSlotItem::kBotName);
    EXPECT_EQ(open[1]->NameText(), PlayerSlotItem::kBossName);
    for (auto* seat : open) {
        SCOPED_TRACE(seat->NameText());
        EXPECT_GT(drawn(seat->_characterImage->gameObject()), 0.2) << "the character";
        EXPECT_GT(drawn(seat->_avatarImage->gameObject()), 0.3) << "the bot avatar";
        EXPECT_GT(world.Share(world.PixelRect(seat->_nameText->gameObject()), white), 0.01) << "the name";
    }
    // The boss is not the plain bot's figure: the two pictures differ pixel by pixel.
    {
        auto a = world.PixelRect(open[0]->_characterImage->gameObject());
        auto b = world.PixelRect(open[1]->_characterImage->gameObject());
        int differ = 0, n = 0;
        for (int y = 0; y < static_cast<int>(a.height); ++y)
            for (int x = 0; x < static_cast<int>(a.width); ++x) {
                ++n;
                differ +=
                    AppTestWorld::Distance(
                        world.frame->GetPixel(static_cast<int>(a.x) + x, static_cast<int>(a.y) + y),
                        world.frame->GetPixel(static_cast<int>(b.x) + x, static_cast<int>(b.y) + y)) > 60;
            }
        EXPECT_GT(differ, n / 50);
    }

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

#if TRUCO_DEV_TOOLS
// The waiting room belongs to its match scene: left for the menu before the start, it goes with the
// scene instead of staying over the menu on the hub's canvas.
TEST(WaitingRoomScreens, TheWaitingRoomGoesWithItsMatchScene) {
    AppTestWorld world;
    ASSERT_TRUE(world.ReachScene(TrucoScene::LOGIN));
    ASSERT_TRUE(world.OpenDeveloperScene());
    world.FindObjectOfType<DeveloperPanel>()->JoinOffline();
    ASSERT_TRUE(world.ReachScene(TrucoScene::GAME));
    ASSERT_TRUE(world.RunUntil([&] { return world.FindObjectOfType<StartingGameView>() != nullptr; }, 5));
    auto* matchMaker = di::Scopes::Of(world).app().TryResolve<NetMatchMaker>();
    ASSERT_NE(matchMaker, nullptr);
    matchMaker->LeaveRoom();
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFrames(2);
    EXPECT_EQ(world.FindObjectOfType<StartingGameView>(true), nullptr);
    EXPECT_EQ(world.FindAny("LeftBackground"), nullptr);
}
#endif

}  // namespace
