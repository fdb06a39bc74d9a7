#include "progression/wheels/MenuFreeRewardButton.h"

#include <gtest/gtest.h>

#include <set>

#include "framework/popup/AlarmView.h"
#include "platform/ui/Button.h"
#include "progression/menu/IItemInfo.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/WheelLayouts.h"
#include "progression/wheels/testing/WheelTesting.h"

namespace {
using wheel_testing::WheelsFixture;

struct FakeShop : IShoppingView {
    int opened = 0;
    void ShowWithoutSound() override { ++opened; }
    std::string TitleHeader() const override { return "LOJA"; }
};

struct Menu : WheelsFixture {
    Menu() {
        daily = &WheelLayouts::BuildDailyWheel(world(), *canvas, WheelSlots::Shipped());
        daily->rewards = service.get();
        button = &WheelLayouts::BuildMenuButton(world(), *canvas, *daily);
        button->rewardService = service.get();
    }
    bool Alarm() { return button->_alarmView.Get()->gameObject().activeSelf(); }
    DailyFortuneWheelView* daily = nullptr;
    MenuFreeRewardButton* button = nullptr;
};

// The badge is on while a free spin or a video spin is left.
TEST(MenuFreeRewardButtonTest, TheAlarmShowsWhileSpinsAreLeft) {
    struct Case {
        bool free;
        int videos;
        bool alarm;
    };
    for (auto c : {Case{true, 4, true}, Case{true, 0, true}, Case{false, 1, true}, Case{false, 0, false},
                   Case{false, -2, false}}) {
        SCOPED_TRACE(testing::Message() << c.free << " " << c.videos);
        Menu m;
        m.profile->GameUtils()->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value = c.free;
        m.profile->GameUtils()->GetUtilsInt(GameUtilsInt::WheelReward).Value = c.videos;
        m.backend.world.RunFrames(1);
        EXPECT_EQ(m.Alarm(), c.alarm);
    }
}

// Every 8 s another picture is drawn from the cosmetic stream.
TEST(MenuFreeRewardButtonTest, ThePictureChangesEveryEightSeconds) {
    Menu m;
    m.button->rewards.resize(4);  // placeholders are enough to count the draws
    m.backend.world.RunFrames(1);
    ASSERT_GE(m.button->shownPicture(), 0);
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        m.backend.world.RunFor(MenuFreeRewardButton::kChangeEvery);
        shown.push_back(m.button->shownPicture());
    }
    for (int s : shown) EXPECT_LT(s, 4);
    EXPECT_GT(std::set<int>(shown.begin(), shown.end()).size(), 1u);
}

// A tap opens the shop without its sound and the daily wheel over it; the wheel's closing recounts
// the badge.
TEST(MenuFreeRewardButtonTest, OpeningShowsTheShopAndTheWheel) {
    Menu m;
    FakeShop shop;
    VNTools::Register<IShoppingView>(&shop);
    m.backend.world.RunFrames(1);
    m.button->_OpenButton.Get()->onClick.Invoke();
    EXPECT_EQ(shop.opened, 1);
    EXPECT_TRUE(m.daily->shown());
    VNTools::Unregister<IShoppingView>(&shop);
    m.button->_OpenButton.Get()->onClick.Invoke();
    EXPECT_TRUE(m.daily->shown()) << "no shop: the wheel alone";
}

// Closing the wheel recounts the badge (wired as the menu wires it).
TEST(MenuFreeRewardButtonTest, ClosingTheWheelRecountsTheBadge) {
    Menu m;
    m.daily->onClosed = [&] { m.button->CheckRewards(); };
    m.backend.world.RunFrames(1);
    ASSERT_TRUE(m.Alarm());
    m.daily->Show();
    m.profile->GameUtils()->SetBoolValue(GameUtilsBool::HaveDailyReward, false);
    m.profile->GameUtils()->SetIntValues(GameUtilsInt::WheelReward, 0);
    m.daily->Hide(false);
    EXPECT_FALSE(m.Alarm());
}

}  // namespace
