#include "menus/shop/ShoppingView.h"

#include <algorithm>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAnalytics.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/sound/VNSound.h"
#include "framework/time/TimersController.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/LootBox.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/wheels/MenuFreeRewardButton.h"

using platform::engine::GameObject;
using platform::engine::Log;
using platform::engine::Ref;
using platform::engine::World;
namespace ui = platform::ui;
namespace T = ShopTexts;

namespace {

const Catalogue* Definitions() {
    return TrophyRoadView::Definitions();
}

void PlaySound(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

void SetText(const Ref<ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) l->setText(text);
}

template <class Owner>
void Bind(ShopClicks& clicks, ui::Button* button, Owner* owner, void (Owner::*method)()) {
    if (!button) return;
    clicks.emplace_back(button, button->onClick.Add([owner, method] { (owner->*method)(); }));
}

void Unbind(ShopClicks& clicks) {
    for (auto& [ref, token] : clicks)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks.clear();
}

std::string CurrencyPicture(const Catalogue& catalogue, CurrenciesEnum currency, int index = 0) {
    return EntryOrEmpty(catalogue.currencies.GetValue(currency).Sprite, index);
}

// The generated icons stand in for catalogue pictures the build has not got.
std::string FallbackOf(CurrenciesEnum currency) {
    return currency == CurrenciesEnum::Beans   ? "Icons/bean"
           : currency == CurrenciesEnum::Coins ? "Icons/coin"
                                               : "Icons/token";
}
std::string FallbackOf(Itens kind) {
    switch (kind) {
        case Itens::coins:
            return "Icons/coin";
        case Itens::beans:
            return "Icons/bean";
        case Itens::players:
        case Itens::playerSkin:
        case Itens::avatarImage:
            return "Avatars/avatar-1";
        case Itens::doubleSeasonPoints:
            return "Icons/token";
        default:
            return ShopRules::IsBoxKind(kind) ? "Icons/chest" : "Icons/gift";
    }
}

ShopRules::Ownership PlayerOwnership(VNProfileController& profile, const Catalogue& catalogue) {
    auto* p = &profile;
    auto* c = &catalogue;
    return {[p](RadivuririEnum id, int skin) { return p->GetTruqueiroAvailable(id, skin); },
            [p, c](BackCardEnum id) {
                if (p->GetDeckVerseAvailable(id)) return true;
                // Pieces complete: more of them would be capped away, so nothing is left to sell.
                const int toUnlock = c->backDeckService.GetValue(id).ToUnlock;
                for (const auto& back : p->DeckBack() ? *p->DeckBack() : std::deque<::DeckBack>{})
                    if (back.DeckID == id) return toUnlock > 0 && back.PuzzleAmount >= toUnlock;
                return false;
            }};
}

// Whether the catalogue holds what a purchase grants: a grant it refuses would leave the price paid
// for nothing.
bool Grantable(const Catalogue& catalogue, Itens kind, int id) {
    switch (kind) {
        case Itens::players: {
            PlayerData player;
            return catalogue.players.TryGet(static_cast<RadivuririEnum>(id), player);
        }
        case Itens::playerSkin: {
            PlayerData player;
            AvatarImagesData avatar;
            return catalogue.players.TryGet(static_cast<RadivuririEnum>(id - 1), player) &&
                   player.Sprite.size() > 1 && id >= 0 && id <= 0x7FFF &&
                   catalogue.avatarImages.TryGet(static_cast<AvatarImages>(id), avatar);
        }
        case Itens::backDeck: {
            BackData back;
            return catalogue.backDeckService.TryGet(static_cast<BackCardEnum>(id), back);
        }
        default:
            return true;
    }
}

}  // namespace

// ---- BuyItemButton

void BuyItemButton::Awake() {
    Bind(clicks_, _ClickButton.Get(), this, &BuyItemButton::ClickButton);
    SetText(_PriceText, std::to_string(ShopRules::GetItemPrice(itemEnum, itemID)));
    if (const Catalogue* catalogue = Definitions(); catalogue && itemEnum != Itens::backDeck)
        SetText(_ItemNameText, ShopRules::ItemName(*catalogue, itemEnum, itemID));
}

void BuyItemButton::OnDestroy() {
    Unbind(clicks_);
}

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
    TrophyRoadView::SetPicture(_currencyImage.Get(), view.currencyPicture,
                               FallbackOf(static_cast<CurrenciesEnum>(promo.currency)), &sprites_);
    TrophyRoadView::SetPicture(_realCurrencyImage.Get(), view.realCurrencyPicture,
                               FallbackOf(static_cast<CurrenciesEnum>(promo.realCurrency)), &sprites_);
    TrophyRoadView::SetPicture(_iconImage.Get(), view.icon, FallbackOf(static_cast<Itens>(promo.enumItens)),
                               &sprites_);
}

