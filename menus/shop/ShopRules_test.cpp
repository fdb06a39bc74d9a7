/*
 * Pins the shop's rules with literal tables, so a changed price, promotion row or ownership rule
 * fails against a written value. The rules are called with plain ids, enums and small lambdas
 * standing in for the player's records, which keeps profile and scene out of the tests. Second
 * skins are written as the character id plus 1 throughout, so 201 is the second skin of 200. The
 * daily offer test is the one that needs catalogue data, and the draw test is the one that needs a
 * random generator.
 */
#include "menus/shop/ShopRules.h"

#include <gtest/gtest.h>

#include <set>

#include "progression/rewards/testing/RewardTesting.h"

namespace {
using ShopRules::ButtonState;
using ShopRules::Featured;

// The id matters for coin packs: packs 1 to 4 cost 15, 35, 75 and 100, and pack -1 falls to 100 as
// well. GetItemCurrency takes no id, so the coin rows all expect Beans. boxRadio and frontDeck
// cover kinds outside the table, where the price is 0 and the currency none.
TEST(ShopRules, PriceAndCurrencyTable) {
    struct Case {
        Itens kind;
        int id;
        int price;
        CurrenciesEnum currency;
    } cases[] = {
        {Itens::coins, 1, 15, CurrenciesEnum::Beans},
        {Itens::coins, 2, 35, CurrenciesEnum::Beans},
        {Itens::coins, 3, 75, CurrenciesEnum::Beans},
        {Itens::coins, 4, 100, CurrenciesEnum::Beans},
        {Itens::coins, -1, 100, CurrenciesEnum::Beans},
        {Itens::players, 200, 250, CurrenciesEnum::Beans},
        {Itens::playerSkin, 201, 100, CurrenciesEnum::Beans},
        {Itens::boxNormal, 1, 100, CurrenciesEnum::Coins},
        {Itens::boxGreat, 1, 15, CurrenciesEnum::Beans},
        {Itens::boxMega, 1, 30, CurrenciesEnum::Beans},
        {Itens::doubleSeasonPoints, 0, 500, CurrenciesEnum::Coins},
        {Itens::boxDeck, 1, 10, CurrenciesEnum::Beans},
        {Itens::backDeck, 3, 30, CurrenciesEnum::Beans},
        {Itens::boxRadio, 1, 0, CurrenciesEnum::none},
        {Itens::frontDeck, 2, 0, CurrenciesEnum::none},
    };
    // Each row checks the price and the currency together, and the failure message joins the
    // kind's name and the id to tell the five coin rows apart.
    for (const auto& c : cases) {
        EXPECT_EQ(ShopRules::GetItemPrice(c.kind, c.id), c.price)
            << platform::engine::EnumName(c.kind) << c.id;
        EXPECT_EQ(ShopRules::GetItemCurrency(c.kind), c.currency) << platform::engine::EnumName(c.kind);
    }
}

TEST(ShopRules, PromotionTable) {
    // The record holds currencies and kinds as plain integers, so the enum values are converted
    // before they are compared.
    const int B = int(CurrenciesEnum::Beans), M = int(CurrenciesEnum::Coins);
    using S = ShopRules::InfoPromotion;
    // Columns follow the struct: promotion id, kind, item id, currency charged, regular currency,
    // amount, price, regular price. Row 5 charges 150 Coins for what regularly costs 15 Beans, so
    // the two prices can be compared only when their currencies match. Row 3 is the one whose
    // amount is not 1.
    const S rows[] = {
        {0, int(Itens::boxGreat), 1, B, B, 1, 5, 15},
        {1, int(Itens::boxMega), 1, B, B, 1, 10, 30},
        {2, int(Itens::boxNormal), 1, M, M, 1, 50, 100},
        {3, int(Itens::doubleSeasonPoints), 0, M, M, 1000, 250, 500},
        // promotion05 costs more than the regular price, as the table has it.
        {4, int(Itens::boxDeck), 1, B, B, 1, 15, 10},
        {5, int(Itens::boxGreat), 1, M, B, 1, 150, 15},
        {6, int(Itens::boxMega), 1, M, B, 1, 300, 30},
        {7, int(Itens::boxNormal), 1, M, M, 1, 50, 100},
        {8, int(Itens::boxDeck), 1, M, B, 1, 100, 10},
    };
    for (const auto& row : rows) EXPECT_EQ(ShopRules::GetInfoPromotion(row.promoID), row) << row.promoID;
    // Both ids lie one step outside the table's range of 0 to 8. The zero row they give has price
    // 0, which DailyOfferButton::OpenBuyPanel refuses to sell.
    EXPECT_EQ(ShopRules::GetInfoPromotion(9), S{});
    EXPECT_EQ(ShopRules::GetInfoPromotion(-1), S{});
}

// The cases cover a negative id, both ends of the table, two ids inside it and one past the end.
TEST(ShopRules, TheDailyDrawNeverKeepsTheCurrentPromotionAndReachesEveryOther) {
    for (int current : {-3, 0, 1, 4, 8, 12}) {
        // A fixed seed for each case makes the run repeatable. Adding 10 keeps the sum positive
        // before the unsigned conversion: -3 gives 7, hence seed 1241.
        platform::engine::Random random(1234 + static_cast<std::uint64_t>(current + 10));
        std::set<int> seen;
        // With eight or nine possible results, 400 even draws make a missed value practically
        // impossible, so the set can be compared for equality and not just for forbidden values.
        for (int i = 0; i < 400; ++i) seen.insert(static_cast<int>(ShopRules::RandomPromo(current, random)));
        // Below 0 counts as promotion01; an id outside the table keeps nothing out.
        std::set<int> expected;
        // For -3 the expected set is 1 to 8, for 4 it is 0 to 8 without 4, and for 12 it is all
        // nine ids, because no p equals 12.
        for (int p = 0; p < 9; ++p)
            if (p != std::max(current, 0)) expected.insert(p);
        EXPECT_EQ(seen, expected) << current;
    }
}

// Ownership is a set of character and skin pairs. Skin 111 is offered even to a player with an
// empty set, while 121 and 201 need the first skin of 120 and 200. Owning 200 therefore swaps the
// offer of the character for the offer of its second skin.
TEST(ShopRules, FeaturedCandidatesByWhatIsOwned) {
    using R = RadivuririEnum;
    struct Case {
        const char* name;
        std::set<std::pair<R, int>> owned;
        std::vector<Featured> expected;
    } cases[] = {
        {"new player", {}, {Featured::skin111, Featured::player200}},
        {"owns 120", {{R::player120, 1}}, {Featured::skin111, Featured::skin121, Featured::player200}},
        {"owns 200", {{R::player200, 1}}, {Featured::skin111, Featured::skin201}},
        {"owns everything",
         {{R::player110, 2}, {R::player120, 1}, {R::player120, 2}, {R::player200, 1}, {R::player200, 2}},
         {}},
    };
    for (const auto& c : cases) {
        auto owns = [&](R id, int skin) { return c.owned.count({id, skin}) > 0; };
        // The empty braces pass a Sells callback with no target. FeaturedCandidates has to accept
        // it as "no filter", because calling an empty std::function throws.
        EXPECT_EQ(ShopRules::FeaturedCandidates(owns, {}), c.expected) << c.name;
    }
    // A skin the catalogue cannot grant is never offered.
    auto none = [](R, int) { return false; };
    // With nothing owned the list would be skin111 and player200; this filter rejects every second
    // skin, so only the character is left.
    auto noSkins = [](const ShopRules::FeaturedOffer& o) { return o.kind != Itens::playerSkin; };
    EXPECT_EQ(ShopRules::FeaturedCandidates(none, noSkins), std::vector<Featured>{Featured::player200});
}

// A second skin has three outcomes: 201 is on sale because only skin 1 of 200 is owned, 131 is
// bought because both skins of 130 are, and 111 is hidden because 110 is not owned. Back decks ask
// the other callback, which owns Verse03 alone, so id 3 is bought and id 4 is on sale. Boxes and
// coins stay on sale.
TEST(ShopRules, ButtonStateByKind) {
    using R = RadivuririEnum;
    std::set<std::pair<R, int>> owned = {{R::player200, 1}, {R::player130, 1}, {R::player130, 2}};
    // The lambda refers to the local set, so the set must outlive this object.
    ShopRules::Ownership own{[&](R id, int skin) {
                                 return owned.count({id, skin}) > 0;
                             },
                             [](BackCardEnum b) { return b == BackCardEnum::Verse03; }};
    struct Case {
        Itens kind;
        int id;
        ButtonState state;
    } cases[] = {
        {Itens::playerSkin, 201, ButtonState::Price},  {Itens::playerSkin, 131, ButtonState::Bought},
        {Itens::playerSkin, 111, ButtonState::Hidden}, {Itens::players, 200, ButtonState::Bought},
        {Itens::players, 210, ButtonState::Price},     {Itens::backDeck, 3, ButtonState::Bought},
        {Itens::backDeck, 4, ButtonState::Price},      {Itens::boxGreat, 1, ButtonState::Price},
        {Itens::coins, 2, ButtonState::Price},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopRules::CheckButton(c.kind, c.id, own), c.state)
            << platform::engine::EnumName(c.kind) << c.id;
}

// The amount enters the name for coins alone; the other kinds are passed 1 and do not show it. The
// promotion flag puts its prefix before the same lower-case kind.
TEST(ShopRules, AnalyticsNames) {
    EXPECT_EQ(ShopRules::AnalyticsName(Itens::coins, 1200, false), "coins_1200");
    EXPECT_EQ(ShopRules::AnalyticsName(Itens::playerSkin, 1, false), "playerskin");
    EXPECT_EQ(ShopRules::AnalyticsName(Itens::players, 1, false), "players");
    EXPECT_EQ(ShopRules::AnalyticsName(Itens::boxGreat, 1, false), "boxgreat");
    EXPECT_EQ(ShopRules::AnalyticsName(Itens::boxGreat, 1, true), "promo_boxgreat");
}

// Below 0.25 shows offers and above it resources, whatever tab was current. The value 0.25 is
// exact in a float, so the two cases on the split really test equality, where each tab must keep
// itself.
TEST(ShopRules, TheFocusFollowsTheNormalisedX) {
    using S = ScrollShoppingSelected;
    EXPECT_EQ(ShopRules::FollowScroll(0.1f, S::resources), S::offers);
    EXPECT_EQ(ShopRules::FollowScroll(0.3f, S::offers), S::resources);
    EXPECT_EQ(ShopRules::FollowScroll(0.25f, S::offers), S::offers);
    EXPECT_EQ(ShopRules::FollowScroll(0.25f, S::resources), S::resources);
}

TEST(ShopRules, DailyOfferFields) {
    const auto& catalogue = rewards_testing::ShippedCatalogue();
    // A character's offer shows the avatar of its id plus 100 and no strike-through line.
    ShopRules::InfoPromotion character{
        0, int(Itens::players), 110, int(CurrenciesEnum::Beans), int(CurrenciesEnum::Beans), 1, 100, 250};
    // Character 110 looks up avatar 210, which keeps character ids and avatar ids from being used
    // for each other.
    auto view = ShopRules::MakeDailyOffer(character, catalogue);
    EXPECT_FALSE(view.redLine);
    EXPECT_EQ(view.icon, catalogue.avatarImages.GetValue(static_cast<AvatarImages>(210)).Sprite);
    EXPECT_FALSE(view.isBox);

    // The red line is drawn here although 15 is more than the regular 10, so it does not depend on
    // the promotion being cheaper.
    view = ShopRules::MakeDailyOffer(ShopRules::GetInfoPromotion(int(Promotion::promotion05)), catalogue);
    EXPECT_TRUE(view.redLine);
    EXPECT_TRUE(view.isBox);
    EXPECT_EQ(view.price, "15");
    EXPECT_EQ(view.realPrice, "10");
    EXPECT_EQ(view.amount, "x1");
    // This name comes from the catalogue data, so renaming the box there changes the expected
    // text.
    EXPECT_EQ(view.name, "Caixa Grande");
    EXPECT_EQ(view.icon, catalogue.itens.GetValue(Itens::boxDeck).Sprite);
    EXPECT_EQ(view.currencyPicture, catalogue.currencies.GetValue(CurrenciesEnum::Beans).Sprite.at(0));

    // This row charges Coins against a regular price in Beans, which shows that each picture
    // follows its own currency field.
    view = ShopRules::MakeDailyOffer(ShopRules::GetInfoPromotion(int(Promotion::promotion06)), catalogue);
    EXPECT_EQ(view.currencyPicture, catalogue.currencies.GetValue(CurrenciesEnum::Coins).Sprite.at(0));
    EXPECT_EQ(view.realCurrencyPicture, catalogue.currencies.GetValue(CurrenciesEnum::Beans).Sprite.at(0));
}

// Midnight itself counts as a whole day, 86400 and not 0, so a countdown restarted at that moment
// does not end at once. The last case crosses the end of the year with one second left. These
// whole numbers are exact in a float, so plain equality is enough.
TEST(ShopRules, SecondsToTheNextMidnight) {
    EXPECT_EQ(ShopRules::SecondsToNextMidnight(DateTime(2026, 3, 4, 23, 0, 0)), 3600.0f);
    EXPECT_EQ(ShopRules::SecondsToNextMidnight(DateTime(2026, 3, 4, 0, 0, 0)), 86400.0f);
    EXPECT_EQ(ShopRules::SecondsToNextMidnight(DateTime(2026, 12, 31, 23, 59, 59)), 1.0f);
}

}  // namespace
