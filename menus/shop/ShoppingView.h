#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "menus/shop/ShopRules.h"
#include "menus/shop/ShopTexts.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IItemInfo.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
class ScrollRect;
}  // namespace platform::ui
namespace progression {
class MoveTowardController;
}
class BuyItemView;
class MenuFreeRewardButton;
class RewardService;
class ShoppingView;

// What the buy panel calls after a paid purchase.
class IBuyCallback {
  public:
    virtual ~IBuyCallback() = default;
    // Inside the purchase's update, beside the charge and the grant: what must never be saved without
    // them (or they without it).
    virtual void OnPaid() {}
    virtual void IsSuccess() = 0;
};

using ShopClicks =
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>;

// One item for sale: its kind, id and amount are scene data; price and currency come from the
// shop's tables.
class BuyItemButton : public platform::engine::Component, public IBuyCallback {
  public:
    Itens itemEnum = Itens::none;
    int itemID = 0;
    int amount = 0;
    platform::engine::Ref<platform::ui::Label> _PriceText;
    platform::engine::Ref<platform::ui::Label> _ItemNameText;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::engine::GameObject> iconCurrency;
    platform::engine::Ref<BuyItemView> buyItemView;
    platform::engine::Ref<ShoppingView> shoppingView;

    // Hidden, bought ("COMPRADO", no taps) or on sale, by the player's records.
    void CheckButton();
    void ClickButton();
    void IsSuccess() override {}
    ShopRules::ButtonState state() const { return state_; }

    void Awake() override;
    void OnDestroy() override;

  private:
    ShopClicks clicks_;
    ShopRules::ButtonState state_ = ShopRules::ButtonState::Price;
};

// The day's promotion on the offers side, with its countdown to the next server midnight.
class DailyOfferButton : public platform::engine::Component, public IBuyCallback {
  public:
    platform::engine::Ref<platform::engine::GameObject> _objRedLine;
    platform::engine::Ref<platform::ui::Image> _iconImage;
    platform::engine::Ref<platform::ui::Image> _currencyImage;
    platform::engine::Ref<platform::ui::Image> _realCurrencyImage;
    platform::engine::Ref<platform::ui::Button> _OpenButton;
    platform::engine::Ref<platform::ui::Label> _priceText;
    platform::engine::Ref<platform::ui::Label> _realPriceText;
    platform::engine::Ref<platform::ui::Label> _nameText;
    platform::engine::Ref<platform::ui::Label> _amountText;
    platform::engine::Ref<platform::ui::Label> _timerText;
    platform::engine::Ref<ShoppingView> shoppingView;
    platform::engine::Ref<BuyItemView> buyItemView;
    ShopRules::InfoPromotion promo;
    float timeOffer = 0;
    bool timerChecked = false;

    void LoadData();
    void SetDailyOfferTime();
    void CheckTimer() { SetDailyOfferTime(); }
    void OpenBuyPanel();
    void OnPaid() override;
    void IsSuccess() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    ShopClicks clicks_;
    platform::assets::SpriteLoader sprites_;
};

// The buy panel: takes the price off the balance and grants the item through the reward service,
// or, for coins, credits them with the coins fly-in.
class BuyItemView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Button> _BuyButton;
    platform::engine::Ref<platform::ui::Button> _InfoButton;
    platform::engine::Ref<platform::ui::Label> _PriceText;
    platform::engine::Ref<platform::ui::Label> _ItemNameText;
    platform::engine::Ref<platform::ui::Label> _AmountText;
    platform::engine::Ref<platform::ui::Image> _ItemImage;
    platform::engine::Ref<platform::ui::Image> _CurrencyImage;
    platform::engine::Ref<ShoppingView> shoppingView;
    Itens itemEnum = Itens::none;
    int itemID = 0;
    int price = 0;
    int itemAmount = 0;
    bool promotion = false;
    CurrenciesEnum currency = CurrenciesEnum::none;
    IBuyCallback* _Callback = nullptr;
    platform::engine::Ref<progression::MoveTowardController> moveTowardsGold;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    void OpenItem(Itens kind, CurrenciesEnum currency, const std::string& name, int id, int price, int amount,
                  bool promotion, IBuyCallback* callback);
    void BuyButton();
    void InfoButton();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    RewardService* Rewards() const;
    ShopClicks clicks_;
    platform::assets::SpriteLoader sprites_;
    int purchases_ = 0;
};