void DailyOfferButton::SetDailyOfferTime() {
    timeOffer = ShopRules::SecondsToNextMidnight(IOnlineTime::Now());
    timerChecked = true;
    SetText(_timerText, TimersController::ConvertTime(timeOffer));
}

void DailyOfferButton::Update() {
    if (!timerChecked) return;
    timeOffer -= world().clock().deltaTime();
    if (timeOffer <= 0) {
        SetDailyOfferTime();
        return;
    }
    SetText(_timerText, TimersController::ConvertTime(timeOffer));
}

void DailyOfferButton::OpenBuyPanel() {
    auto* view = buyItemView.Get();
    if (!view || promo.price <= 0) return;
    const auto kind = static_cast<Itens>(promo.enumItens);
    view->OpenItem(kind, static_cast<CurrenciesEnum>(promo.currency),
                   _nameText.Get() ? _nameText.Get()->text() : "", promo.idItem, promo.price, promo.amount,
                   true, this);
}

// Saved with the charge: an offer paid for is never offered again, even when the app stops before
// the purchase's end.
void DailyOfferButton::OnPaid() {
    if (auto* profile = VNTools::Profile(); profile && profile->GameUtils())
        profile->GameUtils()->SetBoolValue(GameUtilsBool::DailyAlreadyBought, true);
}

void DailyOfferButton::IsSuccess() {
    gameObject().SetActive(false);
}

// ---- BuyItemView

void BuyItemView::Awake() {
    Init();
    Bind(clicks_, _BuyButton.Get(), this, &BuyItemView::BuyButton);
    Bind(clicks_, _InfoButton.Get(), this, &BuyItemView::InfoButton);
}

void BuyItemView::OnDestroy() {
    Unbind(clicks_);
    BaseView::OnDestroy();
}

RewardService* BuyItemView::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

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
    if (catalogue) {
        TrophyRoadView::SetPicture(_CurrencyImage.Get(), CurrencyPicture(*catalogue, currency),
                                   FallbackOf(currency), &sprites_);
        std::string picture;
        switch (kind) {
            case Itens::backDeck:
                picture = catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(id)).Image;
                break;
            case Itens::playerSkin:
                picture =
                    EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(id - 1)).Sprite, 1);
                break;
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

