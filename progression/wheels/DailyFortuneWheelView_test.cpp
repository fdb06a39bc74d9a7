#include "progression/wheels/DailyFortuneWheelView.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/MenuFreeRewardButton.h"
#include "progression/wheels/WheelLayouts.h"
#include "progression/wheels/WheelRecords.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/wheels/WheelStreams.h"
#include "progression/wheels/WheelTexts.h"
#include "progression/wheels/testing/WheelTesting.h"

namespace {
using wheel_testing::WheelsFixture;

// Eight slots of coins 10, 20, ... 80, but beans in slot 1.
WheelSlots Slots() {
    WheelSlots slots;
    for (int k = 0; k < 8; ++k)
        slots.daily.push_back({std::to_string(k), k == 1 ? Itens::beans : Itens::coins, 0, 10 * (k + 1)});
    return slots;
}

struct Daily : WheelsFixture {
    Daily() {
        view = &WheelLayouts::BuildDailyWheel(world(), *canvas, Slots());
        view->rewards = service.get();
        spinner = view->fortuneWheelReward.Get();
        // Short spins: the turning's pace is the rules' test; here only its outcome matters.
        spinner->rotationSpeed = 2000;
        view->Show();
        backend.world.RunFrames(1);
    }
    std::string Amount() { return view->_AmountText.Get()->text(); }
    bool Shown(const platform::engine::Ref<platform::ui::Button>& b) {
        return b.Get()->gameObject().activeInHierarchy();
    }
    void Tap(const platform::engine::Ref<platform::ui::Button>& b) { b.Get()->onClick.Invoke(); }
    void FinishSpin() {
        ASSERT_TRUE(backend.world.RunUntil([&] { return !spinner->spinning(); }, 30));
    }
    int Coins() { return profile->Currencies()->Coins; }
    // What a slot of Slots() adds to the coins.
    static int CoinsOf(int slot) { return slot == 1 ? 0 : 10 * (slot + 1); }

