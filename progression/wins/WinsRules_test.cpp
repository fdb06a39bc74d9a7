/*
 * Checks the wins rules first on bare records, then through a real reward service. The table, the
 * window check, the states and the texts need only a record and a fixed time. The collect tests
 * use Wins, which starts the rewards fixture, writes a window into the profile and lets them
 * compare coins, boxes and stored values after Drain.
 */
#include "progression/wins/WinsRules.h"

#include <gtest/gtest.h>

#include <set>

#include "playerdata/records/WonsGameRewards.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using namespace WinsRules;
using rewards_testing::RewardsFixture;

TEST(WinsRulesTest, RewardTable) {
    // Written out again rather than read from the rules, so an accidental edit to a row or to the
    // order fails here.
    const WonsRewards expected[kRows] = {
        {Itens::boxDeck, 1, 6},
        {Itens::boxNormal, 1, 4},
        {Itens::boxGreat, 1, 8},
        {Itens::boxMega, 1, 12},
        {Itens::beans, 1, 5},
        {Itens::beans, 2, 10},
        {Itens::coins, 25, 3},
        {Itens::coins, 50, 4},
        {Itens::coins, 75, 5},
        {Itens::doubleSeasonPoints, 30, 4},
        {Itens::doubleSeasonPoints, 50, 6},
    };
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetWonReward(i), expected[i]);
    }
    // One below, one past the last row and one far off all give the empty reward.
    for (int outside : {-1, 11, 1000}) EXPECT_EQ(GetWonReward(outside), WonsRewards{});
}

TEST(WinsRulesTest, SecondReward) {
    for (Itens box : {Itens::boxNormal, Itens::boxGreat, Itens::boxMega, Itens::boxDeck}) {
        const WonsRewards second = SecondReward({box, 1, 4});
        EXPECT_EQ(second.item, Itens::coins);
        EXPECT_EQ(second.amount, 50);
    }
    // Anything but a box comes back unchanged, wins needed included.
    EXPECT_EQ(SecondReward({Itens::coins, 25, 3}), (WonsRewards{Itens::coins, 25, 3}));
    EXPECT_EQ(SecondReward({Itens::beans, 2, 10}), (WonsRewards{Itens::beans, 2, 10}));
}

// Far from both ends of the tick range, so windows can lie before and after it without overflow.
constexpr std::int64_t kNow = 1'000'000 * kTicksPerSecond;