void BuyItemView::BuyButton() {
    auto* rewards = Rewards();
    auto* profile = VNTools::Profile();
    auto* balances = profile ? profile->Currencies() : nullptr;
    if (!rewards || !balances) return;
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
        if (!pending || pending->Entries.size() + static_cast<size_t>(std::max(itemAmount, 0)) >
                            RecordReader::kMaxChildren) {
            Log::Error("shop: no room for {} more boxes; nothing sold", itemAmount);
            return;
        }
    }
    if (!Grantable(rewards->catalogue(), itemEnum, itemID)) {
        Log::Error("shop: {} {} is not in the catalogue; nothing sold", platform::engine::EnumName(itemEnum),
                   itemID);
        return;
    }
    const Itens kind = itemEnum;
    const int id = itemID, amount = itemAmount;
    auto* callback = _Callback;
    const std::string key = "Shop/" + std::to_string(++purchases_) + "/" +
                            std::string(platform::engine::EnumName(kind)) + "/" + std::to_string(id);
    auto source = RewardSource::Price(*profile, currency, price, key);
    auto* fly = moveTowardsGold.Get();
    auto* startPos =
        _BuyButton.Get() ? _BuyButton.Get()->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    const bool paid = rewards->Collect(source, [&] {
        switch (kind) {
            case Itens::playerSkin:
                rewards->AddItem(Itens::playerSkin, id - 1, amount, 1);
                break;
            case Itens::coins:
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
    if (kind != Itens::coins)
        if (auto* panel = VNTools::Get<IRewardsPanel>())
            panel->OnOpen(std::string(T::kTitle), true, HeaderAlign::Left, false);
    if (auto* callback = _Callback) callback->IsSuccess();
    _Callback = nullptr;
    if (auto* shop = shoppingView.Get()) shop->OnPlayerPurchased();
    Hide(true);
}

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

// ---- ItemInfo

ItemInfo* ItemInfo::Instance() {
    return dynamic_cast<ItemInfo*>(VNTools::Get<IItemInfo>());
}

void ItemInfo::Awake() {
    if (VNTools::Get<IItemInfo>()) {
        // The older popup keeps its place.
        world().Destroy(&gameObject());
        return;
    }
    Init();
    VNTools::Register<IItemInfo>(this);
}

void ItemInfo::OnDestroy() {
    VNTools::Unregister<IItemInfo>(this);
    BaseView::OnDestroy();
}

void ItemInfo::ShowItem(Itens kind, int idItem, int auxItem, int itemAmount) {
    const Catalogue* catalogue = Definitions();
    auto* profile = VNTools::Profile();
    if (!catalogue) return;
    int amount = itemAmount;
    std::string name, desc, picture, currencyPicture;
    switch (kind) {
        case Itens::beans:
        case Itens::coins: {
            const auto currency = kind == Itens::beans ? CurrenciesEnum::Beans : CurrenciesEnum::Coins;
            if (profile && profile->Currencies()) amount = profile->Currencies()->GetValue(currency);
            const auto data = catalogue->currencies.GetValue(currency);
            name = data.Name;
            desc = data.Desc;
            picture = EntryOrEmpty(data.Sprite, auxItem);
            currencyPicture = EntryOrEmpty(data.Sprite, 0);
            break;
        }
        case Itens::players:
        case Itens::playerSkin: {
            const auto data = catalogue->players.GetValue(static_cast<RadivuririEnum>(idItem));
            name = EntryOrEmpty(data.Name, auxItem);
            desc = data.Desc;
            picture = EntryOrEmpty(data.Sprite, auxItem);
            break;
        }
        case Itens::avatarImage: {
            name = std::string(T::kAvatar);
            const auto data = catalogue->avatarImages.GetValue(
                static_cast<AvatarImages>(idItem >= -0x8000 && idItem <= 0x7FFF ? idItem : 0));
            desc = data.Description;
            picture = data.Sprite;
            break;
        }
        case Itens::doubleSeasonPoints: {
            if (profile && profile->Currencies())
                amount = profile->Currencies()->GetValue(CurrenciesEnum::TokensDouble);
            const auto data = catalogue->itens.GetValue(kind);
            name = data.Name;
            desc = data.Description;
            picture = data.Sprite;
            currencyPicture = CurrencyPicture(*catalogue, CurrenciesEnum::TokensDouble);
            break;
        }
        case Itens::backDeck: {
            const auto data = catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(auxItem));
            name = data.Name;
            desc = std::string(T::kBackDeckDesc);
            picture = data.Image;
            break;
        }
        default: {
            const auto data = catalogue->itens.GetValue(kind);
            name = data.Name;
            desc = data.Description;
            picture = data.Sprite;
        }
    }
    SetText(txtItemName, name);
    SetText(txtItemDesc, desc);
    SetText(txtItemAmount, std::to_string(amount));
    TrophyRoadView::SetPicture(imgItem.Get(), picture, FallbackOf(kind), &sprites_);
    if (!currencyPicture.empty())
        TrophyRoadView::SetPicture(imgCurrency.Get(), currencyPicture,
                                   FallbackOf(kind == Itens::beans   ? CurrenciesEnum::Beans
                                              : kind == Itens::coins ? CurrenciesEnum::Coins
                                                                     : CurrenciesEnum::TokensDouble),
                                   &sprites_);
    if (auto* panel = panelCurrency.Get()) panel->SetActive(kind == Itens::doubleSeasonPoints);
    Show();
}

// ---- ShoppingView

void ShoppingView::Awake() {
    Init();
    random_ = world().random().Derive(kShopStream);
    Ref<ShoppingView> self(this);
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
    listening_ = false;
}

void ShoppingView::OnDestroy() {
    OnDisable();
    if (auto* scroll = _scrollEvent.Get()) scroll->onValueChanged.Remove(scrollToken_);
    Unbind(clicks_);
    VNTools::Unregister<IShoppingView>(this);
    BaseView::OnDestroy();
}

void ShoppingView::SetScroll(ScrollShoppingSelected tab) {
    scrollOpened = tab;
    if (auto* page = content.Get()) {
        const float y = page->anchoredPosition().y;
        page->setAnchoredPosition(
            {tab == ScrollShoppingSelected::offers ? ShopRules::kOffersX : ShopRules::kResourcesX, y});
    }
    if (auto* scroll = _scrollEvent.Get()) ListenerScroll(scroll->normalizedPosition());
}

void ShoppingView::ListenerScroll(platform::engine::Vector2 normalized) {
    scrollOpened = ShopRules::FollowScroll(normalized.x, scrollOpened);
    ShowFocus();
}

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
    for (std::size_t i = 0; i < bottonsTapText.size() && bottonsTapColor.size() == 2; ++i)
        if (auto* label = bottonsTapText[i].Get())
            label->setGradient(bottonsTapColor[static_cast<int>(i) == focused ? 1 : 0]);
}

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
    const auto which =
        candidates[static_cast<std::size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
    if (auto* b = featured[static_cast<std::size_t>(which)].Get()) {
        b->gameObject().SetActive(true);
        buyItemButtonSelected = b;
    }
}

