/*
 * Opens the shop from a new guest's home and checks its tabs, buy panel, item popup and a
 * purchase, both by pixels and by the player's balance. The first test is one long walk in which
 * the steps depend on each other: the credited beans pay for the box, and the box chosen on the
 * offers tab is the one the popup describes and the buy button charges for. The second test enters
 * by the wheel button instead and checks that the daily wheel lies over the shop.
 */
#include "scenes/MenuShop.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/shop/ShoppingView.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/IRewardsPanel.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kBlue = Color::FromRgb(0x4FA3FF);
const Color kPanel = Color::FromRgb(0x1E2838);
const Color kFocus = Color::FromRgb(0xFFD24A);

// The search includes inactive children. A missing object or label yields an empty string, which
// fails the comparison without a crash.
std::string Text(AppTestWorld& w, const char* name) {
    auto* object = w.FindAny(name);
    auto* label = object ? object->GetComponentInChildren<platform::ui::Label>(true) : nullptr;
    return label ? label->text() : std::string();
}

// A strip near the lower-right corner of a panel, where nothing is drawn over it.
AppTestWorld::Rect Corner(AppTestWorld& w, const char* name) {
    // The strip ends at 95% of the width and 96% of the height, short of the edges. For a panel of
    // 400 by 200 at the origin it starts at (340, 180) and is 40 wide and 12 high.
    auto r = w.PixelRect(name);
    return {r.x + r.width * 0.85f, r.y + r.height * 0.9f, r.width * 0.1f, r.height * 0.06f};
}

// The focus marker sits under the tab it names.
bool FocusUnder(AppTestWorld& w, const char* tab) {
    auto marker = w.PixelRect("ShopFocus");
    auto under = w.PixelRect(tab);
    // Only the left edges are compared, with less than 4 pixels between them; the height is not
    // checked. The colour test makes a marker that is in place but not drawn fail too.
    return std::abs(marker.x - under.x) < 4 && w.Share(marker, AppTestWorld::Near(kFocus), 1) > 0.5;
}

// From the home of a new guest: both tabs of the shop, the buy panel and the item popup drawn, then
// a box bought with the reward panel opened over the shop.
TEST(MenuShopTest, BothTabsTheBuyPanelAndTheItemPopupDrawnAndABoxBought) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    auto* profile = VNTools::Profile();
    ASSERT_NE(profile, nullptr);
    // Added to whatever the guest already has, so the box at 15 beans can be paid for.
    profile->Currencies()->SetValue(CurrenciesEnum::Beans, 100, CurrencyAction::add, true);
    w.RunFor(0.5f);
    w.Render();
    EXPECT_GT(w.Share(w.PixelRect("OpenShop"), AppTestWorld::Near(kBlue), 8), 0.5);

    w.TapOn("OpenShop");
    w.RunFor(1);
    auto* shop = w.FindObjectOfType<ShoppingView>(true);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->shown());
    w.Render();
    w.SaveArtifact("menus/shop_offers.png");
    EXPECT_TRUE(FocusUnder(w, "ShopOffersTab"));
    EXPECT_GT(w.Share(Corner(w, "ShopDaily"), AppTestWorld::Near(kPanel), 1), 0.6);
    EXPECT_TRUE(w.HasText("ShopKingText"));
    // Compared with the stored balance and not with 100, so a starting balance does not matter.
    EXPECT_EQ(Text(w, "ShopBeansValue"), std::to_string(profile->Currencies()->Beans));

    w.TapOn("ShopResourcesTab");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/shop_resources.png");
    EXPECT_EQ(shop->scrollOpened, ScrollShoppingSelected::resources);
    EXPECT_TRUE(FocusUnder(w, "ShopResourcesTab"));
    EXPECT_GT(w.Share(Corner(w, "ShopCoinPacks"), AppTestWorld::Near(kPanel), 1), 0.6);

    // The box is sold on the offers tab, so the test has to leave the resources tab before tapping
    // it.
    w.TapOn("ShopOffersTab");
    w.RunFor(0.5f);
    w.TapOn("ShopBoxGreat");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/shop_buy.png");
    EXPECT_GT(w.Share(Corner(w, "ShopBuyPanel"), AppTestWorld::Near(kPanel), 1), 0.6);
    EXPECT_EQ(Text(w, "ShopBuyPrice"), "15");
    EXPECT_EQ(Text(w, "ShopBuyAmount"), "x1");

    w.TapOn("ShopBuyInfo");
    w.RunFor(0.5f);
    w.Render();
    w.SaveArtifact("menus/item_info.png");
    EXPECT_GT(w.Share(w.PixelRect("ItemInfoClose"), AppTestWorld::Near(Color::FromRgb(0xE8343C)), 8), 0.3);
    EXPECT_TRUE(w.HasText("ItemInfoName"));
    w.TapOn("ItemInfoClose");
    w.RunFor(0.5f);

    // Read just before the purchase, so the difference of 15 is the price shown on the buy panel
    // and nothing else.
    const int beans = profile->Currencies()->Beans;
    w.TapOn("ShopBuyButton");
    w.RunFor(0.5f);
    EXPECT_EQ(profile->Currencies()->Beans, beans - 15);
    auto* panel = VNTools::Get<IRewardsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(Text(w, "ShopBeansValue"), std::to_string(beans - 15));
}

}  // namespace

namespace {
// The wheel button opens the shop with the daily wheel over it.
TEST(MenuShopTest, TheWheelButtonOpensTheDailyWheelOverTheShop) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    w.TapOn("MenuWheelButton");
    w.RunFor(1);
    auto* shop = w.FindObjectOfType<ShoppingView>(true);
    ASSERT_TRUE(shop && shop->shown());
    w.Render();
    // The shop being shown does not prove the stacking. The gold at the middle of the spin button
    // is visible only if the wheel is drawn over the shop.
    EXPECT_GT(w.Share(w.CenterBox("DailyFreeSpin", 40), AppTestWorld::Near(Color::FromRgb(0xF2B632)), 0),
              0.6);
}
}  // namespace
