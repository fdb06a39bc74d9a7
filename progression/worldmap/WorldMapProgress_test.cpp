/*
 * Checks WorldMapProgress on a profile and reward service that the fixture starts, with a fresh
 * Map for each test or table row. The tests set a level's record directly, call the map, and run
 * Drain before they read stored values, because a purchase or collect returns its result while its
 * save can still be pending. Between them they follow a level from its purchase through its
 * objective and puzzle offer to its cooldown and closing, and repeat calls to see that nothing is
 * paid twice.
 */
#include "progression/worldmap/WorldMapProgress.h"

#include <gtest/gtest.h>

#include "progression/rewards/testing/RewardTesting.h"

namespace {
using namespace worldmap;
using rewards_testing::RewardsFixture;
using S = LevelStatus;
using L = LevelSelected;

// The map keeps a reference to the reward service, so the service has to exist before the map
// member is built. Calling Start inside that member's initializer gives this order; the base is
// complete by then.
struct Map : RewardsFixture {
    Map() : map(Started()) {}
    RewardService& Started() {
        Start();
        return *service;
    }
    WorldMapProgress map;

    // Writes the record's fields in place, past the map's rules, so a test can begin from a state
    // of its choice, even a damaged one.
    void SetLevel(L level, S status, int points = 0, std::int64_t last = 0) {
        auto& r = profile->GetWorldLevel(level);
        r.LevelStatusEnum = status;
        r.Points = points;
        r.LastPlayedTime = last;
    }
    std::int64_t Now() { return profile->writer().NowTicks(); }
    int Coins() { return profile->Currencies()->Coins; }
    int Beans() { return profile->Currencies()->Beans; }
    // Gives -1 when the path holds no integer, so a status that was not stored fails its
    // comparison instead of throwing.
    int StoredStatus(L level) {
        auto v = Stored("WorldLevels/" + std::to_string(static_cast<int>(level)) + "/LevelStatusEnum");
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    int StoredInt(const std::string& path) {
        auto v = Stored(path);
        return v.is_number_integer() ? v.get<int>() : -1;
    }
};

// The rows put the price of level5 at 250: 250 coins leave 0, 300 leave 50, and 249 are refused.
// Only canUnlock can be bought, so 900 coins don't help a locked level, and an available one isn't
// charged again.
TEST(WorldMapProgressTest, BuyingALevelWithCoins) {
    struct Case {
        const char* name;
        S status;
        int coins;
        BuyResult result;
        int coinsLeft;
        S after;
    } cases[] = {
        {"exactly its price", S::canUnlock, 250, BuyResult::ok, 0, S::available},
        {"more than its price", S::canUnlock, 300, BuyResult::ok, 50, S::available},
        {"one coin short", S::canUnlock, 249, BuyResult::shortOfFunds, 249, S::canUnlock},
        {"still locked", S::locked, 900, BuyResult::locked, 900, S::locked},
        {"already available", S::available, 900, BuyResult::locked, 900, S::available},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map f;
        f.SetLevel(L::level5, c.status, 7);
        f.profile->Currencies()->Coins = c.coins;
        EXPECT_EQ(f.map.BuyWithCoins(L::level5), c.result);
        f.Drain();
        EXPECT_EQ(f.Coins(), c.coinsLeft);
        EXPECT_EQ(f.map.Status(L::level5), c.after);
        if (c.result == BuyResult::ok) {
            // The price and the unlock are stored together, the points reset.
            EXPECT_EQ(f.StoredInt("Currencies/Coins"), c.coinsLeft);
            EXPECT_EQ(f.StoredStatus(L::level5), static_cast<int>(S::available));
            EXPECT_EQ(f.map.Points(L::level5), 0);
        }
    }
    EXPECT_STREQ(BuyToast(BuyResult::shortOfFunds, CurrenciesEnum::Coins), "Moedas insuficientes");
    EXPECT_STREQ(BuyToast(BuyResult::shortOfFunds, CurrenciesEnum::Beans), "Feijões insuficientes");
    EXPECT_STREQ(BuyToast(BuyResult::locked, CurrenciesEnum::Coins), "Fase bloqueada");
}

// 600 coins would cover two purchases at 250, so the 350 left show that one went through. The
// second call comes before Drain, the third after it, when the level is no longer canUnlock; the
// test accepts any refusal for both.
TEST(WorldMapProgressTest, ADoubleTapPaysOnce) {
    Map f;
    f.SetLevel(L::level5, S::canUnlock);
    f.profile->Currencies()->Coins = 600;
    EXPECT_EQ(f.map.BuyWithCoins(L::level5), BuyResult::ok);
    EXPECT_NE(f.map.BuyWithCoins(L::level5), BuyResult::ok);
    f.Drain();
    EXPECT_NE(f.map.BuyWithCoins(L::level5), BuyResult::ok);
    f.Drain();
    EXPECT_EQ(f.Coins(), 350);
    EXPECT_EQ(f.StoredInt("Currencies/Coins"), 350);
}

// The `paid` flag ties the unlock to one video. Before the second call the record is set back to
// canUnlock, so its status would allow the unlock, and busy comes from passing the same flag
// again. level3 was not made canUnlock, so it is refused even with a fresh flag.
TEST(WorldMapProgressTest, TheUnlockVideoPaysOnce) {
    Map f;
    f.SetLevel(L::level5, S::canUnlock);
    const int coins = f.Coins();
    auto paid = std::make_shared<bool>(false);
    EXPECT_EQ(f.map.UnlockByVideo(L::level5, paid), BuyResult::ok);
    f.Drain();
    EXPECT_EQ(f.StoredStatus(L::level5), static_cast<int>(S::available));
    // A repeated completion of the same video changes nothing.
    f.SetLevel(L::level5, S::canUnlock);
    EXPECT_EQ(f.map.UnlockByVideo(L::level5, paid), BuyResult::busy);
    EXPECT_EQ(f.Coins(), coins);
    EXPECT_EQ(f.map.UnlockByVideo(L::level3, std::make_shared<bool>(false)), BuyResult::locked);
}

TEST(WorldMapProgressTest, SkippingTheCooldown) {
    struct Case {
        const char* name;
        L level;
        S status;
        int beans;
        BuyResult result;
        int beansLeft;
        S after;  // after the map's check
    } cases[] = {
        {"exactly 5 beans, trophy level", L::level5, S::gamePuzzleCompleted, 5, BuyResult::ok, 0,
         S::completed},
        {"puzzle level", L::levelPuzzle130, S::gamePuzzleCompleted, 9, BuyResult::ok, 4, S::available},
        {"4 beans", L::level5, S::gamePuzzleCompleted, 4, BuyResult::shortOfFunds, 4, S::gamePuzzleCompleted},
        {"no cooldown", L::level5, S::completed, 9, BuyResult::locked, 9, S::completed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map f;
        // The stamp is the present time, so a cooling level has the full 300 seconds ahead and
        // only the beans can end it here.
        f.SetLevel(c.level, c.status, 3, f.Now());
        f.profile->Currencies()->Beans = c.beans;
        EXPECT_EQ(f.map.BuyWithCoins(c.level), BuyResult::locked);
        EXPECT_EQ(f.map.SkipCooldown(c.level), c.result);
        f.Drain();
        // The check moves a cooldown that the beans ended to its next status: completed for a
        // trophy level, available for a puzzle level.
        f.map.CheckPuzzleTime(c.level);
        f.Drain();
        EXPECT_EQ(f.Beans(), c.beansLeft);
        EXPECT_EQ(f.map.Status(c.level), c.after);
        // Time is left only where the skip was refused during a cooldown, as with 4 beans. A
        // completed level stamped now gets no five minutes added, so its timer reads 0.
        EXPECT_EQ(f.map.TimerLeft(c.level) > 0,
                  c.result != BuyResult::ok && c.status == S::gamePuzzleCompleted);
    }
}

// After 299 seconds 1 is left and the clock still runs; after 300 none is left and the cooldown is
// over. That last check also stores completed and resets the 4 points.
TEST(WorldMapProgressTest, TheCooldownEndsAfterFiveMinutesOnTheClock) {
    Map f;
    f.SetLevel(L::level3, S::gamePuzzleCompleted, 4, f.Now());
    EXPECT_EQ(f.map.CheckPuzzleTime(L::level3).action, PuzzleCheck::Action::clockRuns);
    f.time->now += 299;
    EXPECT_EQ(f.map.CheckPuzzleTime(L::level3).action, PuzzleCheck::Action::clockRuns);
    f.time->now += 1;
    EXPECT_EQ(f.map.CheckPuzzleTime(L::level3).action, PuzzleCheck::Action::cooldownOver);
    f.Drain();
    EXPECT_EQ(f.StoredStatus(L::level3), static_cast<int>(S::completed));
    EXPECT_EQ(f.map.Points(L::level3), 0);
}

// Unlocked counts as a complete table without any piece being collected. Even so, the first
// refresh leaves level2 at canUnlock, because CheckPuzzleTime closes only from completed up. Once
// level1 is set to completed, the same table makes the next refresh store allCompleted.
TEST(WorldMapProgressTest, TheMapRefreshOpensLevel1AndClosesOnlyCompletedLevelsWithTheirTable) {
    Map f;
    f.SetLevel(L::level1, S::locked, 5);
    // HOME (level1's table) and BAR (level2's) complete; level2 is still to be bought.
    f.profile->GetGameLevels(GameLevel::HOME).Unlocked = true;
    f.profile->GetGameLevels(GameLevel::BAR).Unlocked = true;
    f.SetLevel(L::level2, S::canUnlock);
    const auto buttons = f.map.CheckWorldMap();
    f.Drain();
    ASSERT_EQ(buttons.size(), 20u);
    EXPECT_TRUE(buttons[0].storeAvailable);
    // Opened, but not closed by its complete table: its objective still counts.
    EXPECT_EQ(f.StoredStatus(L::level1), static_cast<int>(S::available));
    EXPECT_EQ(f.map.Points(L::level1), 0);
    EXPECT_EQ(f.map.Status(L::level2), S::canUnlock);

    f.SetLevel(L::level1, S::completed);
    f.map.CheckWorldMap();
    f.Drain();
    EXPECT_EQ(f.StoredStatus(L::level1), static_cast<int>(S::allCompleted));
}

// level20 unlocks level21, which has no button among the map's twenty, and a puzzle level unlocks
// nothing but still completes. The second call meets a level that is already completed and returns
// false.
TEST(WorldMapProgressTest, AReachedObjectiveUnlocksTheNextLevelsInOneUpdate) {
    struct Case {
        L level;
        std::vector<L> unlocked;
    } cases[] = {
        {L::level1, {L::level2, L::levelPuzzle120}},
        {L::level19, {L::level20, L::levelPuzzle190}},
        {L::level20, {L::level21}},
        {L::levelPuzzle150, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        Map f;
        f.SetLevel(c.level, S::available, 50);
        EXPECT_TRUE(f.map.CompleteObjective(c.level));
        f.Drain();
        EXPECT_EQ(f.StoredStatus(c.level), static_cast<int>(S::completed));
        EXPECT_EQ(f.map.Points(c.level), 0);
        for (L next : c.unlocked) EXPECT_EQ(f.StoredStatus(next), static_cast<int>(S::canUnlock));
        EXPECT_FALSE(f.map.CompleteObjective(c.level));
    }
}

// The draw picks the amount, 0.2 giving one piece and 0.7 two, and the video doubles it to 2 or 4.
TEST(WorldMapProgressTest, CollectingPiecesStoresThemWithTheCooldownStamp) {
    struct Case {
        const char* name;
        L level;
        S status;
        int points;
        double draw;
        bool doubled;
        int pieces;
    } cases[] = {
        {"one character piece", L::levelPuzzle170, S::available, 1, 0.2, false, 1},
        {"two character pieces", L::levelPuzzle170, S::available, 1, 0.7, false, 2},
        {"the video doubles one", L::levelPuzzle170, S::available, 1, 0.2, true, 2},
        {"the video doubles two", L::levelPuzzle170, S::available, 1, 0.7, true, 4},
        {"table pieces of a completed level", L::level3, S::completed, 1, 0.7, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map f;
        f.SetLevel(c.level, c.status, c.points);
        f.draws->next = {c.draw};
        const auto check = GetWorldMapProgress(c.level, c.status, c.points, MapEntry(c.level), false, false,
                                               f.map.TableComplete(c.level), f.map.CharacterKnown(c.level));
        // A puzzle level's win is stored as completed first, and the collect then moves it to
        // gamePuzzleCompleted. level3 is completed already and its outcome is tablePieces, so it
        // skips this step.
        if (check.outcome == ObjectiveCheck::Outcome::completedNow) f.map.CompleteObjective(c.level);
        auto offer = ObjectiveOffer::Make(f.map, c.level, check);
        ASSERT_FALSE(offer.empty());
        const bool table = c.level == L::level3;
        const int before = table ? f.profile->GetGameLevels(GameLevel::SCHOOL).PuzzleAmount
                                 : f.profile->GetTruqueiro(RadivuririEnum::player170).PuzzleAmount;
        EXPECT_TRUE(offer.Collect(f.map, c.doubled));
        EXPECT_FALSE(offer.Collect(f.map, false));
        f.Drain();
        EXPECT_FALSE(offer.Collect(f.map, c.doubled));
        f.Drain();
        const int after = table ? f.profile->GetGameLevels(GameLevel::SCHOOL).PuzzleAmount
                                : f.profile->GetTruqueiro(RadivuririEnum::player170).PuzzleAmount;
        EXPECT_EQ(after - before, c.pieces);
        EXPECT_EQ(f.StoredStatus(c.level), static_cast<int>(S::gamePuzzleCompleted));
        // The test clock hasn't moved since the collect stamped the level, so the whole 300
        // seconds remain.
        EXPECT_EQ(f.map.TimerLeft(c.level), kPuzzleCooldownSeconds);
    }
}

// 200 points reach level4's objective, yet a trophy level's first completion brings no pieces, so
// the offer is empty and Collect pays nothing. The forged check claims character pieces for
// level4, and Make still offers none, since the flag alone doesn't put a character in the
// catalogue.
TEST(WorldMapProgressTest, NothingIsOfferedForATrophyLevelsFirstCompletionOrAnUnknownCharacter) {
    Map f;
    f.SetLevel(L::level4, S::available, 200);
    const auto check = GetWorldMapProgress(L::level4, S::available, 200, MapEntry(L::level4), false, false,
                                           false, f.map.CharacterKnown(L::level4));
    ASSERT_EQ(check.outcome, ObjectiveCheck::Outcome::completedNow);
    auto offer = ObjectiveOffer::Make(f.map, L::level4, check);
    EXPECT_TRUE(offer.empty());
    EXPECT_FALSE(offer.Collect(f.map, true));
    ObjectiveCheck forged;
    forged.outcome = ObjectiveCheck::Outcome::completedNow;
    forged.characterPieces = true;
    EXPECT_TRUE(ObjectiveOffer::Make(f.map, L::level4, forged).empty());
}

// 17 lies outside LevelStatus. The read and the purchase both treat it as locked, so a damaged
// record can't be bought open.
TEST(WorldMapProgressTest, ADamagedStatusReadsLocked) {
    Map f;
    f.SetLevel(L::level6, static_cast<S>(17), 5);
    EXPECT_EQ(f.map.Status(L::level6), S::locked);
    EXPECT_EQ(f.map.BuyWithCoins(L::level6), BuyResult::locked);
}

}  // namespace
