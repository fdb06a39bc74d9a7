/*
 * Tests the trophy road's screens as TrophyRoadScreens::Build makes them, on a menu fixture with a
 * profile, a fake backend and a recording rewards panel. Each test on the built screens makes its
 * own Screens, changes the profile through Road(), drives the buttons or views, and then checks
 * the profile, the stored values or the texts shown. Drain lets pending work finish before stored
 * values are read, and RunFrames lets the list and the animations move on. The starting profile
 * has 500 points and reward tier 1, and many expected numbers rest on that.
 */
#include "progression/trophyroad/TrophyRoadScreens.h"

#include <gtest/gtest.h>

#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/settings/VNGameController.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "progression/menu/IMenuController.h"
#include "progression/menu/IPlayersView.h"
#include "progression/trophyroad/InfoBalloonPanel.h"
#include "progression/trophyroad/TrophyCellLayout.h"
#include "progression/trophyroad/TrophyChargeButton.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadInfoView.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
namespace ui = platform::ui;

// Builds the five tables on a bare canvas, which catches a wrong style or parent id without
// opening a screen. The two bad rows then show that such a mistake throws, so the first loop
// cannot pass by ignoring errors.
TEST(TrophyRoadScreensTest, EveryLayoutBuildsAndAMistakeThrows) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<ui::Canvas>();
    for (auto rows :
         {TrophyRoadScreens::HeaderRows(), TrophyRoadScreens::ChargeRows(), TrophyRoadScreens::RoadRows(),
          TrophyRoadScreens::InfoRows(), TrophyRoadScreens::CellRows()})
        EXPECT_NO_THROW(UiLayout::Build(world, *root, rows, ScreenTheme()));
    const UiRow badStyle[] = {{"X", UiRow::Kind::Image, "", UiRow::Anchor::Center, 0, 0, 1, 1, "no.such"}};
    EXPECT_ANY_THROW(UiLayout::Build(world, *root, badStyle, ScreenTheme()));
    const UiRow badParent[] = {
        {"Y", UiRow::Kind::Image, "Nobody", UiRow::Anchor::Center, 0, 0, 1, 1, "icon"}};
    EXPECT_ANY_THROW(UiLayout::Build(world, *root, badParent, ScreenTheme()));
}

// The menu's chain as the header sees it.
struct Chain : IMenuController {
    // Counts how often the intake handed control back to the menu's chain. The tests need the
    // count and not a flag, because a step that ends twice would also be wrong.
    int checks = 0;
    void CheckPoints() override { ++checks; }
};

// The roster: remembers whom it was asked to choose for.
struct FakeRoster : IPlayersView {
    ICollectorHandler* handler = nullptr;
    GenericObject condition;
    int recounts = 0;
    // Keeps the request and answers nothing, so a test can do other things between the question
    // and the player's choice and then call Collect itself.
    void ChooseDrink(ICollectorHandler& h, GenericObject c) override {
        handler = &h;
        condition = std::move(c);
    }
    void CheckUnlockableRadivuriri() override { ++recounts; }
};

