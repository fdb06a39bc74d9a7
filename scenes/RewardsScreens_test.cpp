// The menu's reward panel drawn headless: box opening, the four reveal boxes and the summary; the
// frames are kept in the build tree's artifacts/.
#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "progression/rewards/BoxViews.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/RewardsView.h"
#include "progression/rewards/VNRewards.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using namespace platform;
using engine::Color;
using scenes::testing::AppTestWorld;

const Color kPanel = Color::FromRgb(0x1E2838);
const Color kGold = Color::FromRgb(0xF2B632);
const Color kCream = Color::FromRgb(0xF4F1E8);
const Color kBarFill = Color::FromRgb(0xFFD24A);
const Color kScreen = Color::FromRgb(0x17324D);

// Signs a guest in and checks that the view found in the world is the very object the hub hands
// out as IRewardsPanel. The view belongs to its scene, so a test that loads a scene again has to
// look it up anew.
class RewardsScreensTest : public ::testing::Test {
  protected:
    RewardsScreensTest()
        : world({}, [](AppTestWorld& w) { w.Service<render::Renderer>().SetDrawInterval(10); }) {
        EXPECT_TRUE(world.SignInAsGuest());
        world.RunFor(0.5f);
        view = world.FindObjectOfType<RewardsView>(true);
        EXPECT_NE(view, nullptr);
        EXPECT_EQ(VNTools::Get<IRewardsPanel>(), static_cast<IRewardsPanel*>(view));
    }
    RewardService& rewards() { return *VNRewards::Service(); }
    // Renders before saving, because the colour checks that follow are meant for this picture:
    // take the shot first, then check.
    void Shot(const char* name) {
        world.Render();
        world.SaveArtifact(name);
    }
    // Most of the named object's pixels are of the colour.
    void ExpectColour(const std::string& object, Color colour, double share = 0.8) {
        // Reads a patch of at most 24 by 24 pixels, 6 in from the rect's origin, so the object's
        // edge does not count. An object under 30 pixels either way would let the patch reach
        // outside it.
        auto r = world.PixelRect(object);
        EXPECT_GT(world.Share({r.x + 6, r.y + 6, 24, 24}, AppTestWorld::Near(colour)), share) << object;
    }
    void Next() {
        // The count is taken before the tap, then either sign of progress ends the wait: another
        // count, or a stage other than Reveal, which covers the last item. A failed ASSERT here
        // leaves Next only, not the test that called it.
        const int before = view->countItens;
        world.TapOn("NextButton");
        ASSERT_TRUE(world.RunUntil(
            [&] { return view->countItens != before || view->stage() != RewardsView::Stage::Reveal; }, 3));
    }

    AppTestWorld world;
    RewardsView* view = nullptr;
};

TEST_F(RewardsScreensTest, BoxOpeningThenItsSummary) {
    // Items are added inside the callback given to Collect, and each test has its own key for the
    // Once source.
    ASSERT_TRUE(rewards().Collect(RewardSource::Once("Screens/Normal", nullptr),
                                  [&] { rewards().AddItem(Itens::boxNormal, 0, 1, 0); }));
    view->OfferDoubling();
    view->OnOpen("CAIXA", true, HeaderAlign::Center, false);
    ASSERT_EQ(view->stage(), RewardsView::Stage::BoxOpening);
    world.RunFor(0.2f);
    Shot("rewards_box_opening.png");
    ExpectColour("RewardsShade", kScreen, 0.95);  // over the whole menu
    ExpectColour("BoxPicture", kPanel);
    ExpectColour("OpenBoxButton", kGold);
    EXPECT_TRUE(world.HasText("BoxHint"));

    world.TapOn("OpenBoxButton");
    // How many items the box gives is not assumed: the loop taps on for as long as the stage is
    // Reveal, and the check after it demands that the Summary comes next.
    ASSERT_TRUE(world.RunUntil([&] { return view->stage() == RewardsView::Stage::Reveal; }, 3));
    while (view->stage() == RewardsView::Stage::Reveal) Next();
    ASSERT_EQ(view->stage(), RewardsView::Stage::Summary);
    // The cells are looked at only after the view's own delay plus 0.3 s, and the list is asserted
    // non-empty before the rect of a cell is asked for.
    world.RunFor(RewardsView::kSummaryDelay + 0.3f);
    ASSERT_FALSE(view->ItensObj().empty());
    Shot("rewards_summary.png");
    EXPECT_TRUE(world.HasText("SummaryTitle"));
    // A smaller patch than ExpectColour's: it starts 4 pixels in and ends at 20, where the other
    // would end at 30.
    auto cell = world.PixelRect("Cell");
    EXPECT_GT(world.Share({cell.x + 4, cell.y + 4, 16, 16}, AppTestWorld::Near(kCream)), 0.8);
    ExpectColour("CollectButton", kGold);
    world.TapOn("CollectButton");
    EXPECT_FALSE(view->IsOpen());
}

