/*
 * Checks the season actions against a real profile and reward service supplied by the rewards
 * fixture. A test seeds the season record, runs an action, calls Drain so that pending saves
 * finish, and then compares the records in memory and, in many cases, the stored values. Most
 * tests are tables of cases, with a new fixture for each row so that no state leaks between them.
 * Calling an action twice before Drain is how the tests show that a repeated tap gains nothing.
 */
#include "progression/season/SeasonActions.h"

#include <gtest/gtest.h>

#include "playerdata/records/Season.h"
#include "playerdata/records/User.h"
#include "playerdata/records/testing/MatchSettlement.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using rewards_testing::RewardsFixture;
using SeasonActions::Outcome;

// Starts the profile and service on construction and gives short access to the current season.
struct SeasonFixture : RewardsFixture {
    SeasonFixture() { Start(); }
    // Looks the season up on each call, so after a roll-over it returns the new record. Records
    // must be held, since the pointer is not checked.
    Season& S() { return *SeasonActions::Current(*profile); }
    // Assigns the fields directly instead of calling the record's setters, which sets the starting
    // state without going through an action.
    void Set(int beans, int tier, int tokens, bool premium = false) {
        profile->Currencies()->Beans = beans;
        S().Tier = tier;
        S().Tokens = tokens;
        S().Premium = premium;
    }
    int Beans() { return profile->Currencies()->Beans; }
    // A missing or non-integer value gives -1, which keeps "never stored" apart from a stored 0.
    int StoredInt(const std::string& below) {
        auto v = Stored(below);
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    // Built from the current season's id, so after a roll-over it points below the new season.
    std::string Base() { return "Season/" + std::to_string(S().SeasonID) + "/"; }
};

// The price is 10 beans whatever the distance to the next tier: 25 beans at tier 7 leave 15 at
// tier 8. One bean short must leave beans, tier and tokens as they were.
TEST(SeasonPurchaseTest, BuyingALevelCostsTenBeansAndDropsTheTokensHeld) {
    struct Case {
        const char* name;
        int beans, tier, tokens;
        Outcome outcome;
        int beansAfter, tierAfter, tokensAfter;
    } cases[] = {
        {"60 of 75 tokens", 10, 0, 60, Outcome::Done, 0, 1, 0},
        {"far from the next tier", 25, 7, 0, Outcome::Done, 15, 8, 0},
        {"one bean short", 9, 0, 60, Outcome::Short, 9, 0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(c.beans, c.tier, c.tokens);
        EXPECT_EQ(SeasonActions::BuyLevel(*f.service), c.outcome);
        // Saves finish here; the stored values below are compared after this call.
        f.Drain();
        EXPECT_EQ(f.Beans(), c.beansAfter);
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.S().Tokens, c.tokensAfter);
        // Stored values are compared for completed purchases; the other row checks the records in
        // memory.
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(f.StoredInt("Currencies/Beans"), c.beansAfter);
            EXPECT_EQ(f.StoredInt(f.Base() + "Tier"), c.tierAfter);
        }
    }
}

// The price is 249 beans. From tier 3 eight tiers lead to 11; from 38 they would lead to 46 but
// stop at 42, and 300 beans leave 51. A tier of 45 is already past that limit and stays, though
// the pass is still sold.
TEST(SeasonPurchaseTest, TheComboSellsThePassWithEightTiers) {
    struct Case {
        const char* name;
        int beans, tier;
        bool premium;
        Outcome outcome;
        int beansAfter, tierAfter;
        bool premiumAfter;
    } cases[] = {
        {"at tier 3", 249, 3, false, Outcome::Done, 0, 11, true},
        {"held to 42", 300, 38, false, Outcome::Done, 51, 42, true},
        {"a tier above 42 never falls", 249, 45, false, Outcome::Done, 0, 45, true},
        {"248 beans", 248, 3, false, Outcome::Short, 248, 3, false},
        {"the pass already owned", 500, 3, true, Outcome::Refused, 500, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(c.beans, c.tier, 0, c.premium);
        EXPECT_EQ(SeasonActions::BuyCombo(*f.service), c.outcome);
        f.Drain();
        EXPECT_EQ(f.Beans(), c.beansAfter);
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.S().Premium, c.premiumAfter);
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(f.StoredInt(f.Base() + "Tier"), c.tierAfter);
        }
    }
}

