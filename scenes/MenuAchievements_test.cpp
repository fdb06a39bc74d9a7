// The menu's achievements screen and wins reward as the app shows them: the screen with a cell in
// each state, the wins button ready to collect and its panel, each drawn headless and checked by
// its pixels.
#include "scenes/MenuAchievements.h"

#include <gtest/gtest.h>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/records/WonsGameRewards.h"
#include "progression/achievements/AchievementsView.h"
#include "progression/wins/WinsRewardViews.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;
using A = AchievementsEnum;

// Fills looked for: the dark panel colour for claimable and finished cells, grey for a cell under
// way, green for the ready wins button and cream for the wins panel's box.
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kGrey = Color::FromRgb(0x6E6E6E);
const Color kReady = Color::FromRgb(0x1F9D55);
const Color kCream = Color::FromRgb(0xF4F1E8);

// Drawing is thinned out to an interval, so each test calls Render itself before it reads pixels.
struct Menu {
    Menu()
        : world(AppTestWorld::Settings{},
                [](AppTestWorld& w) { w.Service<platform::render::Renderer>().SetDrawInterval(10); }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(4);  // the themed loading fades out
    }
    // Searches the screen's cells and gives null when none carries the achievement, so callers
    // assert the result before using it.
    AchievementButton* Cell(AchievementsView& view, A a) {
        for (auto* c : view.objItens)
            if (c->achievement == a) return c;
        return nullptr;
    }
    AppTestWorld world;
};

TEST(MenuAchievementsTest, TheScreenShowsEachCellState) {
    Menu m;
    auto& w = m.world;
    auto* user = VNTools::Profile()->User();
    // The records are changed before the screen opens, so it opens on them. The first number is
    // the progress, which SendLike shows as "4/10"; PlayGames with 1 against 0 shows "COLETAR",
    // and PerfectGame with 3 against 3 shows "COMPLETO".
    user->GetAchievement(A::PlayGames) = {A::PlayGames, 12, 1, 0};     // a tier to claim
    user->GetAchievement(A::SendLike) = {A::SendLike, 4, 0, 0};        // under way
    user->GetAchievement(A::PerfectGame) = {A::PerfectGame, 5, 3, 3};  // everything claimed
    w.TapOn("OpenAchievements");                                       // the menu's button
    auto* view = w.FindObjectOfType<AchievementsView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("achievements.png");

    struct Case {
        A achievement;
        const char* text;
        Color look;
    } cases[] = {
        {A::PlayGames, "COLETAR", kPanel},
        {A::SendLike, "4/10", kGrey},
        {A::PerfectGame, "COMPLETO", kPanel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto* cell = m.Cell(*view, c.achievement);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->AmountText.Get()->text(), c.text);
        // The cell's own object name gives its rectangle, and a zero inset counts the whole of it.
        EXPECT_GT(w.Share(w.PixelRect(cell->gameObject().name()), AppTestWorld::Near(c.look), 0), 0.3);
    }
    // With everything claimed there is no reward left to announce, so the balloon is hidden. The
    // loop above has already proved that this cell exists.
    EXPECT_FALSE(m.Cell(*view, A::PerfectGame)->BalloonReward.Get()->activeSelf());
    EXPECT_TRUE(w.HasText("AchievementsTitle"));
}

TEST(MenuAchievementsTest, TheWinsButtonReadyAndItsPanel) {
    Menu m;
    auto& w = m.world;
    auto* button = w.FindObjectOfType<GameWinsRewardsButton>();
    ASSERT_NE(button, nullptr);
    auto& record = *VNTools::Profile()->WonsGameRewards();
    // The time is given in ticks: 3600 seconds times the ticks per second puts it one hour ahead,
    // so the reward is still running while the test looks at it.
    record.SetNewReward(6, IOnlineTime::Now().Ticks() + 3600 * WinsRules::kTicksPerSecond);
    record.AddTotalCollected();
    record.AddTotalCollected();
    record.AddTotalCollected();
    // The record was changed behind the button's back, so the button is told to look at it again
    // before the frame is drawn.
    button->CheckTime();
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("wins_button.png");
    EXPECT_EQ(button->winsText.Get()->text(), "3/3");
    auto r = w.PixelRect("WinsReward");
    EXPECT_GT(w.Share(r, AppTestWorld::Near(kReady), 0), 0.3) << "the ready look";
    EXPECT_TRUE(w.HasText("WinsRewardTime"));

    w.TapOn("WinsReward");  // the menu's button
    ASSERT_TRUE(button->panel.Get()->shown());
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("wins_panel.png");
    auto box = w.PixelRect("WinsPanelBox");
    // Measures a narrow strip near the box's left edge: for a box of 1000 by 600 it starts 50 in
    // and 102 down and is 50 by 180. It avoids the texts and rewards, which is why nearly all of
    // it must be cream.
    EXPECT_GT(
        w.Share({box.x + box.width * 0.05f, box.y + box.height * 0.17f, box.width * 0.05f, box.height * 0.3f},
                AppTestWorld::Near(kCream)),
        0.9);
    EXPECT_TRUE(w.HasText("WinsPanelTitle"));
    EXPECT_TRUE(w.HasText("WinsAmount0"));
}

}  // namespace
