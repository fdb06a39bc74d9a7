// The fortune wheels in the menu the player reaches: the wheel button, the daily wheel it opens, and the
// trophy-bonus wheel as the chain's first step; each drawn headless and checked by its pixels, before and
// after a spin.
#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/render/Renderer.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "progression/wheels/FortuneWheelView.h"
#include "progression/wheels/MenuFreeRewardButton.h"
#include "progression/wheels/WheelRules.h"
#include "progression/wheels/WheelSpinner.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kCream = Color::FromRgb(0xF4F1E8);

struct Menu {
    Menu()
        : world(AppTestWorld::Settings{},
                [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
    }
    // Runs until the spinner stops on a slot, and checks it is the slot under the pointer.
    void TurnToTheEnd(WheelSpinner& spinner) {
        ASSERT_TRUE(world.RunUntil([&] { return spinner.stoppedOn() >= 0; }, 30));
        const int n = static_cast<int>(spinner.items.size());
        EXPECT_EQ(WheelRules::SlotIndex(0, spinner.rotation(), n), spinner.stoppedOn());
    }
    AppTestWorld world;
};

TEST(MenuWheelsTest, TheMenuButtonAndTheDailyWheelBeforeAndAfterASpin) {
    Menu m;
    auto& w = m.world;
    auto* button = w.FindObjectOfType<MenuFreeRewardButton>();
    ASSERT_NE(button, nullptr);
    w.Render();
    w.SaveArtifact("menu_wheel_button.png");
    auto rect = w.PixelRect("MenuWheelButton");
    EXPECT_GT(w.Share({rect.x, rect.yMax() - 20, rect.width, 14}, AppTestWorld::Near(kBlue)), 0.5);
    EXPECT_GT(w.Share(w.CenterBox("MenuWheelAlarm", 14), AppTestWorld::Near(kRed), 0), 0.6)
        << "a new player has his free spin: the badge is on";
    EXPECT_TRUE(w.HasText("MenuWheelText"));
    EXPECT_FALSE(button->rewards.empty()) << "the pictures load";
    EXPECT_LT(w.Share(w.PixelRect("MenuWheelPicture"), AppTestWorld::Near(Color::White(), 10)), 0.9)
        << "a picture, not a blank tile";

    w.TapOn("MenuWheelButton");  // it opens the daily wheel
    auto* daily = w.FindObjectOfType<DailyFortuneWheelView>();
    ASSERT_NE(daily, nullptr);
    ASSERT_TRUE(daily->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("daily_wheel.png");
    EXPECT_GT(w.Share(w.CenterBox("DailyFreeSpin", 40), AppTestWorld::Near(kGold), 0), 0.6);
    EXPECT_TRUE(w.HasText("DailyAmount"));
    EXPECT_TRUE(w.HasText("DailyTimer"));

    w.TapOn("DailyFreeSpin");
    auto& spinner = *daily->fortuneWheelReward.Get();
    ASSERT_TRUE(spinner.spinning());
    m.TurnToTheEnd(spinner);
    w.Render();
    w.SaveArtifact("daily_wheel_spun.png");
    EXPECT_GT(w.Share(w.CenterBox("DailyDisc", 60), AppTestWorld::Near(kCream), 0), 0.9) << "the disc";
    // The chosen slot sits under the pointer, at the top of the disc.
    auto disc = w.PixelRect("DailyDisc");
    auto chosen = w.PixelRect("Slot" + std::to_string(spinner.stoppedOn()));
    EXPECT_LT(chosen.y, disc.y + disc.height / 3);
    EXPECT_NEAR(chosen.x + chosen.width / 2, disc.x + disc.width / 2, chosen.width / 2);
    EXPECT_GT(w.Share(w.CenterBox("DailyPointer", 10), AppTestWorld::Near(kRed), 0), 0.9);
    ASSERT_TRUE(w.RunUntil([&] { return !spinner.spinning(); }, 5));
    EXPECT_FALSE(VNTools::Profile()->GameUtils()->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value);
}

TEST(MenuWheelsTest, TheBonusWheelBeforeAndAfterASpin) {
    Menu m;
    auto& w = m.world;
    auto* bonus = w.FindObjectOfType<FortuneWheelView>();
    auto* chain = w.FindObjectOfType<MenuChain>();
    ASSERT_TRUE(bonus && chain);
    EXPECT_FALSE(bonus->shown()) << "nothing pending at the menu's start";
    VNTools::Profile()->User()->TrophyRoadData.PointsToReceive = 5;
    chain->CheckPoints();
    ASSERT_TRUE(bonus->shown()) << "the chain's first step";
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("bonus_wheel.png");
    EXPECT_TRUE(w.HasText("BonusPending"));
    EXPECT_GT(w.Share(w.CenterBox("BonusSpin", 40), AppTestWorld::Near(kGold), 0), 0.6);

    w.TapOn("BonusSpin");
    auto& spinner = *bonus->fortuneWheel.Get();
    ASSERT_TRUE(spinner.spinning());
    m.TurnToTheEnd(spinner);
    w.Render();
    w.SaveArtifact("bonus_wheel_spun.png");
    EXPECT_GT(w.Share(w.CenterBox("BonusCollect", 30), AppTestWorld::Near(kGold), 0), 0.6);
    EXPECT_TRUE(w.HasText("BonusWheelAmount"));
    EXPECT_TRUE(w.HasText("BonusRewardAmount"));

    const int bonusPoints = bonus->slots[static_cast<std::size_t>(spinner.stoppedOn())].amount;
    auto& road = VNTools::Profile()->User()->TrophyRoadData;
    const int before = road.Points;
    w.TapOn("BonusCollect");
    EXPECT_FALSE(bonus->shown());
    // The chain goes on to the trophy intake, which takes the points in, bonus included.
    EXPECT_EQ(road.PointsToReceive, 0);
    EXPECT_EQ(road.Points, before + 5 + bonusPoints);
}

}  // namespace
