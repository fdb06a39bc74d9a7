/*
 * Holds the shop's price tables and the rules for promotions, featured offers, button states and
 * labels. The functions keep no changing state: ownership arrives as callables, and the random
 * generator, catalogue and time as arguments. RandomPromo picks an id, GetInfoPromotion turns an
 * id into a row of numbers, and MakeDailyOffer turns such a row into display texts and pictures.
 * FeaturedCandidates and CheckButton judge ownership by the same numbering, where 1 is the
 * character and 2 its skin.
 */
#include "menus/shop/ShopRules.h"

#include <algorithm>
#include <cctype>

#include "playerdata/catalogue/VNDefinitions.h"

namespace ShopRules {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 0x7F.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string Upper(const std::string& text) {
    // ASCII only: accented letters stay as they are rather than being cut in half.
    std::string out(text);
    // In UTF-8 both bytes of an accented letter are 0x80 or more and pass through unchanged, so
    // "Bônus" becomes "BôNUS".
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    });
    return out;
}

std::int32_t I(Itens kind) {
    return static_cast<std::int32_t>(kind);
}
std::int32_t C(CurrenciesEnum currency) {
    return static_cast<std::int32_t>(currency);
}

}  // namespace

// Coins are priced by pack id: 1, 2 and 3 cost 15, 35 and 75, and any other id, 0 included, costs
// 100. Other kinds ignore the id.
int GetItemPrice(Itens kind, int id) {
    switch (kind) {
        case Itens::coins:
            return id == 1 ? 15 : id == 2 ? 35 : id == 3 ? 75 : 100;
        case Itens::players:
            return 250;
        case Itens::playerSkin:
            return 100;
        case Itens::boxNormal:
            return 100;
        case Itens::boxGreat:
            return 15;
        case Itens::boxMega:
            return 30;
        case Itens::doubleSeasonPoints:
            return 500;
        case Itens::boxDeck:
            return 10;
        case Itens::backDeck:
            return 30;
        // A price of 0 goes with CurrenciesEnum::none: the kinds listed here and in
        // GetItemCurrency are the same, so a new kind has to be added to both.
        default:
            return 0;
    }
}

CurrenciesEnum GetItemCurrency(Itens kind) {
    switch (kind) {
        case Itens::coins:
        case Itens::players:
        case Itens::playerSkin:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::boxDeck:
        case Itens::backDeck:
            return CurrenciesEnum::Beans;
        case Itens::boxNormal:
        case Itens::doubleSeasonPoints:
            return CurrenciesEnum::Coins;
        default:
            return CurrenciesEnum::none;
    }
}

// The fifth and last values of each row repeat GetItemCurrency and GetItemPrice for the kind:
// boxGreat has Beans and 15 in both of its rows. A change to the regular price or currency has to
// be made in both places.
InfoPromotion GetInfoPromotion(std::int32_t id) {
    const auto B = C(CurrenciesEnum::Beans), M = C(CurrenciesEnum::Coins);
    switch (static_cast<Promotion>(id)) {
        case Promotion::promotion01:
            return {id, I(Itens::boxGreat), 1, B, B, 1, 5, 15};
        case Promotion::promotion02:
            return {id, I(Itens::boxMega), 1, B, B, 1, 10, 30};
        case Promotion::promotion03:
            return {id, I(Itens::boxNormal), 1, M, M, 1, 50, 100};
        case Promotion::promotion04:
            return {id, I(Itens::doubleSeasonPoints), 0, M, M, 1000, 250, 500};
        case Promotion::promotion05:
            return {id, I(Itens::boxDeck), 1, B, B, 1, 15, 10};
        case Promotion::promotion06:
            return {id, I(Itens::boxGreat), 1, M, B, 1, 150, 15};
        case Promotion::promotion07:
            return {id, I(Itens::boxMega), 1, M, B, 1, 300, 30};
        case Promotion::promotion08:
            return {id, I(Itens::boxNormal), 1, M, M, 1, 50, 100};
        case Promotion::promotion09:
            return {id, I(Itens::boxDeck), 1, M, B, 1, 100, 10};
    }
    // An id that matches no promotion gives an InfoPromotion with its default values.
    return {};
}

// Draws a promotion other than the current one. A negative current is treated as 0; if that value
// is not in the enum, the first draw stands.
Promotion RandomPromo(std::int32_t current, platform::engine::Random& random) {
    const std::int32_t now = std::max(current, 0);
    std::vector<Promotion> list;
    for (auto p : platform::engine::EnumValues<Promotion>()) list.push_back(p);
    auto drawn = list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
    if (static_cast<std::int32_t>(drawn) != now) return drawn;
    // The second draw leaves out the current value, so it cannot repeat and no loop is needed. The
    // others stay equally likely if Random is uniform: with nine entries each has 1/9 from the
    // first draw plus 1/9 × 1/8 from the second, which is 1/8.
    list.erase(std::remove(list.begin(), list.end(), static_cast<Promotion>(now)), list.end());
    return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
}

bool IsBoxKind(Itens kind) {
    return kind == Itens::boxNormal || kind == Itens::boxGreat || kind == Itens::boxMega ||
           kind == Itens::boxRadio || kind == Itens::boxDeck;
}

std::string AnalyticsName(Itens kind, int amount, bool promotion) {
    // Coins are named by amount, for example "coins_50", and return before the promotion prefix is
    // considered.
    if (kind == Itens::coins) return "coins_" + std::to_string(amount);
    const std::string name = Lower(platform::engine::EnumName(kind));
    return promotion ? "promo_" + name : name;
}

