/*
 * Checks the table's answers on an offline match and on a bare table. The first test starts a
 * hand, fires the engine's own events and reads the stake and score back. The others cover the
 * fallbacks for voice lines without a catalogue and the four figures of a built scene.
 */
#include "table/presentation/MatchTable.h"

#include <gtest/gtest.h>

#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/TurnManager.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {
namespace {

// What the engines and bots read of the table follows the hand's stake and the shown score.
TEST(MatchTable, AnswersTheStakeAndTheScoreAsShown) {
    struct Case {
        TrucoMode mode;
        TurnPoints raisedTo;
        int tento;
    };
    // The same raise is worth 3 in one mode and 4 in the other, so the answer must depend on the
    // mode.
    for (const Case c : {Case{TrucoMode::PAULISTA_SUJO, TurnPoints::TRUCO, 3},
                         Case{TrucoMode::PAULISTA_SUJO, TurnPoints::TRIPLE, 9},
                         Case{TrucoMode::MINEIRO, TurnPoints::TRUCO, 4}}) {
        testing::OfflineTable t({c.mode, 1});
        auto& s = *t.scene;
        s.room->ForceStart();
        // Cards on the turn show that the hand has begun; the starting stake is read only after
        // that.
        ASSERT_TRUE(t.world.RunUntil([&] { return !s.turn->TurnCards.empty(); }, 30));
        EXPECT_EQ(s.table->tento(), c.mode == TrucoMode::MINEIRO ? 2 : 1);
        // The event is fired directly, so no player has to call or accept a raise.
        s.turn->OnRaiseTurnPoints.Invoke(c.raisedTo);
        EXPECT_EQ(s.table->tento(), c.tento);
        s.game->OnUpdatePoints.Invoke(4, 7);
        EXPECT_EQ(s.table->lastPoint01(), 4);
        EXPECT_EQ(s.table->lastPoint02(), 7);
    }
}

TEST(MatchTable, VoiceLinesWithoutACatalogueShowTheirKindsWord) {
    // Needs no world or scene, since without a catalogue the voice answers use only the table's
    // own values.
    MatchTable table;
    EXPECT_EQ(table.GetClipText(0, VoiceClip::TrucoThree, 0), "Truco!");
    EXPECT_EQ(table.GetClipText(3, VoiceClip::Accept, 2), "Aceito!");
    EXPECT_EQ(table.GetClipText(3, VoiceClip::None, 0), "");
    EXPECT_TRUE(table.IsVoiceAvailable(1, VoiceClip::Team, 2));
    // Three lines per kind make 3 the first index out of range.
    EXPECT_FALSE(table.IsVoiceAvailable(1, VoiceClip::Team, 3));
    EXPECT_FALSE(table.IsVoiceAvailable(1, VoiceClip::Team, -1));
    EXPECT_GT(table.GetClipLength(1, VoiceClip::Rival, 0), 0);
}

// The four figures sit by table position, each its own.
TEST(MatchTable, OwnsAFigureForEveryTablePosition) {
    testing::OfflineTable t({TrucoMode::PAULISTA_SUJO, 2});
    const auto& figures = t.scene->table->Figures();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(figures[static_cast<size_t>(i)]);
        EXPECT_EQ(figures[static_cast<size_t>(i)]->Index(), i);
        // Comparing only with earlier figures covers each pair once, six in all.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(figures[static_cast<size_t>(i)], figures[static_cast<size_t>(j)]);
    }
}

}  // namespace
}  // namespace Varnel::Games
