#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/time/DateTime.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Random.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/CatalogueEnums.h"

// The daily promotions, stored by value in the player's PromotionID counter.
VN_ENUM(Promotion, std::int32_t, promotion01 = 0, promotion02 = 1, promotion03 = 2, promotion04 = 3,
        promotion05 = 4, promotion06 = 5, promotion07 = 6, promotion08 = 7, promotion09 = 8)
// The shop's two tabs on its one page.
VN_ENUM(ScrollShoppingSelected, std::int32_t, offers = 0, resources = 1)

// The shop's tables and choices, apart from its screen.
namespace ShopRules {

// The page's x for each tab, and the normalised x at which the focus changes sides.
inline constexpr float kOffersX = 0.9969f;
inline constexpr float kResourcesX = -1040.0f;
inline constexpr float kFocusSplit = 0.25f;

// One daily promotion (eight integers, in the record's order).
struct InfoPromotion {
    std::int32_t promoID = 0;
    std::int32_t enumItens = 0;
    std::int32_t idItem = 0;
    std::int32_t currency = 0;
    std::int32_t realCurrency = 0;
    std::int32_t amount = 0;
    std::int32_t price = 0;
    std::int32_t realPrice = 0;
    bool operator==(const InfoPromotion&) const = default;
};

// The fixed price of a kind (and, for coin packs, of its pack number); 0 outside the table.
int GetItemPrice(Itens kind, int id);
// The currency a kind is paid in; none outside the table.
CurrenciesEnum GetItemCurrency(Itens kind);
// A promotion's row; a row of zeros for an id outside the table.
InfoPromotion GetInfoPromotion(std::int32_t id);

// The next day's promotion: never the current one (below 0 counts as 0), every other one reachable.
Promotion RandomPromo(std::int32_t current, platform::engine::Random& random);

// The kinds bought as boxes, which never offer the coin doubling of the roads' boxes.
bool IsBoxKind(Itens kind);
// The analytics name of a purchase: "coins_" and the amount, "promo_" and the kind for the daily
// promotion, else the kind in lower case.
std::string AnalyticsName(Itens kind, int amount, bool promotion);

// The four featured offers, in the screen's order.
enum class Featured { skin111 = 0, skin121 = 1, player200 = 2, skin201 = 3 };
struct FeaturedOffer {
    Featured which;
    Itens kind;
    int itemID;  // a character id, or a character id plus 1 for its second skin
};
const std::vector<FeaturedOffer>& FeaturedOffers();
// Whether the player owns skin `skin` (1 or 2) of a character.
using Owns = std::function<bool(RadivuririEnum, int skin)>;
// Whether the catalogue holds what an offer sells (a second skin the catalogue lacks cannot be
// granted, so it is never offered).
using Sells = std::function<bool(const FeaturedOffer&)>;
// The offers the player can still buy, in order.
std::vector<Featured> FeaturedCandidates(const Owns& owns, const Sells& sells);

// A shop button's state: its price, hidden (a skin of a character he does not own), or bought.
enum class ButtonState { Price, Hidden, Bought };
struct Ownership {
    Owns owns;
    // A back deck unlocked, or with its pieces complete (what the shop sells of it is owned).
    std::function<bool(BackCardEnum)> backOwned;
};
ButtonState CheckButton(Itens kind, int itemID, const Ownership& ownership);

// The name a button shows for its kind: the character's skin names, the item's name in upper case;
// empty for backDeck (the scene's text stays).
std::string ItemName(const Catalogue& catalogue, Itens kind, int itemID);

// The tab the page's normalised x shows; at exactly the split the tab stays.
ScrollShoppingSelected FollowScroll(float normalizedX, ScrollShoppingSelected current);

// What the daily offer button shows of a promotion.
struct DailyOfferView {
    std::string price, realPrice, name, amount;
    bool redLine = true;
    std::string currencyPicture, realCurrencyPicture, icon;
    bool isBox = false;
};
DailyOfferView MakeDailyOffer(const InfoPromotion& promo, const Catalogue& catalogue);

// Whole seconds from `now` to the next midnight.
float SecondsToNextMidnight(DateTime now);

}  // namespace ShopRules
