/*
 * Runs tier collects against a started reward service and checks what the player ends up with. A
 * test sets the points and the last collected tier, calls Collect, then drains the service so that
 * the pending save finishes before it reads results. Those are read from the live profile, from
 * the stored values and from the service's lists of boxes and rewards.
 */
#include "progression/trophyroad/TrophyRoadCollect.h"

#include <gtest/gtest.h>

#include "playerdata/records/User.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using rewards_testing::RewardsFixture;

struct Road : RewardsFixture {
    Road() { Start(); }
    // The trophy state as a load would give it.
    void Set(int points, int rewardTier) {
        auto& road = profile->User()->TrophyRoadData;
        // Both totals get the same value, so a case depends on one number of points only.
        road.Points = road.BestPoints = points;
        road.RewardTier = rewardTier;
    }
    int Tier() { return profile->User()->TrophyRoadData.RewardTier; }
    int Coins() { return profile->Currencies()->Coins; }
    int StoredTier() {
        auto v = Stored("User/TrophyRoadData/RewardTier");
        // A missing or non-integer value reads -1, which no real tier equals, so an unsaved mark
        // fails the comparison.
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    bool Collect(int tier, int param = 0, CollectHandler condition = CollectHandler::COLLECT) {
        return TrophyRoadCollect::Collect(*service, tier, param, condition);
    }
};

// Tier 2 pays 25 coins at 10 points, tier 3 a box at 20.
TEST(TrophyRoadCollectTest, OnlyTheNextReachedTierCollects) {
    // The refused rows miss by one condition at a time: 9 points is one short of tier 2's 10, tier
    // 3 skips tier 2, and 97 lies past the last tier, 96, although it is next in turn.
    struct Case {
        const char* name;
        int points, rewardTier, tier;
        bool collects;
    } cases[] = {
        {"the next tier", 500, 1, 2, true},
        {"a tier already collected", 500, 1, 1, false},
        {"a tier out of order", 500, 1, 3, false},
        {"the next tier not reached", 9, 1, 2, false},
        {"no tier past the road", 15500, 96, 97, false},
        {"the start cell", 500, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the coins and marks of one from reaching the next.
        Road f;
        f.Set(c.points, c.rewardTier);
        const int coins = f.Coins();
        EXPECT_EQ(f.Collect(c.tier), c.collects);
        f.Drain();
        EXPECT_EQ(f.Tier(), c.collects ? c.tier : c.rewardTier);
        // The one row that collects asks for tier 2, hence the fixed 25; a refused row must leave
        // the coins untouched.
        EXPECT_EQ(f.Coins() - coins, c.collects ? 25 : 0);
    }
}

TEST(TrophyRoadCollectTest, TheTierMarkAndItsRewardAreStoredTogetherOnce) {
    Road f;
    f.Set(500, 1);
    const int coins = f.Coins();
    EXPECT_TRUE(f.Collect(2));
    // A double tap before and after the commit.
    EXPECT_FALSE(f.Collect(2));
    f.Drain();
    EXPECT_FALSE(f.Collect(2));
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 25);
    EXPECT_EQ(f.StoredTier(), 2);
    // The stored coins are compared as well as the stored tier, since the live profile alone would
    // not show that both were saved.
    EXPECT_EQ(f.Stored("Currencies/Coins").get<int>(), coins + 25);
    // The next one in turn: a box, kept pending with the mark.
    EXPECT_TRUE(f.Collect(3));
    f.Drain();
    EXPECT_EQ(f.StoredTier(), 3);
    ASSERT_EQ(f.service->listBox().size(), 1u);
    EXPECT_EQ(f.service->listBox()[0].itemName, Itens::boxNormal);
}

// Tier 9 is a drink of 5 points at 200.
TEST(TrophyRoadCollectTest, ADrinkGoesToAnEligibleCharacterOrIsConsumed) {
    struct Case {
        const char* name;
        int level;
        CollectHandler condition;
        bool applied;
    } cases[] = {
        {"chosen and below the top", 1, CollectHandler::COLLECT, true},
        {"at the last level taking points", 34, CollectHandler::COLLECT, true},
        {"at the top level", 35, CollectHandler::COLLECT, false},
        {"nobody can take it", 1, CollectHandler::SEND_TO_MAILBOX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Road f;
        // With tier 8 collected, tier 9 is next, and 500 points are well over its 200.
        f.Set(500, 8);
        auto& character = f.profile->GetTruqueiro(RadivuririEnum::player110);
        character.Level = c.level;
        // Starting from zero experience lets any gain show below.
        character.Experience = 0;
        // Character 110 is the only possible receiver in this fixture, so the list holds one entry
        // up to level 34 and none at 35.
        EXPECT_EQ(TrophyRoadCollect::DrinkReceivers(*f.profile).size(), c.level <= 34 ? 1u : 0u);
        EXPECT_TRUE(f.Collect(9, 110, c.condition));
        f.Drain();
        // The tier is marked in all four cases, even when the drink reaches nobody.
        EXPECT_EQ(f.Tier(), 9);
        // A drink can show as a higher level or as leftover experience, so either one counts as a
        // gain.
        const bool gained = character.Level > c.level || character.Experience > 0;
        EXPECT_EQ(gained, c.applied);
        ASSERT_EQ(f.service->listRewards().size(), 1u);
        EXPECT_EQ(f.service->listRewards()[0].itemName,
                  c.applied ? Itens::smartPoints : Itens::smartPointsDrink);
    }
}

TEST(TrophyRoadCollectTest, ADrinkForACharacterNotOwnedIsConsumed) {
    Road f;
    f.Set(500, 8);
    // Character 120 is not owned in the fixture, which is the condition the rest of the test
    // relies on.
    EXPECT_FALSE(TrophyRoadCollect::CanTakeDrink(*f.profile, RadivuririEnum::player120));
    EXPECT_TRUE(f.Collect(9, 120, CollectHandler::COLLECT));
    f.Drain();
    // The drink must not unlock the character it was aimed at.
    EXPECT_FALSE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));
    ASSERT_EQ(f.service->listRewards().size(), 1u);
    EXPECT_EQ(f.service->listRewards()[0].itemName, Itens::smartPointsDrink);
}

// Tier 5 is a deck box: its aux is the service's one rule for deck boxes.
TEST(TrophyRoadCollectTest, ADeckBoxCarriesTheServicesAux) {
    Road f;
    f.Set(500, 4);
    // Taken from the same function GrantRow uses, so the test holds whichever aux the service
    // gives.
    const int aux = f.service->BoxDeckAux();
    EXPECT_TRUE(f.Collect(5));
    f.Drain();
    EXPECT_EQ(f.Tier(), 5);
    // A deck box with aux 1 is dropped, one with aux 0 waits to be opened.
    EXPECT_EQ(f.service->listBox().size(), aux == 0 ? 1u : 0u);
}

}  // namespace
