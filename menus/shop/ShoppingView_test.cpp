/*
 * Exercises the shop from the built screen down to the player's records. The fixture registers the
 * services, builds the three views on one canvas and hands the buy panel a real reward service.
 * Tests then set balances, open an item through the buy panel or a page button, press buy, and
 * compare balances, rewards, messages and button states. The recording fakes show which panels
 * were asked for, and a settable clock drives the countdown. Refusals are checked from both sides:
 * the message appears and nothing is taken.
 */
#include "menus/shop/ShoppingView.h"

#include <gtest/gtest.h>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/settings/VNActionEvents.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/records/RecordReader.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
namespace ui = platform::ui;
using platform::engine::GameObject;

// Stands in for the reward panel and notes how it was opened, so tests can check the title, the
// currency flag and the alignment without a real panel.
struct FakeRewardsPanel : IRewardsPanel {
    struct Open {
        std::string title;
        bool currencies;
        HeaderAlign align;
        bool isFree;
    };
    std::vector<Open> opens;
    int doublings = 0;
    void OnOpen(const std::string& title, bool currencies, HeaderAlign align, bool isFree,
                std::function<void()> closed) override {
        // Recorded before `closed` runs, so an opening triggered from that callback would be
        // listed after this one. Calling it at once acts as a player who closes the panel
        // immediately; otherwise whatever waits for the closing would never continue.
        opens.push_back({title, currencies, align, isFree});
        if (closed) closed();
    }
    // Consistent with the above: the panel has already closed by the time anyone can ask.
    bool IsOpen() const override { return false; }
    void OfferDoubling() override { ++doublings; }
};

struct FakeTopView : IMainTopView {
    std::vector<std::string> titles;
    int pops = 0;
    void ShowPanel(const std::string& title, HeaderAlign, bool) override { titles.push_back(title); }
    void HidePanel(bool) override { ++pops; }
};

struct Clock : IOnlineTime {
    // Starts at noon, well away from the change of day. It stands still while frames run; a test
    // moves it by assigning to it.
    DateTime now{2026, 5, 6, 12, 0, 0};
    DateTime GetTime() const override { return now; }
};

// Counts instead of setting a flag, so a success reported twice is caught too.
struct Callback : IBuyCallback {
    int calls = 0;
    void IsSuccess() override { ++calls; }
};

// The shop over a signed-in player's records on the on-device backend, the shipped catalogue and
// the real reward service; the reward panel and the top bar are fakes that record their calls.
struct ShopFixture : rewards_testing::RewardsFixture {
    // The base fixture is constructed first, so its world already exists when the scope is opened
    // on it.
    ShopFixture() : scope(world()) {
        Start();
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        hub->AddComponent<DefinitionsController>();
        events = hub->AddComponent<VNActionEvents>();
        // Services are registered before Build, since Build activates the views and they may look
        // services up as they wake.
        VNTools::Register<VNProfileController>(profile.get());
        VNTools::Register<IRewardsPanel>(&panel);
        VNTools::Register<IMainTopView>(&top);
        VNTools::Register<IOnlineTime>(&clock);
        auto* messages = hub->AddComponent<VNMessages>();
        auto* messageObject = world().CreateGameObject("Message", hub);
        messageObject->AddComponent<ui::CanvasGroup>();
        message = messageObject->AddComponent<MessageView>();
        // The message view is real and gets real labels, because the tests read the refusal text
        // from them.
        message->_HeaderText = world().CreateGameObject("Header", messageObject)->AddComponent<ui::Label>();
        message->_DescText = world().CreateGameObject("Text", messageObject)->AddComponent<ui::Label>();
        messages->panel = message;
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        // One canvas serves as all three parents; the views do not depend on having separate ones.
        built = ShoppingView::Build(world(), *canvas, *canvas, *canvas);
        // Set by hand so that purchases go to the fixture's service, the same one whose pending
        // boxes the tests count.
        built.buy->rewardService = service.get();
        world().RunFrames(1);
    }
    ~ShopFixture() {
        // The fakes are members and are destroyed after this body, so their registrations must go
        // first or the registry would keep pointers to dead objects.
        VNTools::Unregister<IRewardsPanel>(&panel);
        VNTools::Unregister<IMainTopView>(&top);
        VNTools::Unregister<IOnlineTime>(&clock);
    }

