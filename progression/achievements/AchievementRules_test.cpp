/*
 * Checks the achievement rules in two ways. The reward table, the cells and the list filter are
 * pure functions, so tables of inputs and expected results cover them. The alarm and the claims
 * need a player: a test sets an entry's counters in memory, claims through the reward service,
 * drains the pending work, and compares the profile with what was stored.
 */
#include "progression/achievements/AchievementRules.h"

#include <gtest/gtest.h>

#include "playerdata/records/User.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using namespace AchievementRules;
using A = AchievementsEnum;
using rewards_testing::RewardsFixture;

// The rows sit on the edges of each rule: claims 0, 1, 2 and beyond for the three-step rewards,
// and 6, 7, 8 and 9 for the ladders, where the paid, empty and last pictures meet. Uncounted
// achievements and a value outside the enum must pay nothing.
TEST(AchievementRulesTest, RewardTable) {
    struct Case {
        A achievement;
        int claims;
        Reward reward;
    } cases[] = {
        {A::None, 0, {}},
        {A::PerfectGame, 5, {Itens::boxGreat, 0, 1}},
        {A::PerfectGameTwice, 0, {Itens::boxMega, 0, 1}},
        {A::ManilhasEveryTurn, 2, {Itens::boxNormal, 0, 1}},
        {A::TwoManilhas, 0, {Itens::coins, 0, 100}},
        {A::PlayGames, 0, {Itens::boxNormal, 0, 1}},
        {A::PlayGames, 1, {Itens::boxGreat, 0, 1}},
        {A::PlayGames, 2, {Itens::boxMega, 0, 1}},
        {A::TotalTokens, 9, {Itens::boxMega, 0, 1}},
        {A::SendLike, 1, {Itens::coins, 0, 200}},
        {A::FriendlyMatch, 4, {Itens::coins, 0, 300}},
        {A::PlayGameEveryDay, 3, {Itens::beans, 0, 100}},
        {A::CompleteMissions, 0, {Itens::doubleSeasonPoints, 0, 100}},
        {A::CompleteMissions, 2, {Itens::doubleSeasonPoints, 0, 300}},
        {A::VersusBot, 1, {Itens::avatarImage, 100, 1}},
        {A::CurrentWinStreak, 0, {}},
        {A::TotalLosses, 0, {}},
        {A::PaulistaDirtyPlays, 0, {Itens::boxDeck, 0, 1}},
        {A::PlayerLevel, 0, {Itens::avatarImage, 3, 1}},
        {A::PlayerLevel, 6, {Itens::avatarImage, 9, 1}},
        {A::PlayerLevel, 7, {}},
        {A::PlayerLevel, 8, {Itens::avatarImage, 10, 1}},
        {A::PlayerLevel, 9, {}},
        {A::PlayerLevel, -1, {}},
        {A::PlayerTrophies, 0, {Itens::avatarImage, 11, 1}},
        {A::PlayerTrophies, 6, {Itens::avatarImage, 17, 1}},
        {A::PlayerTrophies, 7, {}},
        {A::PlayerTrophies, 8, {Itens::avatarImage, 18, 1}},
        {A::PlayerTrophies, 20, {}},
        {static_cast<A>(99), 0, {}},
    };
    for (const auto& c : cases) {
        // The label is built for the out-of-enum value 99 too, so EnumKey has to accept it.
        SCOPED_TRACE(EnumKey(c.achievement) + " claim " + std::to_string(c.claims));
        EXPECT_EQ(GetAchievementRewardData(c.achievement, c.claims), c.reward);
    }
}

