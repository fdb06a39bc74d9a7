/*
 * Drives the achievements screen in a test world, from building its rows to claiming by tap.
 * Screen builds the view on a canvas, and Reach writes tiers straight into the records. Because
 * cells are drawn on opening, a test sets its tiers before Show, and asks for the alarm count
 * itself when it needs one earlier. Taps go through the button's own event, so the wiring made in
 * Awake is exercised too.
 */
#include "progression/achievements/AchievementsView.h"

#include <gtest/gtest.h>

#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
namespace ui = platform::ui;
using A = AchievementsEnum;

// A row that makes the builder throw fails here, without the screen having to be opened.
TEST(AchievementsViewTest, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows : {AchievementsView::ScreenRows(), AchievementsView::CellRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
}

struct Screen : MenuFixture {
    Screen() {
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = AchievementsView::Build(world(), *canvas);
        // Start is called by the engine and not by Build, so a frame passes before a test uses the
        // view.
        backend.world.RunFrames(1);
    }
    // Changes the record through a reference and redraws nothing.
    void Reach(A a, int tier, int collected) {
        auto& e = profile->User()->GetAchievement(a);
        e.CurrentlyTier = tier;
        e.CollectedTier = collected;
    }
    // Finds hidden achievements as well, but gives null before the first Show, when objItens is
    // empty.
    AchievementButton* Cell(A a) {
        for (auto* c : view->objItens)
            if (c->achievement == a) return c;
        return nullptr;
    }
    int Coins() { return profile->Currencies()->Coins; }
    GameObject* canvas = nullptr;
    AchievementsView* view = nullptr;
};

TEST(AchievementsViewTest, OpeningListsTheAchievementsOnceFromOnePool) {
    Screen f;
    f.view->Show();
    ASSERT_EQ(f.view->objItens.size(), 30u);
    int shown = 0;
    for (auto* c : f.view->objItens) shown += c->gameObject().activeSelf() ? 1 : 0;
    // Thirty cells are dealt out and the four named below are unlisted, which leaves 26.
    EXPECT_EQ(shown, 26);
    for (A hidden : {A::CurrentWinStreak, A::HighestWinStreak, A::TotalRuns, A::TotalLosses})
        EXPECT_FALSE(f.Cell(hidden)->gameObject().activeSelf());
    // Reopened: the same cells, no new ones.
    auto* first = f.view->objItens.front();
    f.view->Hide(false);
    f.view->Show();
    EXPECT_EQ(f.view->objItens.size(), 30u);
    EXPECT_EQ(f.view->pool.size(), 1u);
    // Searched for and not compared with the front, because reopening deals the cells in another
    // order.
    EXPECT_NE(std::find(f.view->objItens.begin(), f.view->objItens.end(), first), f.view->objItens.end());
}

// Two achievements each have one tier waiting, one that pays and one that does not, so the alarm
// starts at 2 and must be gone after both claims.
TEST(AchievementsViewTest, ATapClaimsOnceOpensThePanelAndTheAlarmFollows) {
    Screen f;
    f.Reach(A::SendLike, 1, 0);
    f.Reach(A::PlayerLevel, 8, 7);  // the eighth claim pays none
    f.view->CheckNotification();
    EXPECT_EQ(f.view->alarmView.Get()->_amount.Get()->text(), "2");
    f.view->Show();
    auto* cell = f.Cell(A::SendLike);
    EXPECT_EQ(cell->AmountText.Get()->text(), "COLETAR");
    const int coins = f.Coins();
    cell->button.Get()->onClick.Invoke();
    cell->button.Get()->onClick.Invoke();  // the second tap shows the description instead
    f.Drain();
    // Compares the difference, so the starting balance does not matter; exactly 100 shows that two
    // taps paid once.
    EXPECT_EQ(f.Coins() - coins, 100);
    ASSERT_EQ(f.panel.opened.size(), 1u);
    EXPECT_EQ(f.panel.opened[0].title, "CONQUISTAS");
    EXPECT_FALSE(f.panel.opened[0].showCurrencies);
    EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Center);
    EXPECT_FALSE(f.panel.opened[0].isFree);
    EXPECT_EQ(cell->AmountText.Get()->text(), "0/50");

    f.Cell(A::PlayerLevel)->button.Get()->onClick.Invoke();
    f.Drain();
    EXPECT_EQ(f.panel.opened.size(), 1u) << "a claim that pays none opens no panel";
    EXPECT_EQ(f.profile->User()->GetAchievement(A::PlayerLevel).CollectedTier, 8);
    f.view->Hide(false);
    EXPECT_FALSE(f.view->alarmView.Get()->gameObject().activeSelf());
}

}  // namespace