void ShoppingView::RandomPromo() {
    auto* profile = VNTools::Profile();
    if (!profile || !profile->GameUtils()) return;
    auto& utils = *profile->GameUtils();
    const auto next = ShopRules::RandomPromo(utils.GetUtilsInt(GameUtilsInt::PromotionID).Value, random_);
    utils.SetIntValues(GameUtilsInt::PromotionID, static_cast<std::int32_t>(next));
    // The new day's offer is shown at the next opening.
    dataLoaded = false;
}

void ShoppingView::OnPlayerPurchased() {
    for (auto& ref : buttons)
        if (auto* b = ref.Get(); b && b->gameObject().activeSelf()) b->CheckButton();
    UpdateBalances();
}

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
    kingLine_ = std::string(
        T::kKingLines[static_cast<std::size_t>(random_.Range(0, static_cast<int>(T::kKingLines.size())))]);
    SetText(_kingBaloonText, kingLine_);
    if (!loadedOnce) {
        loadedOnce = true;
        CheckItemPromotion();
    }
    // Every button's bought state, at each opening: nothing owned is sold again.
    for (auto& ref : buttons)
        if (auto* b = ref.Get(); b && b->gameObject().activeSelf()) b->CheckButton();
    UpdateBalances();
}

void ShoppingView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
    if (auto* wheel = _menuFreeRewardButton.Get()) wheel->CheckRewards();
}

// ---- building