TEST(AchievementRulesTest, CellStates) {
    const AchievementStruct def{A::PlayGames,  "Jogador",       "Jogue {0} partidas",
                                {10, 50, 100}, {"a", "b", "c"}, true};
    struct Case {
        const char* name;
        int total, tier, collected;
        CellState state;
        std::string text;
        // The slider has real numbers only in the progress state; the collect and complete rows
        // expect the default 1 and 1.
        int value, max;
        bool balloon, coloured;
        std::string picture;
    } cases[] = {
        {"nothing reached", 3, 0, 0, CellState::progress, "3/10", 3, 10, true, false, "a"},
        {"a tier to claim", 12, 1, 0, CellState::collect, "COLETAR", 1, 1, true, true, "b"},
        {"claimed, the next threshold", 12, 1, 1, CellState::progress, "12/50", 12, 50, true, true, "b"},
        {"two tiers to claim", 60, 2, 0, CellState::collect, "COLETAR", 1, 1, true, true, "c"},
        {"everything claimed", 120, 3, 3, CellState::complete, "COMPLETO", 1, 1, false, true, "c"},
        {"claimed above reached: nothing to claim", 12, 1, 5, CellState::progress, "12/50", 12, 50, true,
         true, "b"},
        {"negative tiers read as none", 0, -4, -2, CellState::progress, "0/10", 0, 10, true, false, "a"},
        {"a tier beyond the thresholds", 999, 7, 7, CellState::complete, "COMPLETO", 1, 1, false, true, "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters follow the order total reached, tiers reached, tiers claimed. Swapping the
        // last two would turn a tier to claim into a damaged entry.
        const Cell cell = GetCell({A::PlayGames, c.total, c.tier, c.collected}, def);
        EXPECT_EQ(cell.state, c.state);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.value, c.value);
        EXPECT_EQ(cell.max, c.max);
        EXPECT_EQ(cell.balloon, c.balloon);
        EXPECT_EQ(cell.coloured, c.coloured);
        // Needs no column of its own, as it must be true in the collect state and false in the
        // other two.
        EXPECT_EQ(cell.canCollect, c.state == CellState::collect);
        EXPECT_EQ(cell.picture, c.picture);
    }
    // Amounts show above 1 only; a catalogue without pictures shows none.
    AchievementStruct bare = def;
    bare.Image.clear();
    // The first SendLike claim pays 100 coins, so its amount shows; the first PlayGames claim pays
    // a single box, so its amount does not.
    EXPECT_TRUE(GetCell({A::SendLike, 0, 0, 0}, bare).showAmount);
    EXPECT_FALSE(GetCell({A::PlayGames, 0, 0, 0}, bare).showAmount);
    EXPECT_EQ(GetCell({A::PlayGames, 0, 0, 0}, bare).picture, "");
}

TEST(AchievementRulesTest, ListedCells) {
    AchievementStruct on{A::PlayGames, "", "", {1}, {}, true};
    AchievementStruct off = on;
    off.Available = false;
    // These stay hidden even with a record marked as available; for TotalTokens the same flag
    // decides. The achievement passed as argument counts, not the one inside the record, which is
    // PlayGames throughout.
    for (A hidden : {A::None, A::CurrentWinStreak, A::HighestWinStreak, A::TotalRuns, A::TotalLosses}) {
        SCOPED_TRACE(EnumKey(hidden));
        EXPECT_FALSE(Listed(hidden, on));
    }
    EXPECT_TRUE(Listed(A::TotalTokens, on));
    EXPECT_FALSE(Listed(A::TotalTokens, off));
}

struct Claims : RewardsFixture {
    Claims() { Start(); }
    AchievementsData& Entry(A a) { return profile->User()->GetAchievement(a); }
    // Sets the counters through a reference into the profile and stores nothing, so a
    // CollectedTier found in the database later was written by a claim.
    void Reach(A a, int tier, int collected) {
        auto& e = Entry(a);
        e.CurrentlyTier = tier;
        e.CollectedTier = collected;
    }
    int Coins() { return profile->Currencies()->Coins; }
    int StoredCollected(A a) {
        auto v = Stored("User/AchievementsData/" + EnumKey(a) + "/CollectedTier");
        // An absent or non-integer value gives -1, which no test expects, so a claim that was not
        // saved cannot pass for a count of 0.
        return v.is_number_integer() ? v.get<int>() : -1;
    }
};

TEST(AchievementRulesTest, TheAlarmCountsListedAchievementsLeftToClaim) {
    Claims f;
    f.Reach(A::PlayGames, 2, 0);  // two tiers: one achievement
    f.Reach(A::SendLike, 1, 0);
    f.Reach(A::FriendlyMatch, 1, 1);  // claimed
    f.Reach(A::TotalRuns, 3, 0);      // never listed
    f.Reach(A::TotalLosses, 1, 0);
    f.Reach(A::PerfectGame, 1, 4);  // damaged: claimed above reached
    // PlayGames and SendLike make the 2. FriendlyMatch is fully claimed, the two Total entries are
    // not listed, and PerfectGame has more claimed than reached.
    EXPECT_EQ(CountAlarm(*f.profile->User(), f.definitions), 2);
}