// The item information popup shared by the shop, the decks screen, the character detail and the
// roads (registered as IItemInfo). The first one keeps its place; a second removes itself.
class ItemInfo : public BaseView, public IItemInfo {
  public:
    platform::engine::Ref<platform::ui::Image> imgItem;
    platform::engine::Ref<platform::ui::Label> txtItemAmount;
    platform::engine::Ref<platform::ui::Label> txtItemName;
    platform::engine::Ref<platform::ui::Label> txtItemDesc;
    platform::engine::Ref<platform::engine::GameObject> panelCurrency;
    platform::engine::Ref<platform::ui::Image> imgCurrency;

    static ItemInfo* Instance();
    void ShowItem(Itens kind, int idItem, int auxItem, int itemAmount) override;
    void OnClose() { Hide(true); }
    void JustSetCanvas() { JustHideCanvas(); }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    platform::assets::SpriteLoader sprites_;
};

// The shop ("LOJA"): offers and resources on one horizontal page. Registered as IShoppingView.
class ShoppingView : public BaseView, public IShoppingView {
  public:
    // The shop's draws (the mascot line, the featured offer, the day's promotion).
    static constexpr std::uint64_t kShopStream = 0x53686f70ull;

    platform::engine::Ref<platform::ui::Button> _OffersButton;
    platform::engine::Ref<platform::ui::Button> _ResourcesButton;
    platform::engine::Ref<platform::engine::GameObject> objFocus;
    std::vector<platform::engine::Ref<platform::ui::Label>> bottonsTapText;
    std::vector<platform::render::TextGradient> bottonsTapColor;
    ScrollShoppingSelected scrollOpened = ScrollShoppingSelected::offers;
    platform::engine::Ref<platform::ui::RectTransform> content;
    platform::engine::Ref<platform::ui::ScrollRect> _scrollEvent;
    platform::engine::Ref<DailyOfferButton> offerButton;
    platform::engine::Ref<MenuFreeRewardButton> _menuFreeRewardButton;
    platform::engine::Ref<platform::ui::Label> _kingBaloonText;
    std::vector<platform::engine::Ref<BuyItemButton>> featured;  // skin111, skin121, player200, skin201
    std::vector<platform::engine::Ref<BuyItemButton>> buttons;   // every item button of the page
    platform::engine::Ref<BuyItemButton> buyItemButtonSelected;
    // The shop's own balances beside its title.
    platform::engine::Ref<platform::ui::Label> coinsText;
    platform::engine::Ref<platform::ui::Label> beansText;
    bool dataLoaded = false;
    bool loadedOnce = false;
    // The pictures of the shop's page, read once each.
    platform::assets::SpriteLoader sprites;
    std::string _TitleHeader = std::string(ShopTexts::kTitle);
    bool showCurrencies = true;
    HeaderAlign headerAlign = HeaderAlign::Left;

    static int GetItemPrice(Itens kind, int id) { return ShopRules::GetItemPrice(kind, id); }
    static CurrenciesEnum GetItemCurrency(Itens kind) { return ShopRules::GetItemCurrency(kind); }
    static ShopRules::InfoPromotion GetInfoPromotion(Promotion id) {
        return ShopRules::GetInfoPromotion(static_cast<std::int32_t>(id));
    }

    void SetScroll(ScrollShoppingSelected tab);
    void ListenerScroll(platform::engine::Vector2 normalized);
    void LoadData();
    void CheckItemPromotion();
    void RandomPromo();
    void OnPlayerPurchased();
    void UpdateBalances();
    const std::string& kingLine() const { return kingLine_; }

    // IShoppingView
    void ShowWithoutSound() override { BaseView::ShowWithoutSound(); }
    std::string TitleHeader() const override { return _TitleHeader; }

    // The shop with its buy panel on `content`, its button on `buttonParent`, the item popup on
    // `infoParent` (over every screen that opens it).
    struct Built {
        ShoppingView* shop = nullptr;
        BuyItemView* buy = nullptr;
        ItemInfo* info = nullptr;
    };
    static Built Build(platform::engine::World& world, platform::engine::GameObject& content,
                       platform::engine::GameObject& buttonParent, platform::engine::GameObject& infoParent);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> PageRows();
    static std::span<const Varnel::Games::UiRow> BuyRows();
    static std::span<const Varnel::Games::UiRow> InfoRows();
    static std::span<const Varnel::Games::UiRow> ButtonRows();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void ShowFocus();
    ShopClicks clicks_;
    platform::engine::Random random_;
    std::string kingLine_;
    platform::engine::Event<>::Token dayToken_{}, currencyToken_{}, scrollToken_{};
    bool listening_ = false;
};
