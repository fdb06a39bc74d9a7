#include "menus/shop/ShopParts.h"

#include <deque>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "menus/shop/ShoppingView.h"
#include "platform/engine/Log.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Ref;
namespace ui = platform::ui;

namespace ShopParts {

std::string CurrencyPicture(const Catalogue& catalogue, CurrenciesEnum currency, int index) {
    return EntryOrEmpty(catalogue.currencies.GetValue(currency).Sprite, index);
}

// The generated icons stand in for catalogue pictures the build has not got.
std::string FallbackOf(CurrenciesEnum currency) {
    return currency == CurrenciesEnum::Beans   ? "Icons/bean"
           : currency == CurrenciesEnum::Coins ? "Icons/coin"
                                               : "Icons/token";
}
// Boxes are told apart from other leftover kinds by ShopRules::IsBoxKind, so a kind added there
// gets the chest icon here as well.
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

// Both callables keep raw pointers to the arguments, so the profile and the catalogue must outlive
// the returned Ownership.
ShopRules::Ownership PlayerOwnership(VNProfileController& profile, const Catalogue& catalogue) {
    auto* p = &profile;
    auto* c = &catalogue;
    return {[p](RadivuririEnum id, int skin) { return p->GetTruqueiroAvailable(id, skin); },
            [p, c](BackCardEnum id) {
                if (p->GetDeckVerseAvailable(id)) return true;
                // Pieces complete: more of them would be capped away, so nothing is left to sell.
                const int toUnlock = c->backDeckService.GetValue(id).ToUnlock;
                // A missing list counts as empty. The first entry with this id decides: with
                // ToUnlock at 20, 20 pieces count as owned and 19 do not. A ToUnlock of zero never
                // counts as complete, or even an entry without pieces would pass.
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
            // Skin 111 needs character 110 with at least two pictures, since the skin's is entry
            // 1, and also avatar 111. The range test comes before the cast, so an id too large for
            // 16 bits is refused instead of being matched to another avatar.
            return catalogue.players.TryGet(static_cast<RadivuririEnum>(id - 1), player) &&
                   player.Sprite.size() > 1 && id >= 0 && id <= 0x7FFF &&
                   catalogue.avatarImages.TryGet(static_cast<AvatarImages>(id), avatar);
        }
        case Itens::backDeck: {
            BackData back;
            return catalogue.backDeckService.TryGet(static_cast<BackCardEnum>(id), back);
        }
        // Other kinds pass unchecked, so a true result for them says nothing about the catalogue.
        default:
            return true;
    }
}

}  // namespace ShopParts
