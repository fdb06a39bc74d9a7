/*
 * Tests the profile through a fixture that loads default records and lets each case inspect what
 * was stored. The cases cover creation on lookup, default values, duplicate and oversized ids,
 * lookups after ClearAllData, and the reward lanes. Checks on storage come after Drain, so that
 * queued work has had its chance to write.
 */
#include "playerdata/records/VNProfileController.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {
using namespace records_testing;
using platform::engine::LogCapture;
using platform::engine::LogLevel;

// Creation must happen once per id: the second request for season 7 has to return the same object,
// not an equal copy.
TEST(VNProfileControllerTest, GetSeasonCreatesOnceWithOneStepEndingThirtyDaysLater) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    auto& season = f.profile->GetSeason(7);
    EXPECT_EQ(season.SeasonEndTime,
              RecordWriter::TicksFromUnixSeconds(f.time->now) + 30 * RecordWriter::kTicksPerDay);
    ASSERT_EQ(season.SeasonRewards.size(), 1u);
    EXPECT_EQ(season.SeasonRewards[0].Index, 0);
    EXPECT_FALSE(season.SeasonRewards[0].FreeCollected || season.SeasonRewards[0].PassCollected);
    // Creating season 8 between the two lookups makes the list grow, which would expose a
    // container that moves its elements.
    f.profile->GetSeason(8);
    EXPECT_EQ(&f.profile->GetSeason(7), &season);  // stays put while the list grows
    EXPECT_EQ(f.profile->Season()->size(), 2u);
    f.Drain();
    EXPECT_TRUE(f.Stored().is_null());  // created records exist in memory only
}

// The defaults here start with empty lists, so each size checked at the end counts exactly what
// the lookups created.
TEST(VNProfileControllerTest, DefaultRecordsAndOwnershipTests) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& p = *f.profile;
    EXPECT_EQ(p.GetWorldLevel(LevelSelected::level1).LevelStatusEnum, LevelStatus::available);
    EXPECT_EQ(p.GetWorldLevel(LevelSelected::level2).LevelStatusEnum, LevelStatus::locked);
    auto& fresh = p.GetTruqueiro(RadivuririEnum::player150);
    EXPECT_EQ(fresh.Level, 1);
    EXPECT_TRUE(fresh.RadivurirIkins.empty());

    // player160 is never created. The later size of 1 shows that this question added no record for
    // it.
    EXPECT_FALSE(p.GetTruqueiroAvailable(RadivuririEnum::player160, 1));
    fresh.SetAvailable(1);
    EXPECT_TRUE(p.GetTruqueiroAvailable(RadivuririEnum::player150, 1));
    EXPECT_FALSE(p.GetTruqueiroAvailable(RadivuririEnum::player150, 2));
    // The lookup creates avatar 9 unowned, so 9 is false because of its flag and 10 because it has
    // no record.
    p.GetAvatar(9);
    EXPECT_FALSE(p.GetAvatarAvailable(9));
    EXPECT_FALSE(p.GetAvatarAvailable(10));
    EXPECT_FALSE(p.GetDeckFrontAvailable(FrontCardEnum::Deck05));
    EXPECT_FALSE(p.GetDeckVerseAvailable(BackCardEnum::Verse05));
    EXPECT_FALSE(p.GetGameLevelsAvailable(GameLevel::PARK));
    EXPECT_EQ(p.Radivuriri()->size(), 1u);
    EXPECT_EQ(p.Avatar()->size(), 1u);
    EXPECT_TRUE(p.DeckFront()->empty());
    EXPECT_TRUE(p.DeckBack()->empty());
    EXPECT_TRUE(p.GameLevels()->empty());
}