    platform::engine::testing::TestWorld& world() { return backend.world; }
    Currencies& Balances() { return *profile->Currencies(); }
    void SetBalances(int beans, int coins) {
        Balances().Beans = beans;
        Balances().Coins = coins;
    }
    // Searches by kind and id, since either alone is ambiguous: three sales are skins and the box
    // kinds share id 1. It throws when nothing matches, so a wrong pair fails at the lookup and
    // not later on a null pointer. The daily offer is not in this list.
    BuyItemButton& Button(Itens kind, int id) {
        for (auto& ref : built.shop->buttons)
            if (auto* b = ref.Get(); b && b->itemEnum == kind && b->itemID == id) return *b;
        throw std::runtime_error("no such button");
    }
    void OpenShop() {
        built.shop->Show();
        world().RunFrames(2);
    }
    int PendingBoxes() { return static_cast<int>(service->listBox().size()); }
    static std::string Text(const platform::engine::Ref<ui::Label>& label) { return label.Get()->text(); }

    // Declared first among the members, so it is destroyed last and the world stays in scope while
    // the others go.
    platform::engine::World::Scope scope;
    FakeRewardsPanel panel;
    FakeTopView top;
    Clock clock;
    VNActionEvents* events = nullptr;
    MessageView* message = nullptr;
    ShoppingView::Built built;
};

// One purchase per kind, with a balance exactly equal to the price. The great box costs 15 beans
// and the player holds 15, so a correct charge leaves 0 and an overcharge could not be paid.
TEST(ShoppingView, BuysByKind) {
    struct Case {
        const char* name;
        Itens kind;
        int id;
        int amount;
        int beans, coins;
        std::function<void(ShopFixture&)> setup;
        std::function<void(ShopFixture&)> check;
        bool rewardPanel;
    } cases[] = {
        {"box",
         Itens::boxGreat,
         1,
         1,
         15,
         0,
         {},
         [](ShopFixture& f) { EXPECT_EQ(f.PendingBoxes(), 1); },
         true},
        {"coin pack",
         Itens::coins,
         2,
         1200,
         35,
         0,
         {},
         [](ShopFixture& f) { EXPECT_EQ(f.Balances().Coins, 1200); },
         false},
        {"character",
         Itens::players,
         200,
         1,
         250,
         0,
         {},
         [](ShopFixture& f) { EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player200, 1)); },
         true},
        {"second skin", Itens::playerSkin, 201, 1, 100, 0,
         [](ShopFixture& f) { f.profile->GetTruqueiro(RadivuririEnum::player200).SetAvailable(1); },
         [](ShopFixture& f) { EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player200, 2)); },
         true},
        {"deck back",
         Itens::backDeck,
         3,
         50,
         30,
         0,
         {},
         [](ShopFixture& f) { EXPECT_EQ(f.profile->GetDeckBack(BackCardEnum::Verse03).PuzzleAmount, 50); },
         true},
        {"box for coins",
         Itens::boxNormal,
         1,
         1,
         0,
         100,
         {},
         [](ShopFixture& f) { EXPECT_EQ(f.PendingBoxes(), 1); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so balances, pending boxes and recorded openings start from
        // nothing.
        ShopFixture f;
        // The setup runs before the balances are set, so nothing it does to them can disturb the
        // exact sum needed.
        if (c.setup) c.setup(f);
        f.SetBalances(c.beans, c.coins);
        Callback callback;
        auto* buy = f.built.buy;
        // Price and currency come from the rules and not from the case, so a case states just the
        // balance it expects to be enough.
        buy->OpenItem(c.kind, ShopRules::GetItemCurrency(c.kind), "x", c.id,
                      ShopRules::GetItemPrice(c.kind, c.id), c.amount, false, &callback);
        EXPECT_TRUE(buy->shown());
        buy->BuyButton();
        f.world().RunFrames(2);
        EXPECT_EQ(f.Balances().Beans, 0);
        // A coin pack adds coins, so its case checks the coin balance by itself: 1200 rather than
        // 0.
        if (c.kind != Itens::coins) {
            EXPECT_EQ(f.Balances().Coins, 0);
        }
        c.check(f);
        EXPECT_EQ(callback.calls, 1);
        EXPECT_FALSE(buy->shown());
        // An ASSERT because opens[0] is read below. Coins are credited without opening the reward
        // panel, hence the 0 for that case.
        ASSERT_EQ(f.panel.opens.size(), c.rewardPanel ? 1u : 0u);
        if (c.rewardPanel) {
            EXPECT_EQ(f.panel.opens[0].title, "LOJA");
            EXPECT_TRUE(f.panel.opens[0].currencies);
            EXPECT_EQ(f.panel.opens[0].align, HeaderAlign::Left);
            EXPECT_FALSE(f.panel.opens[0].isFree);
        }
        EXPECT_EQ(f.panel.doublings, 0) << "a bought box never offers the coin doubling";
    }
}

