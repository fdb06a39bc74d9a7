// A whole offline match of bots with the score display, the tally and the results screen on the
// real engines' events.
#include <gtest/gtest.h>

#include "match/engine/harness/HeadlessTable.h"
#include "match/engine/harness/MatchClient.h"
#include "platform/render/Renderer.h"
#include "table/results/EndGameView.h"
#include "table/results/ResultsTestWorld.h"
#include "table/score/GameUI.h"

namespace Varnel::Games {
namespace {

using Achievement = IPlayerRecords::AchievementsEnum;

// Bots play the match to its end, and the tokens shown are then compared with a sum worked out
// independently from the table's log.
TEST(ResultsMatch, TheTallyFollowsTheMatchAndTheResultsOpenOnceAtTheTimedClose) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    world.Service<platform::render::Renderer>().SetDrawInterval(10);  // no pixels are read
    auto* hub = world.CreateGameObject("Hub");
    hub->AddComponent<VNTools>();
    auto* records = hub->AddComponent<testing::FakeRecords>();
    // The room is opened before the match client is built, and its X2 has to agree with the team
    // size of 2 in the config below.
    testing::OpenRoom(world, GameMode::TROFEU, TrucoMode::PAULISTA_SUJO, TeamMode::X2);
    harness::MatchConfig config;
    config.teamSize = 2;
    harness::MatchClient mc(world, config);

    auto* ui = GameUI::Build(world.canvas->gameObject());
    auto* panel = PointsExpPanel::Build(world.canvas->gameObject());
    auto* view = EndGameView::Build(world.canvas->gameObject());
    panel->Constructor(*mc.room, *mc.players, *mc.match);
    view->Constructor(*mc.players, *mc.room);
    // The views hold references to one another, so these are set before the first frame runs and
    // before GameUI gets its engines.
    view->pointsExpPanel = panel;
    view->_gameUI = ui;
    view->achievementsController = ui->achievementsController;
    ui->_pointsExp = panel;
    ui->statisticsPanel = view;
    ui->endGameView = view;
    ui->Constructor(*mc.room, *mc.players, *mc.match);

    world.RunFrames(1);
    mc.room->ForceStart();
    ASSERT_TRUE(world.RunUntil([&] { return view->calledOnce; }, 3600));
    const auto& log = mc.table->Log();
    // The results open on the pre-finish call: 2 s after the winning hand is scored, then 3 s.
    const double close = world.clock().time() - log.lastScoreTime;
    // The lower bound is the full 2 + 3 seconds; the half second above it leaves room for frame
    // steps.
    EXPECT_GE(close, 5.0);
    EXPECT_LE(close, 5.5);

    const GameTeam winner = mc.game->GetWinnerByPoints();
    ASSERT_NE(winner, GameTeam::NONE);
    // Both teams start at 0 so that a side without a single hand still has an entry to compare.
    std::map<GameTeam, int> expected{{GameTeam::TEAM_1, 0}, {GameTeam::TEAM_2, 0}};
    for (const auto& hand : log.hands)
        if (hand.finished && (hand.winner == GameTeam::TEAM_1 || hand.winner == GameTeam::TEAM_2))
            expected[hand.winner] += static_cast<int>(hand.stake) + 1;
    // A finished hand with a winner is worth its stake's number plus one, and the match winner
    // gets 5 more. Hands with stake numbers 0 and 2 would give 1 + 3 + 5 = 9.
    expected[winner] += 5;
    const auto& entries = panel->GetPlayersPoints();
    ASSERT_EQ(entries.size(), 4u);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.seatIndex);
        // Tokens are not split: both seats of a team carry the team's whole sum.
        EXPECT_EQ(e.tokens, expected[e.team]);
    }

    const bool won = winner == mc.players->LocalTeam();
    EXPECT_EQ(view->_wonGame, won);
    EXPECT_FALSE(ui->shown());
    EXPECT_TRUE(view->shown());
    // Gives the open screen time to book its records and bring up the continue button.
    world.RunFor(12);
    // Exactly one, so a second opening that booked again would fail here.
    EXPECT_EQ(records->achievements[Achievement::PlayGames], 1);
    EXPECT_EQ(records->wins, won ? 1 : 0);
    EXPECT_TRUE(view->_ContinueButton->gameObject().activeSelf());
    EXPECT_EQ(view->_HeaderText->text(), won ? "VITÓRIA" : "DERROTA");
    int mvps = 0;
    for (auto& slot : view->teamsSlots) mvps += slot->mvp;
    // A lower bound, because more than one slot may carry the mark.
    EXPECT_GE(mvps, 1);
    // The client is torn down while the world it was built on still exists.
    mc.Destroy();
}

}  // namespace
}  // namespace Varnel::Games