const std::vector<FeaturedOffer>& FeaturedOffers() {
    static const std::vector<FeaturedOffer> offers = {
        {Featured::skin111, Itens::playerSkin, 111},
        {Featured::skin121, Itens::playerSkin, 121},
        {Featured::player200, Itens::players, 200},
        {Featured::skin201, Itens::playerSkin, 201},
    };
    return offers;
}

// Lists the offers to feature, in the order of FeaturedOffers. An empty sells lets each due offer
// through, but owns is called without a test and must be set.
std::vector<Featured> FeaturedCandidates(const Owns& owns, const Sells& sells) {
    using R = RadivuririEnum;
    // Indexed by the numeric value of Featured, so these rows must keep the enum's order. The last
    // two exclude each other: without character 200 the character is offered, and with it only the
    // skin, until that is owned too.
    const bool due[] = {
        !owns(R::player110, 2),
        owns(R::player120, 1) && !owns(R::player120, 2),
        !owns(R::player200, 1),
        owns(R::player200, 1) && !owns(R::player200, 2),
    };
    std::vector<Featured> out;
    for (const auto& offer : FeaturedOffers())
        if (due[static_cast<int>(offer.which)] && (!sells || sells(offer))) out.push_back(offer.which);
    return out;
}

ButtonState CheckButton(Itens kind, int itemID, const Ownership& ownership) {
    switch (kind) {
        case Itens::playerSkin: {
            const auto character = static_cast<RadivuririEnum>(itemID - 1);
            // A skin is shown only to owners of its character: for skin 111, character 110 not
            // owned gives Hidden, owned gives Price, and owned with its skin gives Bought.
            if (!ownership.owns(character, 1)) return ButtonState::Hidden;
            return ownership.owns(character, 2) ? ButtonState::Bought : ButtonState::Price;
        }
        case Itens::players:
            // An owned character is never sold again.
            return ownership.owns(static_cast<RadivuririEnum>(itemID), 1) ? ButtonState::Bought
                                                                          : ButtonState::Price;
        case Itens::backDeck:
            // An unset backOwned counts as not owned, so the deck shows its price; owns has no
            // such guard.
            return ownership.backOwned && ownership.backOwned(static_cast<BackCardEnum>(itemID))
                       ? ButtonState::Bought
                       : ButtonState::Price;
        default:
            return ButtonState::Price;
    }
}

std::string ItemName(const Catalogue& catalogue, Itens kind, int itemID) {
    switch (kind) {
        case Itens::playerSkin:
            return EntryOrEmpty(catalogue.players.GetValue(static_cast<RadivuririEnum>(itemID - 1)).Name, 1);
        case Itens::players:
            return EntryOrEmpty(catalogue.players.GetValue(static_cast<RadivuririEnum>(itemID)).Name, 0);
        case Itens::backDeck:
            // Back decks get no name from here, so a caller that wants one has to take it from
            // elsewhere.
            return {};
        default:
            return Upper(catalogue.itens.GetValue(kind).Name);
    }
}

// Exactly on the split neither test holds and the current tab stays, so resting there does not
// make the selection flicker.
ScrollShoppingSelected FollowScroll(float normalizedX, ScrollShoppingSelected current) {
    if (normalizedX < kFocusSplit) return ScrollShoppingSelected::offers;
    if (normalizedX > kFocusSplit) return ScrollShoppingSelected::resources;
    return current;
}

DailyOfferView MakeDailyOffer(const InfoPromotion& promo, const Catalogue& catalogue) {
    DailyOfferView view;
    const auto kind = static_cast<Itens>(promo.enumItens);
    view.price = std::to_string(promo.price);
    view.realPrice = std::to_string(promo.realPrice);
    view.redLine = kind != Itens::players;
    view.name = VNDefinitions::GetBoxDefinition(static_cast<EnumBoxes>(promo.idItem)).name;
    view.amount = "x" + std::to_string(promo.amount);
    view.currencyPicture =
        EntryOrEmpty(catalogue.currencies.GetValue(static_cast<CurrenciesEnum>(promo.currency)).Sprite, 0);
    view.realCurrencyPicture = EntryOrEmpty(
        catalogue.currencies.GetValue(static_cast<CurrenciesEnum>(promo.realCurrency)).Sprite, 0);
    if (kind == Itens::players) {
        // Characters borrow an avatar picture whose id is the low 16 bits of idItem plus 100, so
        // an idItem of 10 looks up avatar 110.
        const auto avatar = static_cast<std::int16_t>((promo.idItem & 0xFFFF) + 100);
        view.icon = catalogue.avatarImages.GetValue(static_cast<AvatarImages>(avatar)).Sprite;
    } else {
        view.icon = catalogue.itens.GetValue(kind).Sprite;
    }
    view.isBox = IsBoxKind(kind);
    return view;
}

float SecondsToNextMidnight(DateTime now) {
    const auto midnight = now.Date().AddDays(1);
    // Whole-tick division drops the fraction of a second: at 23:59:30.5 the result is 29, and
    // within the last second it is 0. At midnight itself it is a full day, 86400.
    return static_cast<float>((midnight.Ticks() - now.Ticks()) / DateTime::kTicksPerSecond);
}

}  // namespace ShopRules