// Both limits are tested from just below, at tier 69 and at 499 tokens. With 600 tokens at tier
// 70, 500 are taken, 100 stay, the tier becomes 71 and one box is listed.
TEST(SeasonPurchaseTest, TheLastLevelTurnsFiveHundredTokensIntoAGreatBox) {
    struct Case {
        const char* name;
        int tier, tokens;
        Outcome outcome;
        int tierAfter, tokensAfter;
        std::size_t boxes;
    } cases[] = {
        {"tier 69", 69, 600, Outcome::Short, 69, 600, 0},
        {"tier 70", 70, 600, Outcome::Done, 71, 100, 1},
        {"499 tokens", 80, 499, Outcome::Short, 80, 499, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(0, c.tier, c.tokens);
        EXPECT_EQ(SeasonActions::GrabLastLevel(*f.service), c.outcome);
        f.Drain();
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.S().Tokens, c.tokensAfter);
        EXPECT_EQ(f.service->listBox().size(), c.boxes);
    }
}

// The rows hold enough beans or tokens for two purchases, so a second one could not fail for lack
// of funds. One price must be gone afterwards: 30 beans leave 20, and 600 leave 351.
TEST(SeasonPurchaseTest, ASecondTapWhileTheFirstIsSavedBuysNothing) {
    struct Case {
        const char* name;
        Outcome (*buy)(RewardService&, std::function<void(bool)>);
        int beans, tier, tokens;
        int beansAfter, tierAfter;
    } cases[] = {
        {"a level", SeasonActions::BuyLevel, 30, 0, 0, 20, 1},
        {"the combo", SeasonActions::BuyCombo, 600, 0, 0, 351, 8},
        {"the last level", SeasonActions::GrabLastLevel, 0, 70, 1200, 0, 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(c.beans, c.tier, c.tokens);
        // The empty callback is passed explicitly because default arguments do not apply through a
        // function pointer.
        EXPECT_EQ(c.buy(*f.service, {}), Outcome::Done);
        // Compared with "not Done" because the reason for turning the second tap down does not
        // matter here.
        EXPECT_NE(c.buy(*f.service, {}), Outcome::Done);
        f.Drain();
        EXPECT_EQ(f.Beans(), c.beansAfter);
        EXPECT_EQ(f.S().Tier, c.tierAfter);
    }
}

// A collect on one lane must leave the other lane's mark false, and without the pass the pass lane
// must change neither.
TEST(SeasonCollectTest, ACollectMarksOnlyItsLane) {
    struct Case {
        const char* name;
        bool premium;
        SeasonSlot slot;
        bool collects, freeMark, passMark;
    } cases[] = {
        {"the free lane", false, SeasonSlot::Free, true, true, false},
        {"the pass lane without the pass", false, SeasonSlot::Pass, false, false, false},
        {"the pass lane with the pass", true, SeasonSlot::Pass, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(0, 3, 0, c.premium);
        // Taken before the collect, so the check below measures the gain and does not depend on
        // the starting balance.
        const int coins = f.profile->Currencies()->Coins;
        // Tier 3 pays a great box on the free lane and 50 coins on the pass lane.
        EXPECT_EQ(SeasonActions::CollectSlot(*f.service, 3, c.slot, 0, CollectHandler::COLLECT), c.collects);
        // Repeated before Drain: the second call must fail whether the first one went through or
        // not.
        EXPECT_FALSE(SeasonActions::CollectSlot(*f.service, 3, c.slot, 0, CollectHandler::COLLECT));
        f.Drain();
        auto& entry = f.S().GetSeasonReward(3);
        EXPECT_EQ(entry.FreeCollected, c.freeMark);
        EXPECT_EQ(entry.PassCollected, c.passMark);
        EXPECT_EQ(f.service->listBox().size(), c.freeMark ? 1u : 0u);
        EXPECT_EQ(f.profile->Currencies()->Coins - coins, c.passMark ? 50 : 0);
        // The refused row looks at FreeCollected, which must not be stored as true, since that row
        // expects no collect.
        const auto stored =
            f.Stored(f.Base() + "SeasonRewards/3/" + (c.passMark ? "PassCollected" : "FreeCollected"));
        EXPECT_EQ(stored.is_boolean() && stored.get<bool>(), c.collects);
    }
}

// With tier 2 held, index 3 is one tier too early and 41 is far beyond it. The pass is owned, so a
// missing pass cannot be the cause.
TEST(SeasonCollectTest, ALockedTierPaysNothing) {
    SeasonFixture f;
    f.Set(0, 2, 0, true);
    EXPECT_FALSE(SeasonActions::CollectSlot(*f.service, 3, SeasonSlot::Free, 0, CollectHandler::COLLECT));
    EXPECT_FALSE(SeasonActions::CollectSlot(*f.service, 41, SeasonSlot::Free, 0, CollectHandler::COLLECT));
}

// The drink must arrive as smart points carrying the chosen character's id, not as a drink item.
TEST(SeasonCollectTest, ADrinkGoesToTheCharacterChosen) {
    SeasonFixture f;
    f.Set(0, 1, 0, true);
    // Tier 1's pass lane is a 20-point drink; character 110 is owned at level 1.
    ASSERT_TRUE(SeasonActions::CollectSlot(*f.service, 1, SeasonSlot::Pass, int(RadivuririEnum::player110),
                                           CollectHandler::COLLECT));
    f.Drain();
    // An ASSERT, because front() on an empty list is undefined behaviour.
    ASSERT_FALSE(f.service->listRewards().empty());
    EXPECT_EQ(f.service->listRewards().front().itemName, Itens::smartPoints);
    EXPECT_EQ(f.service->listRewards().front().idItem, int(RadivuririEnum::player110));
    EXPECT_TRUE(f.S().GetSeasonReward(1).PassCollected);
}

// Drink 0 is below 100 and so belongs to no character. In the rows at level 35 nobody is left to
// take a drink, so even character 110's own drink gives AllAtTop.
TEST(SeasonCollectTest, TappingADrinkAsksTheRosterOnlyWhenSomeoneCanTakeIt) {
    struct Case {
        const char* name;
        int level110;  // 0: not owned
        int drink;
        SeasonActions::DrinkClick click;
    } cases[] = {
        {"anyone's drink", 1, 0, SeasonActions::DrinkClick::Choose},
        {"its own character below the top", 1, 110, SeasonActions::DrinkClick::Collect},
        {"its own character at the top", 35, 110, SeasonActions::DrinkClick::AllAtTop},
        {"a character not owned", 1, 120, SeasonActions::DrinkClick::NotOwned},
        {"everyone at the top", 35, 0, SeasonActions::DrinkClick::AllAtTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.profile->GetTruqueiro(RadivuririEnum::player110).Level = c.level110;
        EXPECT_EQ(SeasonActions::OnDrinkClick(*f.profile, c.drink), c.click);
    }
}

// Differs from the level 35 rows above in that character 120 is now available below the top, which
// turns AllAtTop into ChooseAfterToast.
TEST(SeasonCollectTest, AnotherCharacterBelowTheTopTakesADrinkWhoseOwnIsAtTheTop) {
    SeasonFixture f;
    f.profile->GetTruqueiro(RadivuririEnum::player110).Level = 35;
    f.profile->GetTruqueiro(RadivuririEnum::player120).SetAvailable(1);
    f.Drain();
    EXPECT_EQ(SeasonActions::OnDrinkClick(*f.profile, 110), SeasonActions::DrinkClick::ChooseAfterToast);
}

// From tier 0, 180 pending tokens pay for two tiers of 75 and leave 30. Zero and negative pending
// amounts must not start an intake at all.
TEST(SeasonIntakeTest, PendingTokensBecomeTiersInOneUpdate) {
    struct Case {
        const char* name;
        int tier, tokens, pending;
        bool starts;
        int tierAfter, tokensAfter;
    } cases[] = {
        {"180 from tier 0", 0, 0, 180, true, 2, 30},
        {"10000 from tier 0", 0, 0, 10000, true, 27, 0},
        {"nothing pending", 4, 10, 0, false, 4, 10},
        {"a damaged negative pending", 4, 10, -7, false, 4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeasonFixture f;
        f.Set(0, c.tier, c.tokens);
        f.S().TokensToReceive = c.pending;
        // Kept as a baseline, so the achievement is checked by how much it rises.
        const int total = f.profile->User()->GetAchievement(AchievementsEnum::TotalTokens).TotalReached;
        SeasonRules::Intake gained;
        int received = 0;
        EXPECT_EQ(SeasonActions::ReceiveTokens(*f.service, gained, received), c.starts);
        // The repeat comes before Drain and must be turned down in all rows; the achievement check
        // below would show tokens counted twice.
        EXPECT_FALSE(SeasonActions::ReceiveTokens(*f.service, gained, received));
        f.Drain();
        EXPECT_EQ(f.S().Tier, c.tierAfter);
        EXPECT_EQ(f.S().Tokens, c.tokensAfter);
        EXPECT_EQ(f.profile->User()->GetAchievement(AchievementsEnum::TotalTokens).TotalReached - total,
                  c.starts ? c.pending : 0);
        // Rows that start nothing have no intake result or stored values to compare.
        if (!c.starts) continue;
        EXPECT_EQ(received, c.pending);
        EXPECT_EQ(gained.tiersGained, c.tierAfter - c.tier);
        EXPECT_EQ(f.S().TokensToReceive, 0);
        EXPECT_EQ(f.StoredInt(f.Base() + "TokensToReceive"), 0);
        EXPECT_EQ(f.StoredInt(f.Base() + "Tier"), c.tierAfter);
        EXPECT_EQ(f.StoredInt(f.Base() + "Tokens"), c.tokensAfter);
    }
}

// Two matches saved before any intake must add up: one call receives 20 tokens, too few for a
// tier, so they stay as tokens.
TEST(SeasonIntakeTest, TwoWonMatchesAreTakenInByOneIntake) {
    SeasonFixture f;
    // Fixes the season id, which the literal "Season/1/" path below relies on.
    f.profile->GameUtils()->SetIntValues(GameUtilsInt::CurrentSeason, 1);
    records_testing::SaveWonMatch(*f.profile);
    records_testing::SaveWonMatch(*f.profile);
    f.Drain();
    SeasonRules::Intake gained;
    int received = 0;
    ASSERT_TRUE(SeasonActions::ReceiveTokens(*f.service, gained, received));
    f.Drain();
    EXPECT_EQ(received, 20);
    EXPECT_EQ(f.S().Tokens, 20);
    EXPECT_EQ(f.StoredInt("Season/1/TokensToReceive"), 0);
    EXPECT_FALSE(SeasonActions::ReceiveTokens(*f.service, gained, received));
}

// The new season starts at tier 0 without the pass but keeps the 90 pending tokens. The old record
// keeps its tier 12 and gives up the pending amount, so the tokens are not held twice.
TEST(SeasonRollOverTest, TheNextSeasonStartsWithTheLastMatchsTokens) {
    SeasonFixture f;
    f.Set(0, 12, 40, true);
    auto& old = f.S();
    // Copied as a number, so the old record can still be looked up after the current season
    // changes.
    const int oldId = old.SeasonID;
    old.TokensToReceive = 90;
    const auto now = f.profile->writer().NowTicks();
    old.SeasonEndTime = now + RecordWriter::kTicksPerSecond;
    EXPECT_FALSE(SeasonActions::RollOver(*f.service, now));  // a second left
    // An end equal to now is the first moment that counts as ended.
    old.SeasonEndTime = now;
    ASSERT_TRUE(SeasonActions::RollOver(*f.service, now));
    // A repeated call finds the new season running and never skips one.
    EXPECT_FALSE(SeasonActions::RollOver(*f.service, now));
    f.Drain();
    // The lookup now gives the next season, since CurrentSeason has moved on.
    auto& fresh = f.S();
    EXPECT_EQ(fresh.SeasonID, oldId + 1);
    EXPECT_EQ(fresh.Tier, 0);
    EXPECT_FALSE(fresh.Premium);
    EXPECT_EQ(fresh.TokensToReceive, 90);
    EXPECT_EQ(f.profile->GetSeason(oldId).TokensToReceive, 0);
    EXPECT_EQ(f.profile->GetSeason(oldId).Tier, 12);
    EXPECT_EQ(f.season->seasonId, oldId + 1);
    EXPECT_EQ(f.StoredInt("Season/" + std::to_string(oldId + 1) + "/TokensToReceive"), 90);
    // Checked against 29 days, not 30, to allow for the clock moving on since the roll-over.
    EXPECT_GT(SeasonActions::SecondsLeft(*f.service, f.profile->writer().NowTicks()), 29 * 86400.0);
    // The new-season panel shows once.
    EXPECT_TRUE(SeasonActions::TakeNewSeasonFlag(*f.profile));
    EXPECT_FALSE(SeasonActions::TakeNewSeasonFlag(*f.profile));
}

// RollOver is tried first, while the end is still damaged, and must refuse. SecondsLeft then
// repairs it, and since it uses the same `now`, the answer is exactly 30 days, or 2,592,000
// seconds.
TEST(SeasonRollOverTest, ADamagedEndTimeStartsThirtyDaysAndNeverRollsOver) {
    for (std::int64_t end : {std::int64_t(0), std::int64_t(-5)}) {
        SCOPED_TRACE(end);
        SeasonFixture f;
        f.S().SeasonEndTime = end;
        const auto now = f.profile->writer().NowTicks();
        EXPECT_FALSE(SeasonActions::RollOver(*f.service, now));
        EXPECT_DOUBLE_EQ(SeasonActions::SecondsLeft(*f.service, now), 30 * 86400.0);
        f.Drain();
        const auto stored = f.Stored(f.Base() + "SeasonEndTime");
        ASSERT_TRUE(stored.is_number_integer());
        EXPECT_EQ(stored.get<std::int64_t>(), now + 30 * RecordWriter::kTicksPerDay);
    }
}

}  // namespace