    DailyFortuneWheelView* view = nullptr;
    FortuneWheelReward* spinner = nullptr;
};

// The world's seed fixes the wheel's draws: the first spin of seed 12345 stops on slot 4, and the
// slot is the one the rules read from the drawn angle.
TEST(DailyFortuneWheelViewTest, TheSeededStreamFixesTheSlot) {
    Daily d;
    auto stream = d.world().random().Derive(WheelStreams::kRewardStream);
    const int expected = WheelRules::SlotIndex(0, WheelRules::DrawAngle(stream), 8);
    EXPECT_EQ(expected, 4);
    const int coins = d.Coins();
    d.Tap(d.view->_FreeSpinButton);
    EXPECT_EQ(d.view->paidSlot(), expected);
    EXPECT_EQ(d.Coins(), coins + Daily::CoinsOf(expected));
}

// The free spin pays its slot in one commit with its flag before the wheel turns; the panel
// presents the grant when the wheel stops on that slot, and the back key is held meanwhile.
TEST(DailyFortuneWheelViewTest, TheFreeSpinPaysFirstThenTurnsThenPresents) {
    Daily d;
    EXPECT_EQ(d.Amount(), WheelTexts::kFreeSpinAmount);
    EXPECT_TRUE(d.Shown(d.view->_FreeSpinButton));
    const int coins = d.Coins();
    d.Tap(d.view->_FreeSpinButton);
    d.Drain();
    const int slot = d.view->paidSlot();
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(d.spinner->spinning());
    EXPECT_TRUE(d.Blocked());
    EXPECT_EQ(d.Stored("GameUtils/UtilsBool/HaveDailyReward/Value"), false)
        << "stored before the wheel stops";
    EXPECT_EQ(d.Stored("Currencies/Coins"), coins + Daily::CoinsOf(slot));
    EXPECT_TRUE(d.panel.openings.empty());
    EXPECT_FALSE(d.view->insidePanel.Get()->activeSelf());
    d.FinishSpin();
    EXPECT_EQ(WheelRules::SlotIndex(0, d.spinner->rotation(), 8), slot) << "the wheel shows the slot paid";
    ASSERT_EQ(d.panel.openings.size(), 1u);
    EXPECT_EQ(d.panel.openings[0].title, "--");
    EXPECT_EQ(d.panel.openings[0].showCurrencies, slot == 1);
    EXPECT_EQ(d.panel.openings[0].align, HeaderAlign::Center);
    EXPECT_FALSE(d.panel.openings[0].isFree);
    EXPECT_EQ(d.panel.openings[0].entries, 1u);
    EXPECT_FALSE(d.Blocked());
    EXPECT_TRUE(d.view->insidePanel.Get()->activeSelf()) << "back on the choice page";
    EXPECT_EQ(d.Amount(), "4/4");
    EXPECT_EQ(d.Coins(), coins + Daily::CoinsOf(slot));
}

// A double tap, or a tap after the spin, never spins or pays again.
TEST(DailyFortuneWheelViewTest, ADoubleTapSpinsAndPaysOnce) {
    Daily d;
    const int coins = d.Coins();
    d.Tap(d.view->_FreeSpinButton);
    d.Tap(d.view->_FreeSpinButton);
    d.view->FreeSpinButton();
    d.FinishSpin();
    d.view->FreeSpinButton();
    d.Drain();
    EXPECT_EQ(d.panel.openings.size(), 1u);
    EXPECT_EQ(d.Coins(), coins + Daily::CoinsOf(d.view->paidSlot()));
    EXPECT_EQ(d.Stored("Currencies/Coins"), d.Coins());
}

// A video spin is paid by video 8 once, however often the video reports; other ids and reports
// nobody asked for pay nothing.
TEST(DailyFortuneWheelViewTest, ARepeatedVideoCompletionSpinsAndPaysOnce) {
    Daily d;
    d.profile->GameUtils()->SetBoolValue(GameUtilsBool::HaveDailyReward, false);
    d.VideoReady();
    d.view->ReOpenPanel();
    EXPECT_TRUE(d.Shown(d.view->_RewardSpinButton));
    EXPECT_FALSE(d.Shown(d.view->_FreeSpinButton));
    const int coins = d.Coins();
    d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
    EXPECT_EQ(d.view->paidSlot(), -1) << "a video nobody asked for";
    d.Tap(d.view->_RewardSpinButton);
    d.video().CallOnComplete(3);
    EXPECT_EQ(d.view->paidSlot(), -1) << "another screen's video";
    d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
    d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
    d.Drain();
    EXPECT_EQ(WheelRecords::VideoSpins(*d.profile), 3);
    EXPECT_EQ(d.Stored("GameUtils/UtilsInt/WheelReward/Value"), 3);
    d.FinishSpin();
    d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
    d.Drain();
    EXPECT_EQ(d.panel.openings.size(), 1u);
    EXPECT_EQ(d.Coins(), coins + Daily::CoinsOf(d.view->paidSlot()));
    EXPECT_EQ(WheelRecords::VideoSpins(*d.profile), 3);
    EXPECT_EQ(d.Amount(), "3/4");
}

// After the free spin and four video spins: "0/4", no spin button, and the time to the next
// server day counting down to zero, never below.
TEST(DailyFortuneWheelViewTest, AllSpinsUsedShowsZeroAndTheTimeLeft) {
    Daily d;
    d.VideoReady();
    d.Tap(d.view->_FreeSpinButton);
    d.FinishSpin();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(d.backend.world.RunUntil([&] { return d.video().Available(); }, 10));
        d.view->OnRewardedLoaded();
        ASSERT_TRUE(d.Shown(d.view->_RewardSpinButton));
        d.Tap(d.view->_RewardSpinButton);
        d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
        d.FinishSpin();
    }
    d.Drain();
    EXPECT_EQ(d.panel.openings.size(), 5u);
    EXPECT_EQ(d.Amount(), "0/4");
    EXPECT_EQ(d.Stored("GameUtils/UtilsInt/WheelReward/Value"), 0);
    d.backend.world.RunUntil([&] { return d.video().Available(); }, 10);
    d.view->OnRewardedLoaded();
    EXPECT_FALSE(d.Shown(d.view->_RewardSpinButton));
    EXPECT_FALSE(d.Shown(d.view->_FreeSpinButton));

