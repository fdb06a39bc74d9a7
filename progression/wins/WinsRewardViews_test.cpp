/*
 * Drives the wins button and its panel as a player would, over a real profile record and a clock
 * the test moves. Menu writes a known window into the record, builds both views and runs a frame.
 * The tests then invoke the click events, drain the pending work and compare coins, the record and
 * the rewards panel's openings.
 */
#include "progression/wins/WinsRewardViews.h"

#include <gtest/gtest.h>

#include "framework/hub/IOnlineTime.h"
#include "framework/monetisation/RewardID.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/WonsGameRewards.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
namespace ui = platform::ui;

TEST(WinsRewardViewsTest, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    // Every row of both tables is laid out under a bare canvas; a throw from any of them fails the
    // test.
    for (auto rows : {WonsGameRewardView::ButtonRows(), WonsGameRewardView::PanelRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
}

// Time as raw ticks from 0, so a window's end can be written directly as a number of ticks.
struct Clock : IOnlineTime {
    std::int64_t ticks = 0;
    DateTime GetTime() const override { return DateTime(ticks); }
};

// Outlives the hub that reads it.
struct ClockHolder {
    Clock clock;
};

// ClockHolder comes first among the bases, so the clock is built before MenuFixture and destroyed
// after it.
struct Menu : ClockHolder, MenuFixture {
    // A window of row 6 (25 coins for 3 wins) with `wins` counted; the records' clock reads 0.
    explicit Menu(int wins, bool collected = false) {
        VNTools::Register<IOnlineTime>(&clock);
        auto& r = *profile->WonsGameRewards();
        r.WonRewardIndex = 6;
        r.TotalCollected = wins;
        // The field holds the window's end, not a span. With the clock at 0 that leaves the full
        // six hours, so the first check keeps row 6.
        r.TimeLeft = WinsRules::kWindowTicks;
        r.Collected = collected;
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        button = WonsGameRewardView::Build(world(), *canvas);
        backend.world.RunFrames(1);
    }
    WonsGameRewardView& Panel() { return *button->panel.Get(); }
    int Coins() { return profile->Currencies()->Coins; }
    GameObject* canvas = nullptr;
    GameWinsRewardsButton* button = nullptr;
};

TEST(WinsRewardViewsTest, TheButtonShowsTheWindowAndAnEndedOneStartsAgain) {
    Menu f(2);
    EXPECT_EQ(f.button->winsText.Get()->text(), "2/3");
    // Only the prefix is compared, as the time behind it depends on the frames already run.
    EXPECT_EQ(f.button->timeText.Get()->text().rfind("Reseta em: ", 0), 0u);
    EXPECT_EQ(f.button->button.Get()->gameObject().GetComponent<ui::Image>()->color, f.button->sprButtons[0]);
    // The window runs out on the stepped clock: a new one starts with the count back at 0.
    f.clock.ticks = WinsRules::kWindowTicks - WinsRules::kTicksPerSecond / 2;
    // The clock stands half a second before the end, under the one second a window needs to go on.
    // Half a second on the countdown makes Update check within the next second of frames.
    f.button->timerLeft = 0.5;
    f.backend.world.RunFor(1);
    EXPECT_EQ(f.profile->WonsGameRewards()->TimeLeft, f.clock.ticks + WinsRules::kWindowTicks);
    EXPECT_EQ(f.profile->WonsGameRewards()->TotalCollected, 0);
    // Two seconds of slack for frames that count down after the new window starts: at least 21598
    // of 21600.
    EXPECT_GE(f.button->timerLeft, 6 * 3600 - 2);
}

TEST(WinsRewardViewsTest, CollectingAReadyWindowOpensTheFreePanelOnce) {
    Menu f(3);
    EXPECT_EQ(f.button->button.Get()->gameObject().GetComponent<ui::Image>()->color, f.button->sprButtons[1]);
    const int coins = f.Coins();
    f.button->button.Get()->onClick.Invoke();
    ASSERT_TRUE(f.Panel().shown());
    f.Panel().collectButton.Get()->onClick.Invoke();
    // The second tap finds state 2 and is denied, hence 25 coins and a single opening.
    f.Panel().collectButton.Get()->onClick.Invoke();
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 25);
    ASSERT_EQ(f.panel.opened.size(), 1u);
    EXPECT_EQ(f.panel.opened[0].title, "Recompensas");
    EXPECT_TRUE(f.panel.opened[0].isFree);
    EXPECT_EQ(f.button->winsText.Get()->text(), "COMPLETO");
}

TEST(WinsRewardViewsTest, ANotReadyWindowCollectsNothing) {
    Menu f(1);
    const int coins = f.Coins();
    f.button->button.Get()->onClick.Invoke();
    // With 1 win of 3 the press ends in Deny before the rules are asked.
    f.Panel().collectButton.Get()->onClick.Invoke();
    f.Drain();
    EXPECT_EQ(f.Coins(), coins);
    EXPECT_TRUE(f.panel.opened.empty());
    EXPECT_FALSE(f.profile->WonsGameRewards()->Collected);
}

TEST(WinsRewardViewsTest, TheVideoDoublesOncePerPanel) {
    Menu f(3);
    const int coins = f.Coins();
    ASSERT_TRUE(f.VideoReady());
    f.button->button.Get()->onClick.Invoke();
    f.Panel().videoButton.Get()->onClick.Invoke();
    EXPECT_FALSE(f.Panel().shown()) << "the panel closes for the video";
    // The completion arrives some frames later, while the panel is hidden, and collects without
    // another tap.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return !f.panel.opened.empty(); }, 10));
    f.Drain();
    // Row 6 pays 25 coins, and the bonus for coins is the same 25 again.
    EXPECT_EQ(f.Coins() - coins, 50);
    EXPECT_TRUE(f.profile->WonsGameRewards()->Collected);
    // Another completion of the same id pays nothing.
    f.Panel().OnRewardComplete(static_cast<std::int32_t>(RewardID::WonItens));
    f.Drain();
    EXPECT_EQ(f.Coins() - coins, 50);
    EXPECT_EQ(f.panel.opened.size(), 1u);
}

}  // namespace
