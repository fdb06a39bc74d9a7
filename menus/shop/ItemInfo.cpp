/*
 * Fills one reusable popup with the name, description, picture and amount of an item. Awake
 * registers the popup as the hub's IItemInfo, and callers reach it through that interface or
 * through Instance. ShowItem gathers the texts and pictures for the kind from the catalogue first,
 * then writes them to the widgets in one place and shows the view. For currencies and double
 * season points it shows the player's balance in place of the amount passed in.
 */
#include "menus/shop/ItemInfo.h"

#include "framework/hub/VNTools.h"
#include "menus/shop/ShopParts.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

namespace T = ShopTexts;
using MenuParts::Definitions;
using MenuParts::SetText;
using ShopParts::CurrencyPicture;
using ShopParts::FallbackOf;

// ---- ItemInfo

ItemInfo* ItemInfo::Instance() {
    // Gives null when nothing is registered, and also when the registered IItemInfo is some other
    // class.
    return dynamic_cast<ItemInfo*>(VNTools::Get<IItemInfo>());
}

void ItemInfo::Awake() {
    if (VNTools::Get<IItemInfo>()) {
        // The older popup keeps its place.
        world().Destroy(&gameObject());
        // Returning here keeps the duplicate from initialising itself or taking over the
        // registration while it waits to be destroyed.
        return;
    }
    Init();
    VNTools::Register<IItemInfo>(this);
}

void ItemInfo::OnDestroy() {
    VNTools::Unregister<IItemInfo>(this);
    BaseView::OnDestroy();
}

// The meaning of the two ids depends on the kind. Characters and skins take the character in
// idItem and the entry of its name and picture lists in auxItem; avatars use idItem alone, back
// decks auxItem alone, and beans and coins use auxItem as a picture index.
void ItemInfo::ShowItem(Itens kind, int idItem, int auxItem, int itemAmount) {
    const Catalogue* catalogue = Definitions();
    auto* profile = VNTools::Profile();
    // Without a catalogue the popup neither changes nor opens.
    if (!catalogue) return;
    int amount = itemAmount;
    std::string name, desc, picture, currencyPicture;
    switch (kind) {
        case Itens::beans:
        case Itens::coins: {
            const auto currency = kind == Itens::beans ? CurrenciesEnum::Beans : CurrenciesEnum::Coins;
            // The balance replaces itemAmount only if a profile with currencies is loaded;
            // otherwise the caller's number stays.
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
            // An id outside the signed 16-bit range is looked up as 0 rather than being cut down
            // to some other avatar's id.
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
    // Only beans, coins and double season points fill currencyPicture, which is why the last
    // branch of the fallback can assume TokensDouble.
    if (!currencyPicture.empty())
        TrophyRoadView::SetPicture(imgCurrency.Get(), currencyPicture,
                                   FallbackOf(kind == Itens::beans   ? CurrenciesEnum::Beans
                                              : kind == Itens::coins ? CurrenciesEnum::Coins
                                                                     : CurrenciesEnum::TokensDouble),
                                   &sprites_);
    // Set on each call because the popup is reused: a panel switched on for double season points
    // has to go off for the next item. Beans and coins load a currency image too, but their panel
    // stays hidden.
    if (auto* panel = panelCurrency.Get()) panel->SetActive(kind == Itens::doubleSeasonPoints);
    Show();
}
