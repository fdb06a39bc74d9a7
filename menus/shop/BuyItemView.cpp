/*
 * Runs one purchase at a time from a panel with a buy and an information button. OpenItem stores
 * the offer in the view's fields and draws it; BuyButton reads those fields back to check and
 * complete the sale, and InfoButton hands them to the shared popup. OpenItem therefore has to come
 * before either click. The checks on balance, deck boxes, box room and catalogue all come before
 * the price source is made, and the grant itself runs as a lambda inside the reward service's
 * Collect.
 */
#include "menus/shop/BuyItemView.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAnalytics.h"
#include "menus/shop/ShopParts.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordReader.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/LootBox.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Log;
namespace ui = platform::ui;
namespace T = ShopTexts;
using MenuParts::Bind;
using MenuParts::Definitions;
using MenuParts::PlaySound;
using MenuParts::SetText;
using MenuParts::Unbind;
using ShopParts::CurrencyPicture;
using ShopParts::FallbackOf;
using ShopParts::Grantable;

// ---- BuyItemView

void BuyItemView::Awake() {
    Init();
    Bind(clicks_, _BuyButton.Get(), this, &BuyItemView::BuyButton);
    Bind(clicks_, _InfoButton.Get(), this, &BuyItemView::InfoButton);
}

// The click handlers were bound to this object in Awake, so they are released before the base
// class tears the view down.
void BuyItemView::OnDestroy() {
    Unbind(clicks_);
    BaseView::OnDestroy();
}

RewardService* BuyItemView::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

// Replaces the whole pending offer, callback included. The callback is kept as a raw pointer, so
// it must stay alive until the purchase succeeds or another OpenItem replaces it.
void BuyItemView::OpenItem(Itens kind, CurrenciesEnum currency_, const std::string& name, int id, int price_,
                           int amount, bool promotion_, IBuyCallback* callback) {
    itemEnum = kind;
    currency = currency_;
    itemID = id;
    price = price_;
    itemAmount = amount;
    promotion = promotion_;
    _Callback = callback;
    SetText(_PriceText, std::to_string(price));
    SetText(_ItemNameText, name);
    SetText(_AmountText, "x" + std::to_string(amount));
    const Catalogue* catalogue = Definitions();
    // Without a catalogue the pictures are left as they are, but the texts are already set and the
    // panel still opens.
    if (catalogue) {
        TrophyRoadView::SetPicture(_CurrencyImage.Get(), CurrencyPicture(*catalogue, currency),
                                   FallbackOf(currency), &sprites_);
        std::string picture;
        switch (kind) {
            case Itens::backDeck:
                picture = catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(id)).Image;
                break;
            // A skin's id is one above its character's: skin 111 looks up character 110 and takes
            // entry 1 of its pictures. A character itself uses its own id and entry 0.
            case Itens::playerSkin:
                picture =
                    EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(id - 1)).Sprite, 1);
                break;
            // For coins the id is no catalogue key but the index of the picture in the currency's
            // list.
            case Itens::coins:
                picture = CurrencyPicture(*catalogue, CurrenciesEnum::Coins, id);
                break;
            case Itens::players:
                picture =
                    EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(id)).Sprite, 0);
                break;
            default:
                picture = catalogue->itens.GetValue(kind).Sprite;
        }
        TrophyRoadView::SetPicture(_ItemImage.Get(), picture, FallbackOf(kind), &sprites_);
    }
    Show();
}

