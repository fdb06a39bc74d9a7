/*
 * Sells through two kinds of button that lead to one buy panel. A regular button takes its kind
 * and id from the scene and its price from ShopRules, while the daily button takes a whole
 * promotion row chosen by the saved PromotionID. Both hand themselves to OpenItem as the callback
 * for the paid purchase. A regular button learns what the player owns only when CheckButton runs,
 * and the daily one has nothing to sell until LoadData has filled its row.
 */
#include "menus/shop/ShopSales.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/time/TimersController.h"
#include "menus/shop/ShopParts.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/Log.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace T = ShopTexts;
using MenuParts::Bind;
using MenuParts::Definitions;
using MenuParts::SetText;
using MenuParts::Unbind;
using ShopParts::FallbackOf;
using ShopParts::PlayerOwnership;

// ---- BuyItemButton

void BuyItemButton::Awake() {
    Bind(clicks_, _ClickButton.Get(), this, &BuyItemButton::ClickButton);
    SetText(_PriceText, std::to_string(ShopRules::GetItemPrice(itemEnum, itemID)));
    // ItemName returns an empty text for backDeck, and writing that would wipe the label set in
    // the scene.
    if (const Catalogue* catalogue = Definitions(); catalogue && itemEnum != Itens::backDeck)
        SetText(_ItemNameText, ShopRules::ItemName(*catalogue, itemEnum, itemID));
}

void BuyItemButton::OnDestroy() {
    Unbind(clicks_);
}

// Without a profile, a user or a catalogue, the state and the look stay as they were. The Price
// case changes nothing, since Awake has already written the price.
void BuyItemButton::CheckButton() {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !catalogue || !profile->User()) return;
    state_ = ShopRules::CheckButton(itemEnum, itemID, PlayerOwnership(*profile, *catalogue));
    switch (state_) {
        case ShopRules::ButtonState::Hidden:
            gameObject().SetActive(false);
            break;
        case ShopRules::ButtonState::Bought:
            // The listener goes as well as the interactable flag, and the price label then carries
            // the bought text, so the currency icon beside it would make no sense.
            Unbind(clicks_);
            if (auto* b = _ClickButton.Get()) b->setInteractable(false);
            SetText(_PriceText, std::string(T::kBought));
            if (auto* icon = iconCurrency.Get()) icon->SetActive(false);
            break;
        case ShopRules::ButtonState::Price:
            break;
    }
}

void BuyItemButton::ClickButton() {
    // ClickButton is public, so the state is tested here too and not left to the removed listener
    // alone.
    if (state_ != ShopRules::ButtonState::Price) return;
    auto* view = buyItemView.Get();
    if (!view) return;
    // Bought boxes never offer the roads' coin doubling: the panel's offer is only made by
    // OfferDoubling, which the shop never calls, and each OnOpen consumes it.
    const std::string name = _ItemNameText.Get() ? _ItemNameText.Get()->text() : std::string();
    // The price shown is only a label: the table's price is the one charged.
    view->OpenItem(itemEnum, ShopRules::GetItemCurrency(itemEnum), name, itemID,
                   ShopRules::GetItemPrice(itemEnum, itemID), amount, false, this);
}

// ---- DailyOfferButton

void DailyOfferButton::Awake() {
    Bind(clicks_, _OpenButton.Get(), this, &DailyOfferButton::OpenBuyPanel);
}

void DailyOfferButton::Start() {
    SetDailyOfferTime();
}

void DailyOfferButton::OnDestroy() {
    Unbind(clicks_);
}

// The row is kept in promo so that OpenBuyPanel charges what these labels show, even if
// PromotionID changes in the meantime. Id 5, for example, shows 150 with the Coins picture and 15
// with the Beans picture.
void DailyOfferButton::LoadData() {
    auto* profile = VNTools::Profile();
    const Catalogue* catalogue = Definitions();
    if (!profile || !profile->GameUtils() || !catalogue) return;
    promo = ShopRules::GetInfoPromotion(profile->GameUtils()->GetUtilsInt(GameUtilsInt::PromotionID).Value);
    const auto view = ShopRules::MakeDailyOffer(promo, *catalogue);
    SetText(_priceText, view.price);
    SetText(_realPriceText, view.realPrice);
    if (auto* line = _objRedLine.Get()) line->SetActive(view.redLine);
    SetText(_nameText, view.name);
    SetText(_amountText, view.amount);
    // The fallback is chosen from the raw enum value in the row, separately for each currency,
    // because the two can differ.
    TrophyRoadView::SetPicture(_currencyImage.Get(), view.currencyPicture,
                               FallbackOf(static_cast<CurrenciesEnum>(promo.currency)), &sprites_);
    TrophyRoadView::SetPicture(_realCurrencyImage.Get(), view.realCurrencyPicture,
                               FallbackOf(static_cast<CurrenciesEnum>(promo.realCurrency)), &sprites_);
    TrophyRoadView::SetPicture(_iconImage.Get(), view.icon, FallbackOf(static_cast<Itens>(promo.enumItens)),
                               &sprites_);
}

// The clock is read only here; between calls Update counts down by frame time. Setting
// timerChecked is what lets Update start.
void DailyOfferButton::SetDailyOfferTime() {
    timeOffer = ShopRules::SecondsToNextMidnight(IOnlineTime::Now());
    timerChecked = true;
    SetText(_timerText, TimersController::ConvertTime(timeOffer));
}

void DailyOfferButton::Update() {
    if (!timerChecked) return;
    timeOffer -= world().clock().deltaTime();
    // At zero the clock is read again, which removes the drift gathered from frame times. Just
    // after midnight this gives nearly a full day; if the frames ran ahead, it gives the short
    // rest of the old day.
    if (timeOffer <= 0) {
        SetDailyOfferTime();
        return;
    }
    SetText(_timerText, TimersController::ConvertTime(timeOffer));
}

void DailyOfferButton::OpenBuyPanel() {
    auto* view = buyItemView.Get();
    // A price of 0 means the row is still the default one or the id was outside the table, so
    // there is nothing to sell.
    if (!view || promo.price <= 0) return;
    const auto kind = static_cast<Itens>(promo.enumItens);
    view->OpenItem(kind, static_cast<CurrenciesEnum>(promo.currency),
                   _nameText.Get() ? _nameText.Get()->text() : "", promo.idItem, promo.price, promo.amount,
                   true, this);
}

// Saved with the charge: an offer paid for is never offered again, even when the app stops before
// the purchase's end.
void DailyOfferButton::OnPaid() {
    // ShoppingView::LoadData reads this flag at each opening and keeps the offer hidden while it
    // is set.
    if (auto* profile = VNTools::Profile(); profile && profile->GameUtils())
        profile->GameUtils()->SetBoolValue(GameUtilsBool::DailyAlreadyBought, true);
}

// This hides the button for the open page only; the lasting record is the flag set in OnPaid.
void DailyOfferButton::IsSuccess() {
    gameObject().SetActive(false);
}