TEST(WinsRulesTest, WindowCheck) {
    struct Case {
        const char* name;
        int index;
        std::int64_t timeLeft;
        bool redrawn;
    } cases[] = {
        {"an hour left stays", 3, kNow + 3600 * kTicksPerSecond, false},
        {"exactly one second stays", 3, kNow + kTicksPerSecond, false},
        {"under a second redraws", 3, kNow + kTicksPerSecond - 1, true},
        {"ended while closed redraws", 3, kNow - 5 * kTicksPerSecond, true},
        {"a never-set window redraws", 0, 0, true},
        {"a row outside the table redraws", 42, kNow + 3600 * kTicksPerSecond, true},
        {"a negative row redraws", -3, kNow + 3600 * kTicksPerSecond, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with 2 wins, 7 collects and the collected mark set, so a redraw has something to
        // clear and something to keep.
        WonsGameRewards record(c.index, 2, 7, c.timeLeft, true);
        int tries = 0;
        // No case starts on row 9, so finding it in the record proves a draw took place.
        const WindowCheck check = CheckTime(
            record, kNow, [] { return 9; }, tries);
        EXPECT_TRUE(check.visible);
        // Zero even after a redraw: the pass that accepts the new window resets the count.
        EXPECT_EQ(tries, 0);
        if (c.redrawn) {
            EXPECT_EQ(record.WonRewardIndex, 9);
            EXPECT_EQ(record.TimeLeft, kNow + kWindowTicks);
            EXPECT_EQ(record.TotalCollected, 0);
            EXPECT_FALSE(record.Collected);
            EXPECT_DOUBLE_EQ(check.secondsLeft, 6 * 3600);
        } else {
            EXPECT_EQ(record.WonRewardIndex, c.index);
            EXPECT_EQ(record.TotalCollected, 2);
        }
        // The count of collects outlives the window, redrawn or not.
        EXPECT_EQ(record.TimesCollected, 7);
    }
}

TEST(WinsRulesTest, AClockThatNeverLetsAWindowStartHidesTheButton) {
    // At the end of the clock's range every new window is already over.
    WonsGameRewards record;
    int tries = 0;
    const std::int64_t end = INT64_MAX;
    // Adding six hours here would overflow, so the end is held at INT64_MAX, the same as `now`.
    // That leaves 0 seconds after each draw, until `tries` reaches 11 and the check gives up.
    const WindowCheck check = CheckTime(
        record, end, [] { return 1; }, tries);
    EXPECT_FALSE(check.visible);
    EXPECT_GT(tries, kMaxTries);
}

TEST(WinsRulesTest, EveryRowCanBeDrawnFromTheRewardsStream) {
    // A fixed seed makes the sequence, and so the result, the same on each run.
    platform::engine::Random random(7);
    auto stream = random.Derive(RewardService::kRewardStream);
    std::set<int> seen;
    WonsGameRewards record;
    for (int i = 0; i < 400 && seen.size() < kRows; ++i) {
        int tries = 0;
        // An end of 0 lies long before kNow, so each round draws exactly one row. The loop stops
        // once all eleven were seen, or after 400 rounds.
        record.TimeLeft = 0;
        CheckTime(
            record, kNow, [&] { return DrawRow(stream); }, tries);
        seen.insert(record.WonRewardIndex);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kRows));
}

