/*
 * Runs the shop page: its two tabs, the daily offer, one featured offer and the balances. Each
 * opening goes through CheckOpenPanel, which reloads what is out of date and asks the active
 * buttons for their state again. While the view is enabled, a day change draws the next promotion
 * and clears dataLoaded, so the following opening fills the offer button anew. The promotion, the
 * featured offer and the mascot's line all draw from random_, which Awake must set first.
 */
#include "menus/shop/ShoppingView.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNActionEvents.h"
#include "menus/shop/ShopParts.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/wheels/MenuFreeRewardButton.h"

using platform::engine::Ref;
namespace ui = platform::ui;
namespace T = ShopTexts;
using MenuParts::Definitions;
using MenuParts::SetText;
using MenuParts::Unbind;
using ShopParts::Grantable;

// ---- ShoppingView

void ShoppingView::Awake() {
    Init();
    random_ = world().random().Derive(kShopStream);
    // The callbacks hold a Ref and test it at each call, so none of them relies on a raw pointer
    // to the view still being valid.
    Ref<ShoppingView> self(this);
    // The button and its token are stored together, which is what lets Unbind remove these
    // listeners in OnDestroy. The tab is captured by value because the parameter is gone when the
    // click comes.
    auto tab = [&](ui::Button* button, ScrollShoppingSelected which) {
        if (button)
            clicks_.emplace_back(button, button->onClick.Add([self, which] {
                if (auto* v = self.Get()) v->SetScroll(which);
            }));
    };
    tab(_OffersButton.Get(), ScrollShoppingSelected::offers);
    tab(_ResourcesButton.Get(), ScrollShoppingSelected::resources);
    if (auto* scroll = _scrollEvent.Get())
        scrollToken_ = scroll->onValueChanged.Add([self](platform::engine::Vector2 p) {
            if (auto* v = self.Get()) v->ListenerScroll(p);
        });
    VNTools::Register<IShoppingView>(this);
}

void ShoppingView::OnEnable() {
    // The flag keeps a repeated enable from adding the listeners twice, which would draw two
    // promotions for one day. It stays false when there are no events yet, so a later enable tries
    // again.
    if (listening_) return;
    if (auto* events = VNTools::ActionEvents()) {
        Ref<ShoppingView> self(this);
        dayToken_ = events->OnUpdateDay.Add([self] {
            if (auto* v = self.Get()) v->RandomPromo();
        });
        currencyToken_ = events->UpdateTopCurrency.Add([self] {
            if (auto* v = self.Get()) v->UpdateBalances();
        });
        listening_ = true;
    }
}

void ShoppingView::OnDisable() {
    if (!listening_) return;
    if (auto* events = VNTools::ActionEvents()) {
        events->OnUpdateDay.Remove(dayToken_);
        events->UpdateTopCurrency.Remove(currencyToken_);
    }
    // Cleared even when the events are gone, so the next enable subscribes afresh.
    listening_ = false;
}

void ShoppingView::OnDestroy() {
    // Removes the event listeners if the view is still enabled, and does nothing if it was
    // disabled before. The base class is torn down last, after the view's own links are undone.
    OnDisable();
    if (auto* scroll = _scrollEvent.Get()) scroll->onValueChanged.Remove(scrollToken_);
    Unbind(clicks_);
    VNTools::Unregister<IShoppingView>(this);
    BaseView::OnDestroy();
}

void ShoppingView::SetScroll(ScrollShoppingSelected tab) {
    // Set before the scroll is asked, because FollowScroll keeps the current tab at exactly 0.25.
    // At any other position the scroll's own x decides which tab has the focus.
    scrollOpened = tab;
    if (auto* page = content.Get()) {
        const float y = page->anchoredPosition().y;
        // Only x moves the page between tabs; y is read first and written back unchanged.
        page->setAnchoredPosition(
            {tab == ScrollShoppingSelected::offers ? ShopRules::kOffersX : ShopRules::kResourcesX, y});
    }
    if (auto* scroll = _scrollEvent.Get()) ListenerScroll(scroll->normalizedPosition());
}

void ShoppingView::ListenerScroll(platform::engine::Vector2 normalized) {
    scrollOpened = ShopRules::FollowScroll(normalized.x, scrollOpened);
    ShowFocus();
}