// The fixture with the screens built on its own canvas. The game controller is added before Build,
// and one frame runs afterwards, so tests start with woken screens.
struct Screens : MenuFixture {
    Screens() {
        rules = hub->gameObject().AddComponent<VNGameController>();
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        built = TrophyRoadScreens::Build(world(), *canvas);
        backend.world.RunFrames(1);
    }
    TrophyRoadData& Road() { return profile->User()->TrophyRoadData; }
    // Gives -1 when the path holds no integer, so a value that was not written cannot pass for a
    // stored 0.
    int StoredInt(const std::string& path) {
        auto v = Stored(path);
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    // The cell showing `tier` now, if it is in view.
    TrophyCellLayout* Cell(int tier) {
        // Searches the cells on show and gives null for a tier scrolled out of view. Since the
        // list reuses cells, a pointer from here may stand for another tier after a scroll.
        for (auto& [index, object] : built.road->scrollData.Get()->visibleCells())
            if (index == tier) return object->GetComponent<TrophyCellLayout>();
        return nullptr;
    }
    VNGameController* rules = nullptr;
    GameObject* canvas = nullptr;
    TrophyRoadScreens built;
};

// The points move at once, while the chain goes on later, when the slider stops. The cases cross
// the pending count with the map flag: 30 pending turns 500 into 530, and only a map match adds
// the 30 to the level as well. A count of -12 is cleared to 0 and takes nothing away.
TEST(TrophyRoadScreensTest, TheIntakeMovesPendingPointsInOneUpdateAndEndsTheStepAtTheSlidersEnd) {
    struct Case {
        const char* name;
        int pending;
        bool fromMap;
        bool due;
    } cases[] = {
        {"points from a quick match", 30, false, true}, {"points from the map", 30, true, true},
        {"nothing pending", 0, false, false},           {"nothing pending after a map match", 0, true, false},
        {"a damaged negative count", -12, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screens f;
        f.Road().PointsToReceive = c.pending;
        f.rules->SetPlayingMap(c.fromMap);
        auto& level = f.profile->GetWorldLevel(LevelSelected::level1);
        // Taken before the intake, so the check below compares the gain and does not depend on the
        // level's starting points.
        const int levelPoints = level.Points;
        Chain chain;
        EXPECT_EQ(f.built.header->StartIfDue(chain), c.due);
        EXPECT_FALSE(f.rules->GetPlayingMap()) << "the map flag never outlives the intake";
        const int gained = c.due ? c.pending : 0;
        EXPECT_EQ(f.Road().PointsToReceive, 0);
        EXPECT_EQ(f.Road().Points, 500 + gained);
        EXPECT_EQ(level.Points - levelPoints, c.fromMap ? gained : 0);
        f.Drain();
        if (c.due) {
            EXPECT_EQ(f.StoredInt("User/TrophyRoadData/Points"), 500 + gained);
            EXPECT_EQ(f.StoredInt("User/TrophyRoadData/PointsToReceive"), 0);
        }
        // The stored values are already right here, yet the chain has not been told: saving does
        // not wait for the animation, and the step's end does.
        EXPECT_EQ(chain.checks, 0);
        ASSERT_TRUE(f.backend.world.RunUntil(
            [&] { return !f.built.header->sliderPointsAnim.Get()->animating(); }, 20));
        EXPECT_EQ(chain.checks, c.due ? 1 : 0) << "the step ends once, when its slider does";
        EXPECT_EQ(f.built.header->pointsText.Get()->text(), std::to_string(500 + gained));
    }
}

TEST(TrophyRoadScreensTest, ATierReachedByTheIntakeTurnsTheRoadButtonGolden) {
    Screens f;
    // 500 points hold tier 15 (500); 50 more reach tier 16 (550).
    f.Road().RewardTier = 15;
    f.Road().PointsToReceive = 50;
    f.built.header->UpdateButtonData("");
    Chain chain;
    ASSERT_TRUE(f.built.header->StartIfDue(chain));
    // Waiting for the chain's call means the slider has finished, and the golden state is checked
    // after that.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return chain.checks == 1; }, 20));
    EXPECT_TRUE(f.built.header->golden);
    EXPECT_EQ(f.built.header->OpenButon.Get()->color, f.built.header->ButtonColors[1]);
    // Once the reached tier is collected the button returns to normal.
    f.built.road->Show();
    // The list needs frames to create and place its cells before tier 16 can be found among the
    // visible ones.
    f.backend.world.RunFrames(2);
    ASSERT_NE(f.Cell(16), nullptr);
    f.Cell(16)->OnClickCell();
    f.Drain();
    EXPECT_EQ(f.Road().RewardTier, 16);
    EXPECT_FALSE(f.built.header->golden);
}

// Waiting rewards are the reached tier minus the collected one: 15 - 1 = 14. With RewardTier at 15
// the difference is 0 and the alarm is hidden.
TEST(TrophyRoadScreensTest, TheHeaderShowsPointsBadgeAndTheRewardsWaiting) {
    Screens f;
    // 500 points: tier 15 in band 0; tier 1 collected, so 14 wait.
    EXPECT_EQ(f.built.header->pointsText.Get()->text(), "500");
    EXPECT_EQ(f.built.header->badgeLevelText.Get()->text(), "I");
    EXPECT_TRUE(f.built.header->alarmView.Get()->gameObject().activeSelf());
    EXPECT_EQ(f.built.header->alarmView.Get()->_amount.Get()->text(), "14");
    f.Road().RewardTier = 15;
    f.built.header->UpdateButtonData("");
    EXPECT_FALSE(f.built.header->alarmView.Get()->gameObject().activeSelf());
}

// Opens the road by its header button and collects tiers 2 and 3. Tapping 3 first must pay nothing
// and show the warning; then 2 pays 25 coins, and 3 becomes the one to collect.
TEST(TrophyRoadScreensTest, TheRoadCollectsInOrderThroughThePanelOnce) {
    Screens f;
    // The shared message the out-of-order tap shows.
    auto* box = f.world().CreateGameObject("Message", f.canvas);
    box->SetActive(false);
    auto* message = box->AddComponent<MessageView>();
    message->_canvas = box->AddComponent<ui::CanvasGroup>();
    message->_HeaderText = f.world().CreateGameObject("Header", box)->AddComponent<ui::Label>();
    message->_DescText = f.world().CreateGameObject("Text", box)->AddComponent<ui::Label>();
    box->SetActive(true);
    f.hub->gameObject().AddComponent<VNMessages>()->panel = message;
    f.built.header->openButton.Get()->Press();
    f.backend.world.RunFrames(2);
    EXPECT_TRUE(f.built.road->shown());
    EXPECT_EQ(f.built.road->scrollData.Get()->itemCount(), 97);
    auto* next = f.Cell(2);
    auto* later = f.Cell(3);
    ASSERT_TRUE(next && later);
    EXPECT_EQ(next->status, CellStatus::toCollect);
    // Out of order: nothing paid, the panel not opened.
    later->cellButton.Get()->Press();
    f.Drain();
    EXPECT_EQ(f.Road().RewardTier, 1);
    EXPECT_TRUE(f.panel.opened.empty());
    EXPECT_TRUE(message->active);
    EXPECT_EQ(message->_HeaderText.Get()->text(), TrophyRoadTexts::kWarningHeader);
    EXPECT_EQ(message->_DescText.Get()->text(), TrophyRoadTexts::kCollectInOrder);
    message->CloseMessage(false);
    const int coins = f.profile->Currencies()->Coins;
    // Two presses before the work drains and a third after it: the tier must be paid once, whether
    // the repeat comes during the collection or when it is over.
    next->cellButton.Get()->Press();
    next->cellButton.Get()->Press();
    f.Drain();
    next->cellButton.Get()->Press();
    f.Drain();
    EXPECT_EQ(f.Road().RewardTier, 2);
    EXPECT_EQ(f.profile->Currencies()->Coins - coins, 25);
    ASSERT_EQ(f.panel.opened.size(), 1u);
    EXPECT_EQ(f.panel.opened[0].title, TrophyRoadTexts::kTitle);
    EXPECT_FALSE(f.panel.opened[0].showCurrencies);
    EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Center);
    EXPECT_TRUE(f.panel.opened[0].isFree);
    EXPECT_EQ(next->status, CellStatus::collected);
    EXPECT_EQ(f.Cell(3)->status, CellStatus::toCollect);
    EXPECT_EQ(f.built.road->mainVisualName.Get()->text(), "25");
    // Coins offer no doubling; the next tier's box does.
    EXPECT_EQ(f.panel.doublingOffers, 0);
    f.Cell(3)->cellButton.Get()->Press();
    f.Drain();
    EXPECT_EQ(f.Road().RewardTier, 3);
    EXPECT_EQ(f.panel.opened.size(), 2u);
    EXPECT_EQ(f.panel.doublingOffers, 1);
}

// Tier 9 pays a drink, which needs a character to receive it. With a roster registered, the
// payment waits for the choice; without one, the tap pays the equipped character straight away.
TEST(TrophyRoadScreensTest, ADrinkAsksTheRosterWhenThereIsOneElseGoesToTheEquippedCharacter) {
    for (bool roster : {true, false}) {
        SCOPED_TRACE(roster ? "with the roster" : "without the roster");
        Screens f;
        FakeRoster players;
        if (roster) VNTools::Register<IPlayersView>(&players);
        f.Road().RewardTier = 8;
        f.built.road->Show();
        f.backend.world.RunFrames(2);
        // Tier 9 is too far down to count on being visible, so the list is scrolled and given
        // frames before the cell is looked up.
        f.built.road->scrollData.Get()->ScrollToIndex(8);
        f.backend.world.RunFrames(2);
        auto* drink = f.Cell(9);
        ASSERT_NE(drink, nullptr);
        auto& character = f.profile->GetTruqueiro(RadivuririEnum::player110);
        const int experience = character.Experience, level = character.Level;
        drink->OnClickCell();
        if (roster) {
            ASSERT_EQ(players.handler, drink);
            EXPECT_EQ(f.Road().RewardTier, 8) << "nothing paid before the choice";
            // The list reuses the cell for another tier before the player chooses.
            drink->ConfigureCell(20);
            // The cell now shows tier 20, yet tier 9 must be the one paid. The tier therefore has
            // to come from the condition passed with the request, not from the cell's present
            // state.
            players.handler->Collect(GenericObject().AddObject(RadivuririEnum::player110), players.condition);
        }
        f.Drain();
        EXPECT_EQ(f.Road().RewardTier, 9);
        // Either change counts, because experience gained may raise the level and leave a smaller
        // experience figure behind.
        EXPECT_TRUE(character.Experience > experience || character.Level > level);
    }
}

// Presses the button through the info panel's own _OpenButtons, which proves that Build passed the
// road's help button on to it.
TEST(TrophyRoadScreensTest, TheInfoPanelOpensFromTheRoadsHelpButton) {
    Screens f;
    f.built.road->Show();
    f.backend.world.RunFrames(1);
    EXPECT_FALSE(f.built.info->shown());
    f.built.info->_OpenButtons[0].Get()->Press();
    f.backend.world.RunFrames(1);
    EXPECT_TRUE(f.built.info->shown());
    EXPECT_EQ(f.built.info->descriptionText.Get()->text(), TrophyRoadTexts::kInfo);
}

}  // namespace