// Sells the stored offer. A refused check returns early with the panel still open and the callback
// still set, so the player can try again.
void BuyItemView::BuyButton() {
    auto* rewards = Rewards();
    auto* profile = VNTools::Profile();
    auto* balances = profile ? profile->Currencies() : nullptr;
    if (!rewards || !balances) return;
    // A balance equal to the price is enough: with a price of 30, 30 passes and 29 is refused.
    if (balances->GetValue(currency) < price) {
        PlaySound(Sound::Button_deny);
        auto* messages = VNTools::Messages();
        if (auto* panel = messages ? messages->panel.Get() : nullptr)
            panel->ShowResult(std::string(T::kAttentionMessage),
                              std::string(T::kInsufficientValueForThisPurchase));
        return;
    }
    // Once every deck is complete a deck box holds nothing: it is not sold for nothing.
    if (itemEnum == Itens::boxDeck && rewards->BoxDeckAux() != 0) {
        PlaySound(Sound::Button_deny);
        auto* messages = VNTools::Messages();
        if (auto* panel = messages ? messages->panel.Get() : nullptr)
            panel->ShowResult(std::string(T::kAttentionMessage), std::string(T::kAllDecksComplete));
        return;
    }
    // Past the records' limit of unopened boxes a box is not kept: it is not sold for nothing.
    if (LootBox::IsBox(itemEnum)) {
        auto* pending = profile->PendingRewards();
        // The boxes of this sale count too: a total equal to the limit still fits, one more does
        // not. The clamp to zero keeps a negative amount from turning into a huge size_t. A
        // missing pending list also refuses the sale.
        if (!pending || pending->Entries.size() + static_cast<size_t>(std::max(itemAmount, 0)) >
                            RecordReader::kMaxChildren) {
            Log::Error("shop: no room for {} more boxes; nothing sold", itemAmount);
            return;
        }
    }
    // The last check before paying, because AddItem runs only once the price source is being
    // collected.
    if (!Grantable(rewards->catalogue(), itemEnum, itemID)) {
        Log::Error("shop: {} {} is not in the catalogue; nothing sold", platform::engine::EnumName(itemEnum),
                   itemID);
        return;
    }
    const Itens kind = itemEnum;
    const int id = itemID, amount = itemAmount;
    auto* callback = _Callback;
    // The counter rises before use, so buying the same item twice through this view gives two
    // different keys, the first starting with "Shop/1/" and the second with "Shop/2/".
    const std::string key = "Shop/" + std::to_string(++purchases_) + "/" +
                            std::string(platform::engine::EnumName(kind)) + "/" + std::to_string(id);
    auto source = RewardSource::Price(*profile, currency, price, key);
    auto* fly = moveTowardsGold.Get();
    auto* startPos =
        _BuyButton.Get() ? _BuyButton.Get()->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    // The lambda captures the locals by reference, so it is valid only while BuyButton is running.
    // It holds the grant and OnPaid together; IsSuccess waits until Collect has returned true.
    const bool paid = rewards->Collect(source, [&] {
        switch (kind) {
            // The skin is granted as its character's id with skin index 1, so 111 becomes
            // character 110, skin 1.
            case Itens::playerSkin:
                rewards->AddItem(Itens::playerSkin, id - 1, amount, 1);
                break;
            case Itens::coins:
                // The coins are credited directly only when there is no fly-in controller or it
                // declines to start, so one purchase does not take both paths.
                if (!fly || !fly->Instantiate(*rewards, amount, CurrenciesEnum::Coins, startPos,
                                              Sound::Coins_on_receive))
                    rewards->Credit(CurrenciesEnum::Coins, amount, true);
                break;
            case Itens::players:
                rewards->AddItem(Itens::players, id, amount, 0);
                break;
            default:
                rewards->AddItem(kind, id, amount, 0);
        }
        if (callback) callback->OnPaid();
    });
    if (!paid) return;
    if (kind == Itens::coins) PlaySound(Sound::Coins_on_buy);
    if (auto* analytics = VNTools::Analytics())
        analytics->LogShoppingItemBought(ShopRules::AnalyticsName(kind, amount, promotion));
    // Coins have their own sound and fly-in; other kinds are presented on the rewards panel.
    if (kind != Itens::coins)
        if (auto* panel = VNTools::Get<IRewardsPanel>())
            panel->OnOpen(std::string(T::kTitle), true, HeaderAlign::Left, false);
    if (auto* callback = _Callback) callback->IsSuccess();
    // Cleared so that a later purchase cannot report to the callback of this one.
    _Callback = nullptr;
    if (auto* shop = shoppingView.Get()) shop->OnPlayerPurchased();
    Hide(true);
}

// ShowItem reads its two ids by kind: characters and skins pass the character first and picture
// entry 0 or 1 second, while the default passes the id second, where back decks and coins look for
// it.
void BuyItemView::InfoButton() {
    auto* info = VNTools::Get<IItemInfo>();
    if (!info) return;
    switch (itemEnum) {
        case Itens::playerSkin:
            info->ShowItem(Itens::playerSkin, itemID - 1, 1, itemAmount);
            break;
        case Itens::players:
            info->ShowItem(Itens::players, itemID, 0, itemAmount);
            break;
        default:
            info->ShowItem(itemEnum, 0, itemID, itemAmount);
    }
}