// The marker takes its x from the label's parent, not from the label, and keeps its own y. Both
// lists must hold two entries, in the order offers then resources; with another size, the step
// that needs the list is skipped.
void ShoppingView::ShowFocus() {
    const int focused = scrollOpened == ScrollShoppingSelected::offers ? 0 : 1;
    if (auto* focus = objFocus.Get(); focus && bottonsTapText.size() == 2)
        if (auto* label = bottonsTapText[static_cast<std::size_t>(focused)].Get()) {
            auto* marker = focus->GetComponent<ui::RectTransform>();
            auto* under = label->gameObject().parent();
            auto* underRect = under ? under->GetComponent<ui::RectTransform>() : nullptr;
            if (marker && underRect) {
                auto p = marker->anchoredPosition();
                marker->setAnchoredPosition({underRect->anchoredPosition().x, p.y});
            }
        }
    // Colour 1 is for the focused tab and colour 0 for the other: with resources in focus, label 0
    // gets colour 0 and label 1 gets colour 1.
    for (std::size_t i = 0; i < bottonsTapText.size() && bottonsTapColor.size() == 2; ++i)
        if (auto* label = bottonsTapText[i].Get())
            label->setGradient(bottonsTapColor[static_cast<int>(i) == focused ? 1 : 0]);
}

// The bought flag is read at each call, but the offer's texts and pictures are loaded once and
// then kept until RandomPromo clears dataLoaded.
void ShoppingView::LoadData() {
    auto* offer = offerButton.Get();
    auto* profile = VNTools::Profile();
    if (!offer || !profile || !profile->GameUtils()) return;
    if (profile->GameUtils()->GetUtilsBool(GameUtilsBool::DailyAlreadyBought).Value) {
        offer->gameObject().SetActive(false);
        return;
    }
    offer->gameObject().SetActive(true);
    if (!dataLoaded) {
        offer->LoadData();
        dataLoaded = true;
    }
}

// All featured buttons are hidden first, so each early return leaves none on show. The list must
// match FeaturedOffers in size and order, because a Featured value is used as its index.
void ShoppingView::CheckItemPromotion() {
    for (auto& ref : featured)
        if (auto* b = ref.Get()) b->gameObject().SetActive(false);
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !catalogue || featured.size() != ShopRules::FeaturedOffers().size()) return;
    const auto candidates = ShopRules::FeaturedCandidates(
        [profile](RadivuririEnum id, int skin) { return profile->GetTruqueiroAvailable(id, skin); },
        [catalogue](const ShopRules::FeaturedOffer& offer) {
            return Grantable(*catalogue, offer.kind, offer.itemID);
        });
    if (candidates.empty()) return;
    // The draw is a position among the candidates, not in the featured list. With skin111 and
    // player200 left, position 1 gives player200, whose value 2 then selects the third button.
    const auto which =
        candidates[static_cast<std::size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    if (auto* b = featured[static_cast<std::size_t>(which)].Get()) {
        b->gameObject().SetActive(true);
        buyItemButtonSelected = b;
    }
}

// The saved id is both the input and the result: today's promotion is read so that the draw can
// leave it out, then it is overwritten.
void ShoppingView::RandomPromo() {
    auto* profile = VNTools::Profile();
    if (!profile || !profile->GameUtils()) return;
    auto& utils = *profile->GameUtils();
    const auto next = ShopRules::RandomPromo(utils.GetUtilsInt(GameUtilsInt::PromotionID).Value, random_);
    utils.SetIntValues(GameUtilsInt::PromotionID, static_cast<std::int32_t>(next));
    // The new day's offer is shown at the next opening.
    dataLoaded = false;
}

// Every active button is asked again, not only the one tapped, since a purchase can change what
// another may sell. Buttons already hidden are skipped.
void ShoppingView::OnPlayerPurchased() {
    for (auto& ref : buttons)
        if (auto* b = ref.Get(); b && b->gameObject().activeSelf()) b->CheckButton();
    UpdateBalances();
}

// Without balances the labels keep their last text instead of falling to 0.
void ShoppingView::UpdateBalances() {
    auto* profile = VNTools::Profile();
    auto* balances = profile ? profile->Currencies() : nullptr;
    if (!balances) return;
    SetText(coinsText, std::to_string(balances->Coins));
    SetText(beansText, std::to_string(balances->Beans));
}

void ShoppingView::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(_TitleHeader, headerAlign, showCurrencies);
    LoadData();
    SetScroll(ScrollShoppingSelected::offers);
    // The bound is the array's own size, so the draw covers positions 0 to 8 for nine lines and
    // follows the array if it grows.
    kingLine_ = std::string(
        T::kKingLines[static_cast<std::size_t>(random_.Range(0, static_cast<int>(T::kKingLines.size())))]);
    SetText(_kingBaloonText, kingLine_);
    // The featured offer is drawn at the first opening and kept by this view afterwards. It is
    // done before the loop below because that loop skips inactive buttons, and this step decides
    // which featured one is active.
    if (!loadedOnce) {
        loadedOnce = true;
        CheckItemPromotion();
    }
    // Every button's bought state, at each opening: nothing owned is sold again.
    for (auto& ref : buttons)
        if (auto* b = ref.Get(); b && b->gameObject().activeSelf()) b->CheckButton();
    UpdateBalances();
}

// Takes back the top panel shown at opening. The free reward button is asked to check its rewards
// here, as the player leaves the shop.
void ShoppingView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    if (auto* wheel = _menuFreeRewardButton.Get()) wheel->CheckRewards();
}
