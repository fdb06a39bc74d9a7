// A new player's road through the shop, by touches and typed text only: a fresh data folder on the
// on-device backend and the lobby's room server on 127.0.0.1; the one outside step is the beans
// and coins credited to his records once he is made. A deck back bought in the shop, one he cannot
// afford refused, the back unlocked and equipped on the decks screen, and the next match's table
// dealing with it; a box and a coin pack bought on the way.
#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/collections/DecksView.h"
#include "menus/shop/ShopTexts.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/Log.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/RewardsView.h"
#include "scenes/testing/RoadTesting.h"
#include "table/cards/CustomizationServices.h"

namespace {
using namespace road_testing;

// A tap at the middle of an object that has no name of its own among its kind (a recycled cell).
void TapAt(AppTestWorld& world, GameObject& object) {
    const auto r = world.PixelRect(object);
    auto& input = world.Service<platform::ui::InputService>();
    input.PointerDown(0, {r.x + r.width / 2, r.y + r.height / 2});
    world.RunFrames(1);
    input.PointerUp(0, {r.x + r.width / 2, r.y + r.height / 2});
    world.RunFrames(1);
}

// The reward panel walked to its end by its buttons: each box opened, each reward shown, collected.
void CollectRewards(AppTestWorld& world, RewardsView& view) {
    for (int step = 0; step < 60 && view.IsOpen(); ++step) {
        switch (view.stage()) {
            case RewardsView::Stage::BoxOpening:
                world.TapOn("OpenBoxButton");
                break;
            case RewardsView::Stage::Reveal:
                world.TapOn("NextButton");
                break;
            case RewardsView::Stage::Summary:
                world.RunFor(RewardsView::kSummaryDelay + 0.3f);
                world.TapOn("CollectButton");
                break;
            default:
                break;
        }
        world.RunFor(1);
    }
    EXPECT_FALSE(view.IsOpen()) << "the reward panel closes by its buttons";
}

void Buy(AppTestWorld& world, const std::string& sale) {
    world.TapOn(sale);
    world.RunFor(0.5f);
    world.TapOn("ShopBuyButton");
    world.RunFor(0.5f);
}

TEST(MenuShopRoad, ADeckBackBoughtUnlockedAndEquippedIsDealtAtTheNextMatch) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
    RoomHost host;
    auto app = StartApp(host, 11);
    auto& world = *app;
    ASSERT_NO_FATAL_FAILURE(WalkTheStory(world));
    ASSERT_NO_FATAL_FAILURE(BecomeANewPlayer(world, "Freguês"));

    // The outside step: beans and coins credited.
    auto* profile = VNTools::Profile();
    ASSERT_TRUE(profile && profile->Currencies());
    auto& balances = *profile->Currencies();
    balances.SetValue(CurrenciesEnum::Beans, 60, CurrencyAction::add, true);
    balances.SetValue(CurrenciesEnum::Coins, 50, CurrencyAction::add, true);
    const int beans = balances.Beans;
    ASSERT_LT(beans - 60, 250) << "the character stays out of reach";
    world.RunFor(0.5f);

    world.TapOn("OpenShop");
    world.RunFor(1);
    auto* shop = world.FindObjectOfType<ShoppingView>(true);
    ASSERT_TRUE(shop && shop->shown());
    EXPECT_EQ(Text(world, "ShopBeansValue"), std::to_string(beans));
    auto* rewards = world.FindObjectOfType<RewardsView>(true);
    ASSERT_TRUE(rewards);

    // A deck back: its amount completes its pieces; the reward panel shows it, the counter drops.
    Buy(world, "ShopBack03");
    EXPECT_TRUE(rewards->IsOpen());
    EXPECT_EQ(balances.Beans, beans - 30);
    EXPECT_EQ(Text(world, "ShopBeansValue"), std::to_string(beans - 30));
    const auto& back = profile->GetDeckBack(BackCardEnum::Verse03);
    EXPECT_GE(back.PuzzleAmount, 50);
    CollectRewards(world, *rewards);

    // A box.
    Buy(world, "ShopBoxGreat");
    EXPECT_EQ(balances.Beans, beans - 45);
    EXPECT_TRUE(rewards->IsOpen());
    CollectRewards(world, *rewards);

    // The featured character is out of reach: refused, nothing taken.
    Buy(world, "Featured200");
    EXPECT_EQ(TextIn(world, "MessagePanel", "MessageText"), ShopTexts::kInsufficientValueForThisPurchase);
    EXPECT_EQ(balances.Beans, beans - 45);
    EXPECT_FALSE(profile->GetTruqueiroAvailable(RadivuririEnum::player200, 1));
    world.TapOn("MessageOk");
    world.RunFor(0.5f);
    world.TapOn("ShopBuyClose");
    world.RunFor(0.5f);

    // A coin pack on the resources tab, credited by the fly-in with no reward panel.
    world.TapOn("ShopResourcesTab");
    world.RunFor(0.5f);
    // The box's contents may hold coins.
    const int coins = balances.Coins;
    Buy(world, "ShopCoins1");
    EXPECT_FALSE(rewards->IsOpen());
    EXPECT_EQ(balances.Beans, beans - 60);
    EXPECT_EQ(balances.Coins, coins + 500);
    auto* fly = shop->gameObject().GetComponent<progression::MoveTowardController>();
    ASSERT_TRUE(fly);
    EXPECT_TRUE(fly->runing);
    world.RunFor(4);
    EXPECT_EQ(Text(world, "ShopCoinsValue"), std::to_string(coins + 500));
    world.TapOn("ShopClose");
    world.RunFor(1);

    // The decks screen: the back unlocked, then equipped.
    world.TapOn("OpenDecks");
    world.RunFor(1);
    world.TapOn("DecksBackTab");
    world.RunFor(1);
    DeckCell* cell = nullptr;
    world.FindAny("BackList")->Visit([&](GameObject& go) {
        if (auto* c = go.GetComponent<DeckCell>(); c && c->deckID == 3 && go.activeInHierarchy()) cell = c;
    });
    ASSERT_TRUE(cell) << "the third back is listed";
    TapAt(world, cell->gameObject());
    world.RunFor(0.5f);
    EXPECT_EQ(TextIn(world, "BackEquip", "Text"), "DESBLOQUEAR");
    world.TapOn("BackEquip");
    world.RunFor(0.5f);
    EXPECT_EQ(TextIn(world, "BackEquip", "Text"), "USAR");
    world.TapOn("BackEquip");
    world.RunFor(0.5f);
    EXPECT_EQ(TextIn(world, "BackEquip", "Text"), "EM USO");
    world.TapOn("DecksClose");
    world.RunFor(1);

    // The next match deals with that back.
    int dealtBack = 0;
    bool backDrawn = false;
    auto played = PlayAQuickMatch(world, [&](G::TableScene& table) {
        ASSERT_TRUE(table.customization);
        dealtBack = table.customization->Cards().EquippedVerse();
        backDrawn = table.customization->DeckSprite() != nullptr;
    });
    EXPECT_TRUE(played.ended);
    EXPECT_EQ(dealtBack, 3);
    EXPECT_TRUE(backDrawn);
    EXPECT_EQ(world.activeScene(), static_cast<int>(TrucoScene::MENU));
}

}  // namespace