TEST(WinsRulesTest, PanelStateButtonSpriteAndTexts) {
    struct Case {
        const char* name;
        int index, wins;
        bool collected;
        int state;
        std::string winsText;
    } cases[] = {
        {"not yet", 6, 2, false, 0, "2/3"},
        {"reached", 6, 3, false, 1, "3/3"},
        {"beyond", 1, 9, false, 1, "9/4"},
        {"collected", 6, 3, true, 2, "COMPLETO"},
        {"collected before reaching", 3, 0, true, 2, "COMPLETO"},
        {"a damaged row is never ready", 77, 50, false, 0, "50/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged row 77 needs 0 wins, so its 50 would count as ready if the state did not
        // check the row first. Nine wins of four stay ready, and the text shows the count
        // uncapped.
        WonsGameRewards record(c.index, c.wins, 0, kNow, c.collected);
        EXPECT_EQ(PanelState(record), c.state);
        EXPECT_EQ(ButtonReady(record), c.state == 1);
        EXPECT_EQ(WinsText(record), c.winsText);
    }
    EXPECT_EQ(TimeText(0), "...");
    EXPECT_EQ(TimeText(-3), "...");
    // Only the prefix is pinned here; the format of the time itself belongs to TimersController.
    EXPECT_EQ(TimeText(65).rfind("Reseta em: ", 0), 0u);
}

// A started rewards fixture whose current window a test can overwrite.
struct Wins : RewardsFixture {
    Wins() { Start(); }
    WonsGameRewards& Record() { return *profile->WonsGameRewards(); }
    void Set(int index, int wins) {
        Record().WonRewardIndex = index;
        Record().TotalCollected = wins;
        // Collect never asks the clock; it only compares this end with the captured one, so any
        // fixed value will do.
        Record().TimeLeft = kNow;
        Record().Collected = false;
    }
    int Coins() { return profile->Currencies()->Coins; }
    // Reads the stored value, not the record in memory. A missing or non-boolean value counts as
    // not collected.
    bool StoredCollected() {
        auto v = Stored("WonsGameRewards/Collected");
        return v.is_boolean() && v.get<bool>();
    }
};

TEST(WinsRulesTest, CollectPaysTheRowAndTheVideoDoubles) {
    struct Case {
        const char* name;
        int index;
        bool video;
        int coins;
        size_t boxes;
    } cases[] = {
        {"coins", 6, false, 25, 0},
        {"coins after the video", 6, true, 50, 0},
        {"a box", 1, false, 0, 1},
        {"a box after the video adds 50 coins", 1, true, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh profile for each case, so no collected mark carries over.
        Wins f;
        ASSERT_NE(f.profile->WonsGameRewards(), nullptr);
        // Twelve wins are enough for both rows used, which need 3 and 4.
        f.Set(c.index, 12);
        const int coins = f.Coins();
        const int times = f.Record().TimesCollected;
        const auto boxes = f.service->listBox().size();
        auto once = std::make_shared<bool>(false);
        const Window window = Window::Capture(f.Record());
        EXPECT_EQ(Collect(*f.service, window, c.video, once), CollectResult::collected);
        // A second tap, or the video's completion repeated.
        EXPECT_EQ(Collect(*f.service, window, c.video, once), CollectResult::refused);
        f.Drain();
        // For row 6 the video makes 25 + 25; for the box it adds 50 coins where there were none.
        EXPECT_EQ(f.Coins() - coins, c.coins);
        EXPECT_EQ(f.service->listBox().size(), boxes + c.boxes);
        EXPECT_TRUE(f.StoredCollected());
        // Two calls, yet one more collect: the refused one left the counter alone.
        EXPECT_EQ(f.Record().TimesCollected, times + 1);
    }
}

TEST(WinsRulesTest, OnlyAReadyWindowCollects) {
    Wins f;
    f.Set(6, 2);
    const int coins = f.Coins();
    const int times = f.Record().TimesCollected;
    auto once = std::make_shared<bool>(false);
    // Two wins of three capture as state 0.
    EXPECT_EQ(Collect(*f.service, Window::Capture(f.Record()), false, once), CollectResult::refused);
    f.Set(6, 3);
    f.Record().Collected = true;
    // Enough wins but already collected captures as state 2, and a paid video does not change
    // that.
    EXPECT_EQ(Collect(*f.service, Window::Capture(f.Record()), true, once), CollectResult::refused);
    f.Drain();
    EXPECT_EQ(f.Coins(), coins);
    EXPECT_EQ(f.Record().TimesCollected, times);
}

TEST(WinsRulesTest, AVideoPayingAfterTheWindowChangedPaysTheCapturedReward) {
    Wins f;
    f.Set(6, 3);
    const Window window = Window::Capture(f.Record());
    // The window ends while the video plays.
    f.Record().SetNewReward(8, kNow + kWindowTicks);
    // Settles the pending work first, so the coins noted below are a steady base.
    f.Drain();
    const int coins = f.Coins();
    const int times = f.Record().TimesCollected;
    // One flag for all three calls, as the panel keeps one across its own.
    auto once = std::make_shared<bool>(false);
    // Without a video the replaced window is refused and the flag stays unset, so the next call
    // can still pay.
    EXPECT_EQ(Collect(*f.service, window, false, once), CollectResult::refused);
    EXPECT_EQ(Collect(*f.service, window, true, once), CollectResult::collected);
    // The record cannot refuse this one, since its window is a different one; the flag set by the
    // call before does.
    EXPECT_EQ(Collect(*f.service, window, true, once), CollectResult::refused);
    f.Drain();
    // The captured row 6 with its bonus, 25 + 25. The new row 8 would have given 75 for its reward
    // alone.
    EXPECT_EQ(f.Coins() - coins, 50);
    EXPECT_EQ(f.Record().WonRewardIndex, 8);
    EXPECT_FALSE(f.Record().Collected);
    // A late video spends only its flag, so the new window keeps its row, stays uncollected and
    // adds no collect.
    EXPECT_EQ(f.Record().TimesCollected, times);
}

}  // namespace
