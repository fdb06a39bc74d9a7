// A quick match played by pointer events only through the app's own scenes, past its end: the
// results reveal, Continue, Retry (a second match in the same room, played to its end too), then
// Continue and Leave back to the menu. The match's bottom banner is on all along, as the shipped
// remote values ask, and every touch reaches what it aims at.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "match/engine/MatchManager.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/ads/AdsService.h"
#include "platform/render/Renderer.h"
#include "platform/rooms/Client.h"
#include "scenes/MatchScene.h"
#include "scenes/QuickMatch.h"
#include "scenes/testing/AppTestWorld.h"
#include "table/presentation/TableScene.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/results/EndGameView.h"
#include "table/results/ResultsTexts.h"
#include "table/score/GameUI.h"

namespace {
using scenes::testing::AppTestWorld;
using namespace Varnel::Games;

bool Shown(const platform::engine::Ref<platform::ui::Button>& button) {
    return button && button->gameObject().activeInHierarchy();
}

bool BannerShown(AppTestWorld& world) {
    for (const auto& panel : world.Service<platform::ads::AdsService>().Panels())
        if (panel.kind == platform::ads::AdPanelKind::Banner) return true;
    return false;
}

struct PlayedMatch {
    MatchScene* scene = nullptr;
    std::shared_ptr<std::optional<GameTeam>> winner = std::make_shared<std::optional<GameTeam>>();
    GameTeam local = GameTeam::NONE;
};

// Plays the scene's match by touch until the results offer Continue.
PlayedMatch PlayToTheResults(AppTestWorld& world, std::uint64_t seed) {
    PlayedMatch played;
    played.scene = world.FindObjectOfType<MatchScene>();
    EXPECT_TRUE(played.scene && played.scene->table);
    if (!played.scene || !played.scene->table) return played;
    auto& table = *played.scene->table;
    table.match->OnMatchComplete.Add([won = played.winner](GameTeam winner) { *won = winner; });
    Varnel::Games::testing::PointerPlayer player(world, table, seed);
    // The waiting room fills the free seat with a bot and starts on its own; the match then runs
    // to its end on the player's touches.
    const double limit = world.clock().timeAsDouble() + 3 * 3600;
    // The results offer Continue before the match's timed close is over: wait for both.
    bool bannerOn = false;
    while (!(*played.winner && Shown(table.endGameView->_ContinueButton)) &&
           world.clock().timeAsDouble() < limit) {
        player.Step();
        world.RunFrames(1);
        bannerOn = bannerOn || BannerShown(world);
    }
    EXPECT_TRUE(*played.winner) << "the match did not end";
    // The shipped remote values ask for the match's banner: every touch above went past it.
    EXPECT_TRUE(bannerOn) << "the match was played without its banner";
    EXPECT_TRUE(Shown(table.endGameView->_ContinueButton)) << "the results offer no way on";
    if (auto* local = table.players->LocalPlayer()) played.local = local->Team;
    // The local player really played by touch.
    EXPECT_GT(player.counts.taps + player.counts.drags, 0);
    return played;
}

// Continue, then the results' last step offers Leave and Retry.
void ContinuePastTheTokens(AppTestWorld& world, TableScene& table) {
    Varnel::Games::testing::PointerPlayer player(world, table, 0);
    player.Tap(table.endGameView->_ContinueButton->gameObject());
    EXPECT_FALSE(Shown(table.endGameView->_ContinueButton));
    ASSERT_TRUE(world.RunUntil([&] { return Shown(table.endGameView->_LeaveButton); }, 20));
    EXPECT_TRUE(Shown(table.endGameView->_RetryGame)) << "an offline room of bots may be played again";
}

TEST(ScriptedPointerEnd, RetryPlaysAnotherMatchInTheSameRoomAndLeaveGoesToTheMenu) {
    AppTestWorld::Settings settings;
    settings.frameDelta = 0.1f;
    AppTestWorld world(settings);
    world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    // The deals and the bots' choices are seeded, so the two matches are the same on every run.
    world.Service<MatchRandom>().Seed(2);
    auto& quick = world.Service<QuickMatch>();
    quick.options.enabled = true;
    quick.options.variant = TrucoMode::PAULISTA_LIMPO;
    quick.options.teamSize = 1;
    ASSERT_TRUE(world.BeginQuickMatch());
    auto& client = world.Service<platform::rooms::Client>();
    ASSERT_TRUE(client.inRoom());
    const std::string room = client.currentRoom()->name();

    auto first = PlayToTheResults(world, 3);
    ASSERT_TRUE(first.scene && *first.winner);
    auto& view = *first.scene->table->endGameView;
    EXPECT_EQ(view._HeaderText->text(),
              **first.winner == first.local ? ResultsTexts::kWin : ResultsTexts::kDefeat);
    ASSERT_NO_FATAL_FAILURE(ContinuePastTheTokens(world, *first.scene->table));

    platform::engine::Ref<MatchScene> old(first.scene);
    Varnel::Games::testing::PointerPlayer(world, *first.scene->table, 0).Tap(view._RetryGame->gameObject());
    // The game scene is loaded again behind its interstitial, in the same room.
    ASSERT_TRUE(world.RunUntil(
        [&] {
            auto* flow = VNTools::Scene();
            return !old && world.FindObjectOfType<MatchScene>() && flow && !flow->Loading;
        },
        60));
    EXPECT_EQ(world.activeScene(), static_cast<int>(TrucoScene::GAME));
    ASSERT_TRUE(client.inRoom());
    EXPECT_EQ(client.currentRoom()->name(), room);

    auto second = PlayToTheResults(world, 4);
    ASSERT_TRUE(second.scene && *second.winner);
    ASSERT_NO_FATAL_FAILURE(ContinuePastTheTokens(world, *second.scene->table));
    Varnel::Games::testing::PointerPlayer(world, *second.scene->table, 0)
        .Tap(second.scene->table->endGameView->_LeaveButton->gameObject());
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU, 60));
    EXPECT_FALSE(client.inRoom());
}

}  // namespace