// The balance is one short of the price, 14 against 15, which tests the exact boundary.
TEST(ShoppingView, ABalanceBelowThePriceIsRefusedWithNothingTaken) {
    ShopFixture f;
    f.SetBalances(14, 0);
    Callback callback;
    f.built.buy->OpenItem(Itens::boxGreat, CurrenciesEnum::Beans, "x", 1, 15, 1, false, &callback);
    f.built.buy->BuyButton();
    f.world().RunFrames(1);
    EXPECT_EQ(f.Balances().Beans, 14);
    EXPECT_EQ(f.PendingBoxes(), 0);
    EXPECT_EQ(callback.calls, 0);
    EXPECT_TRUE(f.panel.opens.empty());
    EXPECT_EQ(f.message->_HeaderText.Get()->text(), "Atenção");
    EXPECT_EQ(f.message->_DescText.Get()->text(), "Valor insuficiente para essa compra.");
    // The panel stays open after a refusal, so the player is not thrown back to the page.
    EXPECT_TRUE(f.built.buy->shown());
}

TEST(ShoppingView, ADeckBoxIsNotSoldOnceEveryDeckIsComplete) {
    ShopFixture f;
    f.SetBalances(30, 0);
    // BoxDeckAux is 0 while a deck piece is still missing and changes once all are complete.
    // Checking it before and after proves that the loops really brought about the state under
    // test.
    ASSERT_EQ(f.service->BoxDeckAux(), 0);
    // Fronts and backs both have to be filled: each deck gets exactly the number of pieces that
    // completes it.
    for (const auto& d : f.definitions.frontDeckService.records())
        f.profile->GetDeckFront(d.Deck).PuzzleAmount = d.ToUnlock;
    for (const auto& d : f.definitions.backDeckService.records())
        f.profile->GetDeckBack(d.Deck).PuzzleAmount = d.ToUnlock;
    ASSERT_NE(f.service->BoxDeckAux(), 0);
    Callback callback;
    // The price is 10 and the balance 30, so a lack of beans cannot be the reason for the refusal.
    f.built.buy->OpenItem(Itens::boxDeck, CurrenciesEnum::Beans, "x", 1, 10, 1, false, &callback);
    f.built.buy->BuyButton();
    f.world().RunFrames(1);
    EXPECT_EQ(f.Balances().Beans, 30) << "nothing taken for an empty box";
    EXPECT_EQ(callback.calls, 0);
    EXPECT_TRUE(f.panel.opens.empty());
    EXPECT_EQ(f.message->_DescText.Get()->text(), "Você já completou todos os baralhos.");
}

