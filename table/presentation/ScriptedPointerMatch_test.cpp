// Whole matches played on the visible table through pointer events only: the local player's cards
// are tapped or dragged up, covered by a sideways drag from the second round on, truco is called
// with the truco button and answered with the panel's buttons. The match's invariants hold at the
// end, as they do for the headless engine.
#include <gtest/gtest.h>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/harness/MatchSim.h"
#include "platform/render/Renderer.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/seats/PlayerInfoGameView.h"
#include "table/presentation/testing/PointerPlayer.h"
#include "table/presentation/testing/TableRecorder.h"

namespace Varnel::Games {
namespace {

struct MatchCase {
    TrucoMode mode;
    int teamSize;
    std::uint64_t seed;
};

class ScriptedPointerMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(ScriptedPointerMatch, PlaysTheWholeMatchByPointerEvents) {
    const auto c = GetParam();
    platform::engine::testing::TestWorldSettings ws;
    ws.frameDelta = 1.0f / 30.0f;
    testing::OfflineTable t({c.mode, c.teamSize, KindOfTutorial::none, false}, c.seed, ws);
    auto& s = *t.scene;
    testing::TableRecorder recorder(t.world, *s.turn, *s.game, *s.match);
    testing::PointerPlayer player(t.world, s, c.seed);
    // No pixels are read: drawing one frame in ten still draws the whole match.
    t.world.Service<platform::render::Renderer>().SetDrawInterval(10);
    s.room->ForceStart();
    const double limit = 4 * 3600;
    bool cardOpened = false;
    while (!recorder.log.matchWinner && t.world.clock().timeAsDouble() < limit) {
        player.Step();
        t.world.RunFrames(1);
        cardOpened = cardOpened || (s.playerInfo && s.playerInfo->IsOpen());
    }
    ASSERT_TRUE(recorder.log.matchWinner) << "the match did not end";
    EXPECT_FALSE(cardOpened) << "a tap on the hand or a button opened a player's card";

    const auto result = recorder.Result(*s.game, t.world.clock().timeAsDouble());
    for (const auto& broken : testing::TableRecorder::Broken(c.mode, c.teamSize, result)) ADD_FAILURE() << broken;
    EXPECT_GE(std::max(result.team1, result.team2), 12);
    // The local player really played: every way of touching a card came up.
    EXPECT_GT(player.counts.taps, 0);
    EXPECT_GT(player.counts.drags, 0);
    EXPECT_GT(player.counts.covers, 0);
    EXPECT_GT(player.counts.trucos + player.counts.answers, 0);
}

INSTANTIATE_TEST_SUITE_P(Variants, ScriptedPointerMatch,
                         ::testing::Values(MatchCase{TrucoMode::PAULISTA_SUJO, 2, 5},
                                           MatchCase{TrucoMode::PAULISTA_LIMPO, 1, 6},
                                           MatchCase{TrucoMode::MINEIRO, 2, 7}));

}  // namespace
}  // namespace Varnel::Games