TEST_F(RewardsScreensTest, TheFourRevealBoxes) {
    // One item for each kind of reveal box. They come up in the order they are added, so the shots
    // below have to follow the same order: smart, item, player, card.
    ASSERT_TRUE(rewards().Collect(RewardSource::Once("Screens/1", nullptr), [&] {
        rewards().AddItem(Itens::smartPoints, 110, 30, 0);
        rewards().AddItem(Itens::coins, 0, 25, 0);
        rewards().AddItem(Itens::players, 120, 0, 0);
        rewards().AddItem(Itens::frontDeck, static_cast<int>(FrontCardEnum::Deck02), 5, 0);
    }));
    view->OnOpen("TESTE", true, HeaderAlign::Center, false);
    world.RunFor(1.5f);
    Shot("rewards_box_smart.png");
    ExpectColour("SmartBox", kPanel);
    EXPECT_TRUE(world.HasText("SmartName"));
    EXPECT_TRUE(world.HasText("SmartWon"));
    EXPECT_EQ(world.FindAny("CollectCount")->GetComponent<ui::Label>()->text(), "1/4");

    Next();
    world.RunFor(0.5f);
    Shot("rewards_box_item.png");
    // The expected colour is asked of the view itself, so this proves that the coin pattern was
    // chosen, not what shade it has.
    ExpectColour("ItemBack", ItensBoxView::PatternColor(ItemPattern::Coins));
    EXPECT_TRUE(world.HasText("ItemAmount"));

    Next();
    world.RunFor(1.5f);  // past the reveal of the silhouette
    Shot("rewards_box_player.png");
    ExpectColour("PlayerEffectEnd", kBarFill, 0.3);
    EXPECT_TRUE(world.HasText("PlayerName"));
    // The start of the effect must be gone by the time its end is on show, which is why this check
    // needs the longer wait above.
    EXPECT_EQ(world.FindAny("PlayerEffectStart"), nullptr);

    Next();
    world.RunFor(0.5f);
    Shot("rewards_box_card.png");
    ExpectColour("CardBox", kPanel);
    EXPECT_TRUE(world.HasText("CardName"));
    EXPECT_TRUE(world.HasText("CardEarn"));
    auto bar = world.PixelRect("CardBar");
    // Looks at the first 40 pixels of the bar, 8 high around its middle line: for a bar 20 high
    // that is from 6 to 14. A bar with no progress drawn would fail here.
    EXPECT_GT(world.Share({bar.x, bar.y + bar.height / 2 - 4, 40, 8}, AppTestWorld::Near(kBarFill)), 0.5);
}

// A box granted and not opened is kept in the records: the next menu start opens the panel on it.
TEST_F(RewardsScreensTest, APendingBoxReopensThePanelAtTheNextMenuStart) {
    ASSERT_TRUE(rewards().Collect(RewardSource::Once("Screens/Box", nullptr),
                                  [&] { rewards().AddItem(Itens::boxGreat, 0, 1, 0); }));
    // Granting alone must not open the panel; otherwise the opening checked below would prove
    // nothing about the menu start.
    ASSERT_FALSE(view->IsOpen());
    VNTools::Scene()->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::none);
    // Shows that a load has really begun, so that reaching MENU below does not just mean the menu
    // the test already stood in.
    ASSERT_TRUE(VNTools::Scene()->Loading);
    ASSERT_TRUE(world.ReachScene(TrucoScene::MENU));
    world.RunFor(0.5f);
    view = world.FindObjectOfType<RewardsView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->stage(), RewardsView::Stage::BoxOpening);
    // Showing the box does not use it up: it stays listed while the panel waits at BoxOpening.
    ASSERT_EQ(rewards().listBox().size(), 1u);
    EXPECT_EQ(rewards().listBox().front().itemName, Itens::boxGreat);
}

}  // namespace