TEST(ShoppingView, ABoxIsNotSoldPastTheLimitOfUnopenedBoxes) {
    ShopFixture f;
    f.SetBalances(30, 0);
    auto* pending = f.profile->PendingRewards();
    ASSERT_NE(pending, nullptr);
    // Fills the list to the reader's limit directly, without buying. Each entry uses the current
    // size as its id, which gives 0, 1, 2 and so on without duplicates.
    while (pending->Entries.size() < RecordReader::kMaxChildren)
        pending->Entries.emplace_back(static_cast<std::int32_t>(pending->Entries.size()),
                                      static_cast<std::int32_t>(Itens::boxNormal), 1, "Test");
    Callback callback;
    // 30 beans would pay for this box twice over, so the full list is what stops the sale.
    f.built.buy->OpenItem(Itens::boxGreat, CurrenciesEnum::Beans, "x", 1, 15, 1, false, &callback);
    f.built.buy->BuyButton();
    f.world().RunFrames(1);
    EXPECT_EQ(f.Balances().Beans, 30) << "no room for the box: nothing taken";
    EXPECT_EQ(callback.calls, 0);
    EXPECT_TRUE(f.panel.opens.empty());
}

TEST(ShoppingView, TheTablePriceIsChargedWhateverTheButtonReads) {
    ShopFixture f;
    f.SetBalances(20, 0);
    f.OpenShop();
    auto& button = f.Button(Itens::boxGreat, 1);
    EXPECT_EQ(ShopFixture::Text(button._PriceText), "15");
    // Falsifies the label to show that the price is not read back from the screen. With 20 beans,
    // a charge of 15 leaves 5; a charge taken from the label would leave 19.
    button._PriceText.Get()->setText("1");
    button.ClickButton();
    EXPECT_EQ(f.built.buy->price, 15);
    f.built.buy->BuyButton();
    EXPECT_EQ(f.Balances().Beans, 5);
}

TEST(ShoppingView, WhatIsOwnedReadsBoughtAtOpeningAndAfterAPurchase) {
    ShopFixture f;
    // Done before the shop opens, so this half covers the state read at opening.
    f.profile->GetDeckBack(BackCardEnum::Verse04).SetUnlocked(true);
    f.OpenShop();
    auto& back4 = f.Button(Itens::backDeck, 4);
    EXPECT_EQ(back4.state(), ShopRules::ButtonState::Bought);
    EXPECT_EQ(ShopFixture::Text(back4._PriceText), "COMPRADO");
    EXPECT_FALSE(back4._ClickButton.Get()->interactable());
    EXPECT_FALSE(back4.iconCurrency.Get()->activeSelf());

    // A back bought with its pieces complete is not sold again.
    auto& back3 = f.Button(Itens::backDeck, 3);
    EXPECT_EQ(back3.state(), ShopRules::ButtonState::Price);
    // Exactly the price of the back. The state checked afterwards must change while the shop stays
    // open, without another OpenShop.
    f.SetBalances(30, 0);
    back3.ClickButton();
    f.built.buy->BuyButton();
    EXPECT_EQ(back3.state(), ShopRules::ButtonState::Bought);
    EXPECT_EQ(ShopFixture::Text(back3._PriceText), "COMPRADO");

    // The featured character once owned.
    auto& character = f.Button(Itens::players, 200);
    ASSERT_TRUE(character.gameObject().activeSelf()) << "the only candidate the catalogue can grant";
    EXPECT_EQ(character.state(), ShopRules::ButtonState::Price);
    // The previous purchase used up the beans, so the balance is set again for the character.
    f.SetBalances(250, 0);
    character.ClickButton();
    f.built.buy->BuyButton();
    EXPECT_EQ(character.state(), ShopRules::ButtonState::Bought);
    EXPECT_EQ(ShopFixture::Text(character._PriceText), "COMPRADO");
}

