/*
 * Exercises the piece-collecting records together with avatars and world levels. The tests reach
 * each record through the profile, change it with the gate open or closed, and compare memory,
 * raised events and stored leaves. Where the store is checked, Drain runs first.
 */
#include "playerdata/records/DeckFront.h"

#include <gtest/gtest.h>

#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;

// The three piece-collecting records: pieces stop at the catalogue's count, nothing unlocks, and
// only an open gate marks the record new.
TEST(PuzzleRecordsTest, PiecesStopAtTheCatalogueCountAndNeverUnlock) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.catalogue->fronts[3] = 10;
    auto& deck = f.profile->GetDeckFront(FrontCardEnum::Deck03);
    deck.PuzzleAmount = 8;
    // 8 + 3 would be 11, so the catalogue's count of 10 caps it.
    deck.AddPuzzle(3);
    EXPECT_EQ(deck.PuzzleAmount, 10);
    EXPECT_FALSE(deck.Unlocked);
    EXPECT_TRUE(deck.IsNew);

    auto& unknownLevel = f.profile->GetGameLevels(GameLevel::MOON);
    unknownLevel.PuzzleAmount = 990;
    // No count is set for this level here, and 990 + 50 = 1040 stops at 999.
    unknownLevel.AddPuzzle(50);
    EXPECT_EQ(unknownLevel.PuzzleAmount, 999);
    auto& unknownDeck = f.profile->GetDeckFront(FrontCardEnum::Deck12);
    unknownDeck.AddPuzzle(5);
    // A front deck with no count set gains nothing, unlike the level above.
    EXPECT_EQ(unknownDeck.PuzzleAmount, 0);
    f.Drain();
    EXPECT_EQ(f.Stored("DeckFront/Deck03/PuzzleAmount"), 10);
    EXPECT_EQ(f.Stored("GameLevels/21/PuzzleAmount"), 999);
}

TEST(PuzzleRecordsTest, WithTheGateClosedPiecesRiseButTheMarkStays) {
    RecordsFixture f;
    f.LoadDefaults();
    f.catalogue->backs[4] = 10;
    auto& back = f.profile->GetDeckBack(BackCardEnum::Verse04);
    back.AddPuzzle(4);
    EXPECT_EQ(back.PuzzleAmount, 4);
    EXPECT_FALSE(back.IsNew);
    // Set by hand because the closed gate kept AddPuzzle from marking it; clearing the mark must
    // work without the gate.
    back.IsNew = true;
    back.SetIsNewDeckBack();
    EXPECT_FALSE(back.IsNew);
}

TEST(AvatarTest, TheAvatarEventIsRaisedBeforeTheGate) {
    RecordsFixture f;
    f.LoadDefaults();
    int raised = 0;
    f.profile->OnAvatarImageValueChanged.Add([&] { ++raised; });
    auto& avatar = f.profile->GetAvatar(7);
    avatar.SetIsNew(false);
    avatar.SetAvailable();
    // One event from each of the two setters, though the gate was never opened.
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(avatar.HaveItem);
}

TEST(WorldLevelsTest, SetLevelStampsTheOnlineTimeUnlessAvailable) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    f.time->now = 1'900'000'000;
    const std::int64_t now = RecordWriter::TicksFromUnixSeconds(f.time->now);
    auto& level = f.profile->GetWorldLevel(LevelSelected::level3);
    // Recognisable starting values, so that a kept, cleared or stamped field can be told apart.
    level.LastPlayedTime = 123;
    level.Points = 50;
    level.SetLevel(LevelSelected::level3, LevelStatus::available, false, false);
    EXPECT_EQ(level.LastPlayedTime, 123);
    // The same status with both flags true clears the time and drops the 50 points to 0.
    level.SetLevel(LevelSelected::level3, LevelStatus::available, true, true);
    EXPECT_EQ(level.LastPlayedTime, 0);
    EXPECT_EQ(level.Points, 0);
    level.SetLevel(LevelSelected::level3, LevelStatus::completed, false, false);
    EXPECT_EQ(level.LastPlayedTime, now);
    f.Drain();
    // Three SetLevel calls were made, and the store must end with the time of the last.
    EXPECT_EQ(f.Stored("WorldLevels/3/LastPlayedTime"), now);
}

TEST(WorldLevelsTest, AddPointsOnACompletedLevelWritesOnlyThePoints) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& level = f.profile->GetWorldLevel(LevelSelected::level4);
    level.LevelStatusEnum = LevelStatus::completed;
    level.AddPoints(12);
    EXPECT_EQ(level.LastPlayedTime, RecordWriter::TicksFromUnixSeconds(f.time->now));
    f.Drain();
    // Comparing the whole set of leaves proves that the time stamped in memory was not sent along
    // with the 12 points.
    EXPECT_EQ(Leaves(f.Stored()), (std::map<std::string, Json>{{"WorldLevels/4/Points", 12}}));
}

}  // namespace
