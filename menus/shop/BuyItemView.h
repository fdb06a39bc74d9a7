#pragma once
#include <string>

#include "framework/panels/BaseView.h"
#include "menus/shop/ShopSales.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
namespace progression {
class MoveTowardController;
}
class RewardService;
class ShoppingView;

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