TEST(VNProfileControllerTest, LookupsTakeTheFirstMatchAndAvatarsCompareSixteenBits) {
    RecordsFixture f;
    f.LoadDefaults();
    auto& p = *f.profile;
    // Two records share id 5 and only the first is owned, so a search that took the last match
    // would fail the next check.
    p.SetAvatar({Avatar(static_cast<AvatarImages>(5), false, true),
                 Avatar(static_cast<AvatarImages>(5), true, false)});
    EXPECT_TRUE(p.GetAvatar(5).HaveItem);
    // 65541 narrows to 5, so both calls must give the same address; without narrowing the first
    // would create a third avatar.
    EXPECT_EQ(&p.GetAvatar(65536 + 5), &p.GetAvatar(5));
    EXPECT_TRUE(p.GetAvatarAvailable(65536 + 5));
}

// Clears a loaded profile, then changes one record of each list type through a lookup, to show
// that the setters work on detached records without reaching storage.
TEST(VNProfileControllerTest, WithoutAProfileLookupsAreDetachedAndNeverWrite) {
    RecordsFixture f;
    f.OpenGate();
    f.LoadDefaults();
    int raised = 0;
    f.profile->OnAvatarImageValueChanged.Add([&] { ++raised; });
    f.profile->ClearAllData();
    auto& p = *f.profile;
    EXPECT_EQ(p.User(), nullptr);
    EXPECT_EQ(p.Currencies(), nullptr);
    EXPECT_EQ(p.GameUtils(), nullptr);
    EXPECT_EQ(p.TrophyCharge(), nullptr);
    EXPECT_EQ(p.WonsGameRewards(), nullptr);
    EXPECT_EQ(p.DeckFront(), nullptr);
    EXPECT_EQ(p.DeckBack(), nullptr);
    EXPECT_EQ(p.Radivuriri(), nullptr);
    EXPECT_EQ(p.Avatar(), nullptr);
    EXPECT_EQ(p.Season(), nullptr);
    EXPECT_EQ(p.GameLevels(), nullptr);
    EXPECT_EQ(p.WorldLevels(), nullptr);

    // The capture starts after the null checks, so it counts only the lookups below.
    LogCapture log;
    p.GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
    p.GetSeason(3).SetNewSeason();
    p.GetAvatar(4).SetAvailable();
    p.GetDeckFront(FrontCardEnum::Deck02).SetUnlock(true);
    p.GetDeckBack(BackCardEnum::Verse02).SetUnlocked(true);
    p.GetGameLevels(GameLevel::BAR).SetUnlock(true);
    p.GetWorldLevel(LevelSelected::level1).AddPoints(3);
    f.Drain();
    // Seven lookups, one error each; the setters called on the results must log no error of their
    // own.
    EXPECT_EQ(log.Count(LogLevel::Error), 7);
    EXPECT_TRUE(f.Stored().is_null());
    EXPECT_EQ(raised, 1);  // the handlers stay
    // The detached records were unlocked above, yet these tests read only the held lists, which
    // are absent, so the answers stay false.
    EXPECT_FALSE(p.GetTruqueiroAvailable(RadivuririEnum::player110, 1));
    EXPECT_FALSE(p.GetAvatarAvailable(4));
    EXPECT_FALSE(p.GetDeckFrontAvailable(FrontCardEnum::Deck02));
}

TEST(VNProfileControllerTest, CreateNewSeasonRewardsFillsOnlyItsLane) {
    auto free = VNProfileController::CreateNewSeasonRewards(2, SeasonSlot::Free, true);
    auto pass = VNProfileController::CreateNewSeasonRewards(3, SeasonSlot::Pass, true);
    // 9 stands for a slot outside the two lanes; a true value must then be dropped, not fall into
    // either lane.
    auto other = VNProfileController::CreateNewSeasonRewards(4, static_cast<SeasonSlot>(9), true);
    EXPECT_TRUE(free.FreeCollected && !free.PassCollected);
    EXPECT_TRUE(!pass.FreeCollected && pass.PassCollected);
    EXPECT_TRUE(!other.FreeCollected && !other.PassCollected);
}

}  // namespace
