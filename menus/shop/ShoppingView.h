/*
 * Holds the shop screen's state and the static entry point that builds it. Build creates the
 * screen, the buy panel and the item popup from layout tables, fills the public references and
 * then activates the objects, so the lifecycle methods run on a wired view. Item buttons reach the
 * shop and the buy panel through links set in Build, while prices and currencies are looked up in
 * ShopRules rather than kept here. The open tab, the scroll position and the tab label colours
 * belong together and have to agree on which half of the page is showing.
 */
#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "menus/shop/BuyItemView.h"
#include "menus/shop/ItemInfo.h"
#include "menus/shop/ShopRules.h"
#include "menus/shop/ShopSales.h"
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

// The shop ("LOJA"): offers and resources on one horizontal page. Registered as IShoppingView.
class ShoppingView : public BaseView, public IShoppingView {
  public:
    // The shop's draws (the mascot line, the featured offer, the day's promotion).
    static constexpr std::uint64_t kShopStream = 0x53686f70ull;

    platform::engine::Ref<platform::ui::Button> _OffersButton;
    platform::engine::Ref<platform::ui::Button> _ResourcesButton;
    platform::engine::Ref<platform::engine::GameObject> objFocus;
    // Indexed by tab: [0] offers, [1] resources. The colours below are indexed by state instead,
    // [0] normal and [1] focused, so the two vectors are not pairs.
    std::vector<platform::engine::Ref<platform::ui::Label>> bottonsTapText;
    std::vector<platform::render::TextGradient> bottonsTapColor;
    ScrollShoppingSelected scrollOpened = ScrollShoppingSelected::offers;
    platform::engine::Ref<platform::ui::RectTransform> content;
    platform::engine::Ref<platform::ui::ScrollRect> _scrollEvent;
    platform::engine::Ref<DailyOfferButton> offerButton;
    platform::engine::Ref<MenuFreeRewardButton> _menuFreeRewardButton;
    platform::engine::Ref<platform::ui::Label> _kingBaloonText;
    // A subset of `buttons`, in this fixed order, so both vectors refer to the same objects. The
    // four share one place on the page and are built inactive; showing two at once would stack
    // them.
    std::vector<platform::engine::Ref<BuyItemButton>> featured;  // skin111, skin121, player200, skin201
    // The daily offer is not in here: it is a DailyOfferButton, held by offerButton.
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
        // May be a popup built earlier for another screen, in which case it does not sit under the
        // infoParent given to this call.
        ItemInfo* info = nullptr;
    };
    static Built Build(platform::engine::World& world, platform::engine::GameObject& content,
                       platform::engine::GameObject& buttonParent, platform::engine::GameObject& infoParent);
    // The spans point at static tables, so they stay valid for the whole run and can be read
    // without building a shop.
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
