#pragma once
#include <string>
#include <utility>
#include <vector>

#include "menus/MenuParts.h"
#include "menus/shop/ShopRules.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class BuyItemView;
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

using ShopClicks = MenuParts::Clicks;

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