namespace {

using K = UiRow::Kind;
using A = UiRow::Anchor;

const UiRow kScreenRows[] = {
    {"Shop", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ShopBack", K::Image, "Shop", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"ShopTitle", K::Label, "Shop", A::TopLeft, 40, 40, 480, 100, "title", T::kTitle},
    {"ShopCoins", K::Image, "Shop", A::TopLeft, 560, 58, 220, 64, "bar.back"},
    {"ShopCoinsIcon", K::Image, "ShopCoins", A::TopLeft, -14, 7, 50, 50, "icon"},
    {"ShopCoinsValue", K::Label, "ShopCoins", A::TopLeft, 40, 0, 170, 64, "text.small", "0"},
    {"ShopBeans", K::Image, "Shop", A::TopLeft, 820, 58, 220, 64, "bar.back"},
    {"ShopBeansIcon", K::Image, "ShopBeans", A::TopLeft, -14, 7, 50, 50, "icon"},
    {"ShopBeansValue", K::Label, "ShopBeans", A::TopLeft, 40, 0, 170, 64, "text.small", "0"},
    {"ShopOffersTab", K::Button, "Shop", A::TopLeft, 40, 160, 490, 100, "button.blue", T::kOffersTab},
    {"ShopResourcesTab", K::Button, "Shop", A::TopLeft, 550, 160, 490, 100, "button.blue", T::kResourcesTab},
    {"ShopFocus", K::Image, "Shop", A::TopLeft, 40, 264, 490, 12, "bar.fill"},
    {"ShopView", K::Group, "Shop", A::TopLeft, 0, 290, 1080, 1200, "group"},
    {"ShopKing", K::Image, "Shop", A::TopLeft, 40, 1490, 110, 110, "icon"},
    {"ShopKingBalloon", K::Image, "Shop", A::TopLeft, 170, 1495, 870, 100, "panel.light"},
    {"ShopKingText", K::Label, "ShopKingBalloon", A::Stretch, 16, 0, 0, 0, "text.dark"},
    {"ShopClose", K::Button, "Shop", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

// The page: offers from x 0, resources from x 1080. Every sale is 300 x 210.
constexpr float kPageWidth = 2160, kPageHeight = 1200, kSaleWidth = 300, kSaleHeight = 210;
const UiRow kPageRows[] = {
    {"ShopDaily", K::Image, "", A::TopLeft, 40, 0, 1000, 340, "panel"},
    {"PromoTitle", K::Label, "ShopDaily", A::TopLeft, 20, 10, 600, 60, "title", T::kDailyOffer},
    {"PromoOffer", K::Group, "ShopDaily", A::TopLeft, 0, 70, 1000, 270, "group"},
    {"PromoTimer", K::Label, "PromoOffer", A::TopLeft, 680, -60, 300, 60, "text.small"},
    {"PromoIcon", K::Image, "PromoOffer", A::TopLeft, 30, 10, 220, 220, "icon"},
    {"PromoName", K::Label, "PromoOffer", A::TopLeft, 270, 10, 400, 60, "text"},
    {"PromoAmount", K::Label, "PromoOffer", A::TopLeft, 270, 70, 200, 60, "text"},
    {"PromoRealCurrency", K::Image, "PromoOffer", A::TopLeft, 270, 155, 50, 50, "icon"},
    {"PromoRealPrice", K::Label, "PromoOffer", A::TopLeft, 330, 150, 140, 60, "text"},
    {"PromoRedLine", K::Image, "PromoOffer", A::TopLeft, 265, 177, 210, 6, "button.red"},
    {"PromoBuy", K::Button, "PromoOffer", A::TopLeft, 680, 130, 290, 110, "button"},
    {"PromoCurrency", K::Image, "PromoBuy", A::TopLeft, 14, 30, 50, 50, "icon"},
    {"PromoPrice", K::Label, "PromoBuy", A::TopLeft, 70, 0, 210, 110, "text"},

    {"ShopFeatured", K::Image, "", A::TopLeft, 40, 360, 1000, 260, "panel"},
    {"FeaturedTitle", K::Label, "ShopFeatured", A::TopLeft, 20, 4, 600, 44, "text.small", T::kFeatured},
    {"Featured111", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured121", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured200", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"Featured201", K::Button, "ShopFeatured", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopBoxes", K::Image, "", A::TopLeft, 40, 640, 1000, 260, "panel"},
    {"BoxesTitle", K::Label, "ShopBoxes", A::TopLeft, 20, 4, 600, 44, "text.small", T::kBoxes},
    {"ShopBoxNormal", K::Button, "ShopBoxes", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxGreat", K::Button, "ShopBoxes", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxMega", K::Button, "ShopBoxes", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopBacks", K::Image, "", A::TopLeft, 40, 920, 1000, 260, "panel"},
    {"BacksTitle", K::Label, "ShopBacks", A::TopLeft, 20, 4, 600, 44, "text.small", T::kDeckBacks},
    {"ShopBack03", K::Button, "ShopBacks", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBack04", K::Button, "ShopBacks", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopBoxDeck", K::Button, "ShopBacks", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},

    {"ShopCoinPacks", K::Image, "", A::TopLeft, 1080, 0, 1000, 520, "panel"},
    {"CoinPacksTitle", K::Label, "ShopCoinPacks", A::TopLeft, 20, 4, 600, 44, "text.small", T::kCoinPacks},
    {"ShopCoins1", K::Button, "ShopCoinPacks", A::TopLeft, 20, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins2", K::Button, "ShopCoinPacks", A::TopLeft, 350, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins3", K::Button, "ShopCoinPacks", A::TopLeft, 680, 46, kSaleWidth, kSaleHeight, "panel.light"},
    {"ShopCoins4", K::Button, "ShopCoinPacks", A::TopLeft, 20, 290, kSaleWidth, kSaleHeight, "panel.light"},
};

// The parts of one sale, over its button.
const UiRow kSaleRows[] = {
    {"SaleName", K::Label, "", A::Top, 0, 4, 290, 90, "text.dark"},
    {"SaleIcon", K::Image, "", A::Top, 0, 96, 60, 50, "icon"},
    {"SalePriceBar", K::Image, "", A::Top, 0, 148, 260, 54, "button"},
    {"SaleCurrency", K::Image, "SalePriceBar", A::TopLeft, 8, 4, 46, 46, "icon"},
    {"SalePrice", K::Label, "SalePriceBar", A::TopLeft, 60, 0, 190, 54, "text.small"},
};

const UiRow kBuyRows[] = {
    {"ShopBuy", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ShopBuyShade", K::Image, "ShopBuy", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ShopBuyPanel", K::Image, "ShopBuy", A::Center, 0, 0, 800, 860, "panel"},
    {"ShopBuyName", K::Label, "ShopBuyPanel", A::Top, 0, 30, 620, 80, "title"},
    {"ShopBuyInfo", K::Button, "ShopBuyPanel", A::TopLeft, 700, 30, 70, 70, "button.blue", T::kInfo},
    {"ShopBuyImage", K::Image, "ShopBuyPanel", A::Top, 0, 130, 360, 360, "icon"},
    {"ShopBuyAmount", K::Label, "ShopBuyPanel", A::Top, 0, 510, 400, 70, "title"},
    {"ShopBuyButton", K::Button, "ShopBuyPanel", A::Top, 0, 600, 420, 120, "button"},
    {"ShopBuyCurrency", K::Image, "ShopBuyButton", A::TopLeft, 20, 30, 60, 60, "icon"},
    {"ShopBuyPrice", K::Label, "ShopBuyButton", A::TopLeft, 90, 0, 310, 120, "text"},
    {"ShopBuyClose", K::Button, "ShopBuyPanel", A::Top, 0, 745, 300, 90, "button.red", T::kClose},
};

const UiRow kInfoRows[] = {
    {"ItemInfo", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ItemInfoShade", K::Image, "ItemInfo", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ItemInfoPanel", K::Image, "ItemInfo", A::Center, 0, 0, 760, 820, "panel"},
    {"ItemInfoName", K::Label, "ItemInfoPanel", A::Top, 0, 30, 680, 80, "title"},
    {"ItemInfoImage", K::Image, "ItemInfoPanel", A::Top, 0, 130, 320, 320, "icon"},
    {"ItemInfoDesc", K::Label, "ItemInfoPanel", A::Top, 0, 470, 680, 140, "text"},
    {"ItemInfoAmount", K::Label, "ItemInfoPanel", A::Top, 0, 620, 300, 70, "title"},
    {"ItemInfoCurrency", K::Image, "ItemInfoPanel", A::TopLeft, 170, 625, 60, 60, "icon"},
    {"ItemInfoClose", K::Button, "ItemInfoPanel", A::Top, 0, 715, 300, 90, "button.red", T::kClose},
};

const UiRow kButtonRows[] = {
    {"OpenShop", K::Button, "", A::Top, -360, 1262, 340, 100, "button.blue", T::kTitle},
};

// What each sale of the page sells: kind, id, amount (scene data).
struct Sale {
    const char* row;
    Itens kind;
    int id;
    int amount;
};
const Sale kFeaturedSales[] = {
    {"Featured111", Itens::playerSkin, 111, 1},
    {"Featured121", Itens::playerSkin, 121, 1},
    {"Featured200", Itens::players, 200, 1},
    {"Featured201", Itens::playerSkin, 201, 1},
};
// A back's amount is read from the catalogue: what completes its pieces.
const Sale kSales[] = {
    {"ShopBoxNormal", Itens::boxNormal, 1, 1}, {"ShopBoxGreat", Itens::boxGreat, 1, 1},
    {"ShopBoxMega", Itens::boxMega, 1, 1},     {"ShopBack03", Itens::backDeck, 3, 0},
    {"ShopBack04", Itens::backDeck, 4, 0},     {"ShopBoxDeck", Itens::boxDeck, 1, 1},
    {"ShopCoins1", Itens::coins, 1, 500},      {"ShopCoins2", Itens::coins, 2, 1200},
    {"ShopCoins3", Itens::coins, 3, 3000},     {"ShopCoins4", Itens::coins, 4, 5000},
};

// The tab labels: [0] normal, [1] focused.
const platform::render::TextGradient kTabGradients[2] = {
    platform::render::TextGradient::Horizontal(platform::engine::Color::FromRgb(0xD8E4F0),
                                               platform::engine::Color::FromRgb(0xB0C4D8)),
    platform::render::TextGradient::Horizontal(platform::engine::Color::FromRgb(0xFFE27A),
                                               platform::engine::Color::FromRgb(0xFFB020)),
};
const char* const kKingPicture = "Avatars/avatar-1";

BuyItemButton* MakeSale(World& world, const UiLayout& page, const Sale& sale, const Catalogue* catalogue,
                        platform::assets::SpriteLoader& sprites) {
    auto& holder = page.At(sale.row);
    auto parts = UiLayout::Build(world, holder, kSaleRows, ScreenTheme());
    parts.At("SaleName").Visit([](GameObject& part) {
        if (auto* graphic = part.GetComponent<ui::Graphic>()) graphic->raycastTarget = false;
    });
    for (const char* id : {"SaleIcon", "SalePriceBar", "SaleCurrency", "SalePrice"})
        if (auto* graphic = parts.At(id).GetComponent<ui::Graphic>()) graphic->raycastTarget = false;
    holder.SetActive(false);
    auto* button = holder.AddComponent<BuyItemButton>();
    button->itemEnum = sale.kind;
    button->itemID = sale.id;
    button->amount = sale.amount;
    button->_PriceText = parts.Get<ui::Label>("SalePrice");
    button->_ItemNameText = parts.Get<ui::Label>("SaleName");
    button->_ClickButton = holder.GetComponent<ui::Button>();
    button->iconCurrency = parts.Find("SaleCurrency");
    if (catalogue) {
        TrophyRoadView::SetPicture(parts.Get<ui::Image>("SaleCurrency"),
                                   CurrencyPicture(*catalogue, ShopRules::GetItemCurrency(sale.kind)),
                                   FallbackOf(ShopRules::GetItemCurrency(sale.kind)), &sprites);
        std::string picture = catalogue->itens.GetValue(sale.kind).Sprite;
        if (sale.kind == Itens::backDeck) {
            const auto back = catalogue->backDeckService.GetValue(static_cast<BackCardEnum>(sale.id));
            picture = back.Image;
            button->amount = back.ToUnlock;
            if (auto* name = button->_ItemNameText.Get()) name->setText(back.Name);
        } else if (sale.kind == Itens::playerSkin) {
            picture =
                EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(sale.id - 1)).Sprite, 1);
        } else if (sale.kind == Itens::players) {
            picture =
                EntryOrEmpty(catalogue->players.GetValue(static_cast<RadivuririEnum>(sale.id)).Sprite, 0);
        } else if (sale.kind == Itens::coins) {
            picture = CurrencyPicture(*catalogue, CurrenciesEnum::Coins, sale.id);
        }
        TrophyRoadView::SetPicture(parts.Get<ui::Image>("SaleIcon"), picture, FallbackOf(sale.kind),
                                   &sprites);
    }
    return button;
}

}  // namespace

std::span<const UiRow> ShoppingView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> ShoppingView::PageRows() {
    return kPageRows;
}
std::span<const UiRow> ShoppingView::BuyRows() {
    return kBuyRows;
}
std::span<const UiRow> ShoppingView::InfoRows() {
    return kInfoRows;
}
std::span<const UiRow> ShoppingView::ButtonRows() {
    return kButtonRows;
}

ShoppingView::Built ShoppingView::Build(World& world, GameObject& content, GameObject& buttonParent,
                                        GameObject& infoParent) {
    const Catalogue* catalogue = Definitions();
    auto buttons = UiLayout::Build(world, buttonParent, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto buyLayout = UiLayout::Build(world, content, kBuyRows, ScreenTheme());
    auto infoLayout = UiLayout::Build(world, infoParent, kInfoRows, ScreenTheme());
    auto* object = layout.Find("Shop");
    auto* buyObject = buyLayout.Find("ShopBuy");
    auto* infoObject = infoLayout.Find("ItemInfo");
    // Built inactive, so the views wake with their fields set.
    object->SetActive(false);
    buyObject->SetActive(false);
    infoObject->SetActive(false);
    auto* shop = object->AddComponent<ShoppingView>();
    auto& sprites = shop->sprites;

    // The scrolled page.
    auto& viewport = layout.At("ShopView");
    viewport.AddComponent<ui::RectMask2D>();
    auto* page = world.CreateGameObject("ShopPage", &viewport)->AddComponent<ui::RectTransform>();
    page->Configure({0, 1}, {0, 1}, {0, 1}, {}, {kPageWidth, kPageHeight});
    auto* scroll = viewport.AddComponent<ui::ScrollRect>();
    scroll->content = page;
    scroll->vertical = false;
    scroll->movementType = ui::ScrollRect::MovementType::Clamped;
    auto pageLayout = UiLayout::Build(world, page->gameObject(), kPageRows, ScreenTheme());

    auto* buy = buyObject->AddComponent<BuyItemView>();
    buy->_canvas = UiLayout::HiddenGroup(*buyObject);
    buy->_CloseButtons = {buyLayout.Get<ui::Button>("ShopBuyClose")};
    buy->_BuyButton = buyLayout.Get<ui::Button>("ShopBuyButton");
    buy->_InfoButton = buyLayout.Get<ui::Button>("ShopBuyInfo");
    buy->_PriceText = buyLayout.Get<ui::Label>("ShopBuyPrice");
    buy->_ItemNameText = buyLayout.Get<ui::Label>("ShopBuyName");
    buy->_AmountText = buyLayout.Get<ui::Label>("ShopBuyAmount");
    buy->_ItemImage = buyLayout.Get<ui::Image>("ShopBuyImage");
    buy->_CurrencyImage = buyLayout.Get<ui::Image>("ShopBuyCurrency");

    auto* info = infoObject->AddComponent<ItemInfo>();
    info->_canvas = UiLayout::HiddenGroup(*infoObject);
    info->_CloseButtons = {infoLayout.Get<ui::Button>("ItemInfoClose")};
    info->imgItem = infoLayout.Get<ui::Image>("ItemInfoImage");
    info->txtItemAmount = infoLayout.Get<ui::Label>("ItemInfoAmount");
    info->txtItemName = infoLayout.Get<ui::Label>("ItemInfoName");
    info->txtItemDesc = infoLayout.Get<ui::Label>("ItemInfoDesc");
    info->panelCurrency = infoLayout.Find("ItemInfoCurrency");
    info->imgCurrency = infoLayout.Get<ui::Image>("ItemInfoCurrency");

    shop->_canvas = UiLayout::HiddenGroup(*object);
    shop->_CloseButtons = {layout.Get<ui::Button>("ShopClose")};
    shop->_OpenButtons = {buttons.Get<ui::Button>("OpenShop")};
    shop->_OffersButton = layout.Get<ui::Button>("ShopOffersTab");
    shop->_ResourcesButton = layout.Get<ui::Button>("ShopResourcesTab");
    shop->objFocus = layout.Find("ShopFocus");
    for (const char* tab : {"ShopOffersTab", "ShopResourcesTab"})
        shop->bottonsTapText.push_back(layout.At(tab).FindChild("Text")->GetComponent<ui::Label>());
    shop->bottonsTapColor = {kTabGradients[0], kTabGradients[1]};
    shop->content = page;
    shop->_scrollEvent = scroll;
    shop->_kingBaloonText = layout.Get<ui::Label>("ShopKingText");
    shop->coinsText = layout.Get<ui::Label>("ShopCoinsValue");
    shop->beansText = layout.Get<ui::Label>("ShopBeansValue");
    buy->shoppingView = shop;
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopKing"), kKingPicture, "", &sprites);
    if (catalogue) {
        TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopCoinsIcon"),
                                   CurrencyPicture(*catalogue, CurrenciesEnum::Coins), "Icons/coin",
                                   &sprites);
        TrophyRoadView::SetPicture(layout.Get<ui::Image>("ShopBeansIcon"),
                                   CurrencyPicture(*catalogue, CurrenciesEnum::Beans), "Icons/bean",
                                   &sprites);
    }

    auto* offer = pageLayout.At("PromoOffer").AddComponent<DailyOfferButton>();
    offer->_objRedLine = pageLayout.Find("PromoRedLine");
    offer->_iconImage = pageLayout.Get<ui::Image>("PromoIcon");
    offer->_currencyImage = pageLayout.Get<ui::Image>("PromoCurrency");
    offer->_realCurrencyImage = pageLayout.Get<ui::Image>("PromoRealCurrency");
    offer->_OpenButton = pageLayout.Get<ui::Button>("PromoBuy");
    offer->_priceText = pageLayout.Get<ui::Label>("PromoPrice");
    offer->_realPriceText = pageLayout.Get<ui::Label>("PromoRealPrice");
    offer->_nameText = pageLayout.Get<ui::Label>("PromoName");
    offer->_amountText = pageLayout.Get<ui::Label>("PromoAmount");
    offer->_timerText = pageLayout.Get<ui::Label>("PromoTimer");
    offer->shoppingView = shop;
    offer->buyItemView = buy;
    shop->offerButton = offer;

    auto wire = [&](const Sale& sale) {
        auto* button = MakeSale(world, pageLayout, sale, catalogue, sprites);
        button->buyItemView = buy;
        button->shoppingView = shop;
        shop->buttons.push_back(button);
        return button;
    };
    for (const auto& sale : kFeaturedSales) shop->featured.push_back(wire(sale));
    for (const auto& sale : kSales) wire(sale)->gameObject().SetActive(true);

    // The coins fly to the shop's own balance.
    auto* fly = object->AddComponent<progression::MoveTowardController>();
    fly->endPos = layout.At("ShopCoinsIcon").GetComponent<ui::RectTransform>();
    fly->_textValue = layout.Get<ui::Label>("ShopCoinsValue");
    fly->itemSprite = sprites.Load("Icons/coin");
    buy->moveTowardsGold = fly;

    object->SetActive(true);
    buyObject->SetActive(true);
    infoObject->SetActive(true);
    // A popup that already had a place (another screen's) keeps it.
    return {shop, buy, ItemInfo::Instance()};
}