    d.view->Hide(false);
    d.time.now = DateTime(2026, 12, 27, 23, 59, 57);
    d.view->Show();
    d.backend.world.RunFrames(1);
    EXPECT_EQ(d.view->_TimerText.Get()->text(), "Atualiza em: 02s");
    d.backend.world.RunFor(4);
    EXPECT_EQ(d.view->_TimerText.Get()->text(), "Atualiza em: 00s");
}

// Damaged counters are clamped to 0..4.
TEST(DailyFortuneWheelViewTest, ADamagedVideoCounterIsClamped) {
    struct Case {
        int stored;
        const char* shown;
        bool videoButton;
    };
    for (auto c : {Case{9, "4/4", true}, Case{-3, "0/4", false}, Case{2, "2/4", true}}) {
        SCOPED_TRACE(c.stored);
        Daily d;
        d.VideoReady();
        d.profile->GameUtils()->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value = false;
        d.profile->GameUtils()->GetUtilsInt(GameUtilsInt::WheelReward).Value = c.stored;
        d.view->ReOpenPanel();
        EXPECT_EQ(d.Amount(), c.shown);
        EXPECT_EQ(d.Shown(d.view->_RewardSpinButton), c.videoButton);
        if (!c.videoButton) continue;
        d.Tap(d.view->_RewardSpinButton);
        d.video().CallOnComplete(DailyFortuneWheelView::kVideoId);
        d.Drain();
        EXPECT_EQ(d.Stored("GameUtils/UtilsInt/WheelReward/Value"), std::min(c.stored, 4) - 1);
    }
}

// The panel going away in the middle of a spin gives the back key back.
TEST(DailyFortuneWheelViewTest, DisablingThePanelUnblocksTheBackKey) {
    Daily d;
    d.Tap(d.view->_FreeSpinButton);
    ASSERT_TRUE(d.Blocked());
    d.view->gameObject().SetActive(false);
    EXPECT_FALSE(d.Blocked());
}

// Without a reward panel the grant is still paid and nothing is left listed for a later panel.
TEST(DailyFortuneWheelViewTest, WithoutAPanelTheListIsCleared) {
    Daily d;
    VNTools::Unregister<IRewardsPanel>(&d.panel);
    d.Tap(d.view->_FreeSpinButton);
    d.FinishSpin();
    EXPECT_TRUE(d.service->listRewards().empty());
    EXPECT_FALSE(d.Blocked());
}

// A wheel whose slot file gave nothing never takes the player's spin.
TEST(DailyFortuneWheelViewTest, AWheelWithoutSlotsKeepsTheSpin) {
    WheelsFixture f;
    auto& view = WheelLayouts::BuildDailyWheel(f.world(), *f.canvas, WheelSlots{});
    view.rewards = f.service.get();
    view.Show();
    f.backend.world.RunFrames(1);
    platform::engine::LogCapture log;
    view.FreeSpinButton();
    f.Drain();
    EXPECT_TRUE(WheelRecords::HasFreeSpin(*f.profile));
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
    EXPECT_FALSE(f.Blocked());
}

// The layouts build with the shipped slots; every row names a known style and parent.
TEST(DailyFortuneWheelViewTest, EveryWheelLayoutBuilds) {
    WheelsFixture f;
    auto& daily = WheelLayouts::BuildDailyWheel(f.world(), *f.canvas, WheelSlots::Shipped());
    EXPECT_EQ(daily.fortuneWheelReward.Get()->items.size(), 8u);
    auto& bonus = WheelLayouts::BuildBonusWheel(f.world(), *f.canvas, WheelSlots::Shipped());
    EXPECT_TRUE(bonus._RewardButton.Get());
    auto& button = WheelLayouts::BuildMenuButton(f.world(), *f.canvas, daily);
    EXPECT_TRUE(button._alarmView.Get());
    for (auto rows : {WheelLayouts::DailyRows(), WheelLayouts::BonusRows(), WheelLayouts::MenuButtonRows()})
        EXPECT_NO_THROW(UiLayout::Build(f.world(), *f.canvas, rows, ScreenTheme()));
}

}  // namespace
