// The menu's trophy road as the app shows it: the header with its waiting rewards, the charge
// button with its balloon, the road and its info panel, each drawn and checked by its pixels.
#include "scenes/MenuTrophyRoad.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/InfoBalloonPanel.h"
#include "progression/trophyroad/TrophyCellLayout.h"
#include "progression/trophyroad/TrophyChargeButton.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadInfoView.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kPanel = Color::FromRgb(0x1E2838);
const Color kRed = Color::FromRgb(0xE8343C);
const Color kToast = Color::FromRgb(0x1A1A1F);
const Color kScreen = Color::FromRgb(0x17324D);
const Color kCream = Color::FromRgb(0xF4F1E8);

// Inside a rectangle, away from its rounded corners and its text.
AppTestWorld::Rect Strip(AppTestWorld::Rect r, float fromLeft, float width) {
    // With a rectangle at (20, 10), fromLeft 190 and width 16 give x from 210 to 226 and y from 14
    // to 22. The offsets are in pixels, so a change in a panel's layout can push text into the
    // strip.
    return {r.x + fromLeft, r.y + 4, width, 8};
}

TEST(MenuTrophyRoad, TheHeaderChargeButtonRoadAndInfoPanelDraw) {
    AppTestWorld world;
    ASSERT_TRUE(world.SignInAsGuest());
    // A player with 500 trophies who has collected tier 1: 14 rewards wait.
    auto& road = VNTools::Profile()->User()->TrophyRoadData;
    // The points and the best score are set together, so the record stays consistent: the best is
    // never below the current score.
    road.Points = road.BestPoints = 500;
    road.RewardTier = 1;
    auto* header = world.FindObjectOfType<TrophyHeaderView>();
    ASSERT_TRUE(header);
    // The record was changed directly, so the header is told to refresh before its count is read.
    header->UpdateButtonData("");
    world.RunFor(1.2f);

    world.Render();
    world.SaveArtifact("trophy_header.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("TrophyHeader"), 190, 16), AppTestWorld::Near(kPanel)), 0.9);
    EXPECT_TRUE(world.HasText("TrophyPoints"));
    EXPECT_EQ(world.FindAny("TrophyAlarmCount")->GetComponent<platform::ui::Label>()->text(), "14");
    // Half is enough here, because the count is drawn over the middle of the red alarm.
    EXPECT_GT(world.Share(world.CenterBox("TrophyAlarm", 6), AppTestWorld::Near(kRed), 0), 0.5);

    world.TapOn("TrophyChargeInfo");
    world.Render();
    world.SaveArtifact("trophy_charge_balloon.png");
    EXPECT_TRUE(world.FindObjectOfType<InfoTrophyChargePanel>()->IsOpen());
    EXPECT_GT(world.Share(Strip(world.PixelRect("ChargeBalloon"), 100, 200), AppTestWorld::Near(kToast, 40)),
              0.9);
    EXPECT_TRUE(world.HasText("ChargeBalloonText"));
    EXPECT_TRUE(world.HasText("TrophyChargeCount"));
    // No tap is made in between: the balloon has to close by itself within this time.
    world.RunFor(4.1f);
    EXPECT_FALSE(world.FindObjectOfType<InfoTrophyChargePanel>()->IsOpen());

    world.TapOn("TrophyOpenRoad");
    world.RunFor(0.5f);
    auto* view = world.FindObjectOfType<TrophyRoadView>();
    // The view is checked for null here because the cell search and the Back steps below use it.
    ASSERT_TRUE(view && view->shown());
    world.Render();
    world.SaveArtifact("trophy_road.png");
    EXPECT_TRUE(world.HasText("TrophyRoadTitle"));
    EXPECT_TRUE(world.HasText("TrophyRoadScore"));
    EXPECT_TRUE(world.HasText("CellPoints"));
    auto list = world.PixelRect("TrophyRoadList");
    // A column 3 pixels wide along the list's left edge, leaving out 20 pixels at the top and
    // bottom. A list at y 100 that is 600 high is sampled from 120 to 680.
    EXPECT_GT(world.Share({list.x + 1, list.y + 20, 3, list.height - 40}, AppTestWorld::Near(kPanel), 0),
              0.9);
    EXPECT_GT(world.Share(Strip(world.PixelRect("TrophyRoadBack"), 10, 40), AppTestWorld::Near(kScreen)),
              0.9);
    // The next reward due is drawn as one to collect.
    bool greenCell = false;
    // With tier 1 collected, the next one due is at index 2. Only cells now on display are
    // visited, so the flag also stays false if the road did not open with that cell in view.
    for (auto& [index, cell] : view->scrollData.Get()->visibleCells())
        if (index == 2) {
            auto* button = cell->GetComponent<TrophyCellLayout>()->cellButton.Get();
            // Compares the colour set on the button's image and not the screen's pixels, so text
            // or icons over the button do not disturb the check.
            greenCell = button->gameObject().GetComponent<platform::ui::Image>()->color ==
                        TrophyRoadView::kToCollectColor;
        }
    EXPECT_TRUE(greenCell);

    world.TapOn("TrophyRoadHelp");
    world.RunFor(0.5f);
    // The info panel opens over the road, which stays shown beneath it; the Back steps below rely
    // on that.
    EXPECT_TRUE(world.FindObjectOfType<TrophyRoadInfoView>()->shown());
    world.Render();
    world.SaveArtifact("trophy_road_info.png");
    EXPECT_GT(world.Share(Strip(world.PixelRect("TrophyInfoPanel"), 100, 200), AppTestWorld::Near(kCream)),
              0.9);
    EXPECT_TRUE(world.HasText("TrophyInfoText"));

    // Back closes the info panel, then the road.
    world.Back();
    world.RunFor(0.5f);
    EXPECT_FALSE(world.FindObjectOfType<TrophyRoadInfoView>()->shown());
    // One Back must close one panel only, so the road still has to be open after the first.
    EXPECT_TRUE(view->shown());
    world.Back();
    world.RunFor(0.5f);
    EXPECT_FALSE(view->shown());
}

}  // namespace