TEST(AchievementRulesTest, TwoReachedTiersTakeTwoClaimsEachPayingItsRow) {
    Claims f;
    f.Reach(A::SendLike, 2, 0);
    const int coins = f.Coins();
    EXPECT_EQ(Claim(*f.service, A::SendLike), ClaimResult::claimed);
    // Lets the first claim be saved; a second one made before that is refused.
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 100);
    EXPECT_EQ(Claim(*f.service, A::SendLike), ClaimResult::claimed);
    f.Drain();
    // The first claim paid 100 and the second 200, the next amount in the row, which makes 300
    // since the start.
    EXPECT_EQ(f.Coins() - coins, 300);
    EXPECT_EQ(f.StoredCollected(A::SendLike), 2);
    EXPECT_EQ(Claim(*f.service, A::SendLike), ClaimResult::refused);
    // Drained again after the refusal, so a payment that arrived late would still show in the
    // coins.
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 300);
}

TEST(AchievementRulesTest, ADoubleTapClaimsOnce) {
    Claims f;
    // Three tiers are reached, so after the first claim two are still open: the second call is
    // refused because a claim is being saved, not because nothing is left.
    f.Reach(A::TwoManilhas, 3, 0);
    const int coins = f.Coins();
    EXPECT_EQ(Claim(*f.service, A::TwoManilhas), ClaimResult::claimed);
    // The second tap comes before the first claim is saved.
    EXPECT_EQ(Claim(*f.service, A::TwoManilhas), ClaimResult::refused);
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 100);
    EXPECT_EQ(f.Entry(A::TwoManilhas).CollectedTier, 1);
    EXPECT_EQ(f.StoredCollected(A::TwoManilhas), 1);
}

TEST(AchievementRulesTest, AvatarLadderClaims) {
    struct Case {
        const char* name;
        A achievement;
        int claimed;
        ClaimResult result;
        int avatar;  // owned after the claim, 0 for none
    } cases[] = {
        {"level, claim 0", A::PlayerLevel, 0, ClaimResult::claimed, 3},
        {"level, claim 7 pays none but counts", A::PlayerLevel, 7, ClaimResult::claimedNothing, 0},
        {"level, claim 8", A::PlayerLevel, 8, ClaimResult::claimed, 10},
        {"trophies, claim 8", A::PlayerTrophies, 8, ClaimResult::claimed, 18},
        {"trophies, claim 9 pays none", A::PlayerTrophies, 9, ClaimResult::claimedNothing, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each case, so avatars and rewards of an earlier row cannot satisfy a
        // later one.
        Claims f;
        // Leaves exactly one tier to claim, with the claimed count on the ladder step under test.
        f.Reach(c.achievement, c.claimed + 1, c.claimed);
        EXPECT_EQ(Claim(*f.service, c.achievement), c.result);
        f.Drain();
        // The count goes up by one even where the step pays nothing, which is what lets the player
        // move on from claim 7 to claim 8.
        EXPECT_EQ(f.StoredCollected(c.achievement), c.claimed + 1);
        if (c.avatar) {
            EXPECT_TRUE(f.profile->GetAvatarAvailable(c.avatar));
        }
        // The reward list fills only when an avatar was paid; after claimedNothing it stays empty.
        EXPECT_EQ(f.service->listRewards().empty(), c.avatar == 0);
    }
}

TEST(AchievementRulesTest, ABoxClaimIsPendingWithTheClaim) {
    Claims f;
    f.Reach(A::PerfectGame, 1, 0);
    // Counted first and compared as a difference, so the test does not depend on the player
    // starting without boxes.
    const auto before = f.service->listBox().size();
    EXPECT_EQ(Claim(*f.service, A::PerfectGame), ClaimResult::claimed);
    f.Drain();
    ASSERT_EQ(f.service->listBox().size(), before + 1);
    // The claim adds the box unopened to the end of the list, and the same drain saves the claimed
    // count.
    EXPECT_EQ(f.service->listBox().back().itemName, Itens::boxGreat);
    EXPECT_EQ(f.StoredCollected(A::PerfectGame), 1);
}

}  // namespace