// The index follows the featured order: 2 is character 200 and 3 is its second skin, 201. A new
// player is offered the character, its owner the skin, and an owner of both gets no offer. The
// skins at 0 and 1 are not expected in any of the cases.
TEST(ShoppingView, TheFeaturedOfferIsPickedOnceAmongWhatCanBeBought) {
    struct Case {
        const char* name;
        int skinsOf200;
        int shown;  // index into the four, -1 for none
    } cases[] = {{"new player", 0, 2}, {"owns 200", 1, 3}, {"owns both skins", 2, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopFixture f;
        // Grants skin 1, then skin 2, so the second is not given to a player who lacks the
        // character. With 0 the loop does nothing.
        for (int skin = 1; skin <= c.skinsOf200; ++skin)
            f.profile->GetTruqueiro(RadivuririEnum::player200).SetAvailable(skin);
        f.OpenShop();
        // Checks all four places, so a second offer showing behind the right one would fail as
        // well.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.built.shop->featured[std::size_t(i)].Get()->gameObject().activeSelf(), i == c.shown)
                << i;
    }
}

TEST(ShoppingView, OpeningAndClosing) {
    ShopFixture f;
    f.OpenShop();
    EXPECT_EQ(f.top.titles, std::vector<std::string>{"LOJA"});
    EXPECT_EQ(f.built.shop->scrollOpened, ScrollShoppingSelected::offers);
    const auto& lines = ShopTexts::kKingLines;
    // The line is drawn at random, so the test asks whether it is one of the known lines and not
    // which one.
    EXPECT_NE(std::find(lines.begin(), lines.end(), f.built.shop->kingLine()), lines.end());
    f.built.shop->SetScroll(ScrollShoppingSelected::resources);
    EXPECT_EQ(f.built.shop->scrollOpened, ScrollShoppingSelected::resources);
    // The equal indices are a coincidence: label 1 is the resources tab and colour 1 is the
    // focused look, while label 0 is the offers tab in the normal look.
    EXPECT_EQ(f.built.shop->bottonsTapText[1].Get()->gradient(), f.built.shop->bottonsTapColor[1]);
    EXPECT_EQ(f.built.shop->bottonsTapText[0].Get()->gradient(), f.built.shop->bottonsTapColor[0]);
    f.built.shop->Hide(true);
    // One title was shown and one removal follows, so the top bar returns to what it had before.
    EXPECT_EQ(f.top.pops, 1);
}

TEST(ShoppingView, TheNewDayDrawsAnotherPromotion) {
    ShopFixture f;
    f.profile->GameUtils()->SetIntValues(GameUtilsInt::PromotionID, 4);
    // A single draw could differ from the old value by luck. Five in a row, each compared with the
    // one just before it, make a draw that may repeat itself more likely to show.
    for (int day = 0; day < 5; ++day) {
        const int before = f.profile->GameUtils()->GetUtilsInt(GameUtilsInt::PromotionID).Value;
        f.events->UpdateDaily();
        EXPECT_NE(f.profile->GameUtils()->GetUtilsInt(GameUtilsInt::PromotionID).Value, before);
    }
}

TEST(ShoppingView, TheDailyOfferIsBoughtOnceForTheDay) {
    ShopFixture f;
    // Fixes the promotion instead of leaving it to the draw, so the prices and the item below are
    // known.
    f.profile->GameUtils()->SetIntValues(GameUtilsInt::PromotionID, int(Promotion::promotion05));
    f.OpenShop();
    auto* offer = f.built.shop->offerButton.Get();
    ASSERT_TRUE(offer->gameObject().activeSelf());
    EXPECT_EQ(ShopFixture::Text(offer->_priceText), "15");
    EXPECT_EQ(ShopFixture::Text(offer->_realPriceText), "10");
    EXPECT_EQ(ShopFixture::Text(offer->_amountText), "x1");
    EXPECT_TRUE(offer->_objRedLine.Get()->activeSelf());
    f.SetBalances(15, 0);
    offer->OpenBuyPanel();
    EXPECT_TRUE(f.built.buy->promotion);
    EXPECT_EQ(f.built.buy->price, 15);
    EXPECT_EQ(f.built.buy->itemEnum, Itens::boxDeck);
    {
        // Counts the reports sent while it is in scope, so it is created after the setup and right
        // before the purchase.
        records_testing::NodeReports reports(f);
        f.built.buy->BuyButton();
        // Pending work has to finish before counting; otherwise a second report still on its way
        // would be missed.
        f.Drain();
        // The mark goes with the charge: apart, a stop between them would sell the offer again.
        EXPECT_EQ(reports.count(), 1);
    }
    EXPECT_EQ(f.Balances().Beans, 0);
    EXPECT_TRUE(f.profile->GameUtils()->GetUtilsBool(GameUtilsBool::DailyAlreadyBought).Value);
    EXPECT_FALSE(offer->gameObject().activeSelf());
    // Closing and opening again shows that the offer is held back by the stored mark and not
    // merely by the hidden object.
    f.built.shop->Hide(false);
    f.OpenShop();
    EXPECT_FALSE(offer->gameObject().activeSelf());
}

TEST(ShoppingView, TheOfferCountdownRestartsAtAFullDay) {
    ShopFixture f;
    // Two seconds before midnight, so the countdown must read 2.
    f.clock.now = DateTime(2026, 5, 6, 23, 59, 58);
    auto* offer = f.built.shop->offerButton.Get();
    offer->SetDailyOfferTime();
    EXPECT_EQ(offer->timeOffer, 2.0f);
    f.OpenShop();
    f.world().RunFor(1);
    // A tolerance is needed because time advances in whole frames and opening the shop has already
    // used a few.
    EXPECT_NEAR(offer->timeOffer, 1.0f, 0.2f);
    // Running frames does not move this clock, so the date is changed by hand before the countdown
    // runs out.
    f.clock.now = DateTime(2026, 5, 7, 0, 0, 0);
    // 1 and 1.5 seconds make 2.5, which is past the 2 that were left. The timer must then start
    // again near 86400, the seconds of a day, instead of going below zero.
    f.world().RunFor(1.5f);
    EXPECT_GT(offer->timeOffer, 86000.0f);
}

TEST(ShoppingView, ItemInfoAmountsAndNames) {
    ShopFixture f;
    // The balances differ from the amounts passed in, so the text shows its source: coins read
    // 777, the balance, and not the 10 handed to ShowItem.
    f.SetBalances(3, 777);
    f.Balances().TokensDouble = 42;
    auto* info = f.built.info;
    ASSERT_NE(info, nullptr);
    // The popup registers itself as the service, so other screens reach this same object.
    EXPECT_EQ(VNTools::Get<IItemInfo>(), info);
    struct Case {
        Itens kind;
        int id, aux, amount;
        std::string amountText, name;
        bool currencyPanel;
    } cases[] = {
        {Itens::coins, 0, 0, 10, "777", "Moedas", false},
        {Itens::beans, 0, 0, 10, "3", "Feijões", false},
        {Itens::doubleSeasonPoints, 0, 0, 1000, "42", "Fichas em dobro", true},
        {Itens::backDeck, 0, 3, 50, "50", "Estrelas", false},
        {Itens::avatarImage, 110, 0, 1, "1", "Avatar", false},
        {Itens::players, 200, 0, 1, "1", "Dalva", false},
        {Itens::boxGreat, 0, 1, 2, "2", "Caixa Grande", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::engine::EnumName(c.kind));
        // For a back the id is 0 and the third argument, 3, names the deck. Coins, beans and
        // double points show what the player holds; the other kinds show the amount passed in.
        info->ShowItem(c.kind, c.id, c.aux, c.amount);
        EXPECT_TRUE(info->shown());
        EXPECT_EQ(ShopFixture::Text(info->txtItemAmount), c.amountText);
        EXPECT_EQ(ShopFixture::Text(info->txtItemName), c.name);
        EXPECT_EQ(info->panelCurrency.Get()->activeSelf(), c.currencyPanel);
        // Closed after each case, so shown() in the next round proves a new opening and not one
        // left over.
        info->OnClose();
        EXPECT_FALSE(info->shown());
    }
    info->ShowItem(Itens::backDeck, 0, 3, 50);
    EXPECT_EQ(ShopFixture::Text(info->txtItemDesc), "Verso de baralho");
}

}  // namespace
