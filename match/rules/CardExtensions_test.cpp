/*
 * Checks the manilha and weight rules against orders spelled out here instead of the enum's
 * numeric values. The helpers turn a position in kFullCycle or kSuits into an expected weight,
 * Deck combines numbers with suits, and NextInCycle gives the expected manilha number. The first
 * tests sweep whole decks in each mode, and the last two pin hand-written cases and the single
 * lookups.
 */
#include "match/rules/CardExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Varnel::Games;

namespace {

// SuitWeight reads a manilha's weight from the position in this list, so it must run from the
// weakest suit to the strongest.
const std::vector<CardSuit> kSuits{CardSuit::DIAMONDS, CardSuit::SPADES, CardSuit::HEARTS, CardSuit::CUBS};

// The decks and the manilha cycles written out in full, independently of the difference rule.
const std::vector<CardNumber> kFullCycle{
    CardNumber::FOUR, CardNumber::FIVE, CardNumber::SIX, CardNumber::SEVEN, CardNumber::QUEEN,
    CardNumber::JACK, CardNumber::KING, CardNumber::AS,  CardNumber::TWO,   CardNumber::THREE};
// Has no FOUR to SEVEN, so the number after THREE is QUEEN here and not FOUR.
const std::vector<CardNumber> kShortCycle{CardNumber::QUEEN, CardNumber::JACK, CardNumber::KING,
                                          CardNumber::AS,    CardNumber::TWO,  CardNumber::THREE};

int OrdinaryWeight(CardNumber n) {
    // Strength order of the full deck: FOUR weakest (1), THREE strongest (10).
    auto it = std::find(kFullCycle.begin(), kFullCycle.end(), n);
    // Positions start at 0 and weights at 1, so QUEEN at position 4 weighs 5. A number outside the
    // cycle, such as NONE, would come out as 11, so only numbers of the cycle may be passed.
    return static_cast<int>(it - kFullCycle.begin()) + 1;
}

int SuitWeight(CardSuit s) {
    auto it = std::find(kSuits.begin(), kSuits.end(), s);
    // HEARTS is at position 2 and gets 2 + 11 = 13.
    return static_cast<int>(it - kSuits.begin()) + 11;
}

// One card for each pair of number and suit: 40 for the full cycle, 24 for the short one.
std::vector<CardData> Deck(const std::vector<CardNumber>& numbers) {
    std::vector<CardData> deck;
    for (auto n : numbers)
        for (auto s : kSuits) deck.push_back({n, s});
    return deck;
}

CardNumber NextInCycle(const std::vector<CardNumber>& cycle, CardNumber n) {
    auto it = std::find(cycle.begin(), cycle.end(), n);
    // The modulo closes the cycle: THREE is at position 9 of the full one, and (9 + 1) % 10 = 0
    // leads back to FOUR. The search result is not checked, so the number must be in the cycle.
    return cycle[static_cast<std::size_t>((it - cycle.begin() + 1) % static_cast<long>(cycle.size()))];
}

// Ties a mode to the cycle that supplies both its deck and its manilhas. The pointer owns nothing;
// it refers to one of the constants above.
struct Variant {
    TrucoMode mode;
    const std::vector<CardNumber>* cycle;
};

}  // namespace

// Crosses each turned card with the whole deck of its mode, 40 x 40 pairs for sujo and 24 x 24 for
// limpo. The turned card is itself among the cards weighed.
TEST(CardExtensions, PaulistaWeightsOfEveryCardForEveryTurnedCard) {
    for (auto variant :
         {Variant{TrucoMode::PAULISTA_SUJO, &kFullCycle}, Variant{TrucoMode::PAULISTA_LIMPO, &kShortCycle}}) {
        auto deck = Deck(*variant.cycle);
        for (auto turned : deck) {
            auto manilha = NextInCycle(*variant.cycle, turned.NumberId);
            int manilhas = 0;
            for (auto card : deck) {
                // Without the trace a failure inside three nested loops would not tell which mode
                // and cards it belongs to.
                SCOPED_TRACE(std::string(platform::engine::EnumName(variant.mode)) + " turned " +
                             turned.ToString() + " card " + card.ToString());
                bool isManilha = card.NumberId == manilha;
                EXPECT_EQ(CardExtensions::IsManilha(card, variant.mode, turned), isManilha);
                EXPECT_EQ(CardExtensions::CalculateWeight(card, variant.mode, turned),
                          isManilha ? SuitWeight(card.SuitId) : OrdinaryWeight(card.NumberId));
                manilhas += isManilha;
            }
            // Counts the expected side, not the tested one: the next number exists in four suits,
            // so any other count means the deck or the cycle above is wrong.
            EXPECT_EQ(manilhas, 4);
        }
    }
}

// The expected values do not depend on the turned card, so any influence it had on a result would
// fail here for some pair.
TEST(CardExtensions, MineiroWeightsIgnoreTheTurnedCard) {
    auto deck = Deck(kFullCycle);
    auto turnedCards = deck;
    // A covered card is tried as the turned one too, to show that the fixed manilhas hold even
    // then.
    turnedCards.push_back(CardData::Null);
    const std::vector<std::pair<CardData, int>> fixed{{{CardNumber::SEVEN, CardSuit::DIAMONDS}, 11},
                                                      {{CardNumber::AS, CardSuit::SPADES}, 12},
                                                      {{CardNumber::SEVEN, CardSuit::HEARTS}, 13},
                                                      {{CardNumber::FOUR, CardSuit::CUBS}, 14}};
    for (auto turned : turnedCards) {
        for (auto card : deck) {
            SCOPED_TRACE("turned " + turned.ToString() + " card " + card.ToString());
            // Number and suit must both match: SEVEN of HEARTS is found with 13, while SEVEN of
            // SPADES is not found and keeps its ordinary 4.
            auto it = std::find_if(fixed.begin(), fixed.end(), [&](auto& f) { return f.first == card; });
            bool isManilha = it != fixed.end();
            EXPECT_EQ(CardExtensions::IsManilha(card, TrucoMode::MINEIRO, turned), isManilha);
            EXPECT_EQ(CardExtensions::CalculateWeight(card, TrucoMode::MINEIRO, turned),
                      isManilha ? it->second : OrdinaryWeight(card.NumberId));
        }
    }
}

// The first half tries covered cards in every mode; the second tries real cards in mode NONE,
// where the number alone must decide the weight.
TEST(CardExtensions, CoveredCardWeighsMinusOneAndNoModeMakesNoManilha) {
    auto deck = Deck(kFullCycle);
    // The modes come from the enum itself, so a value added to TrucoMode joins this sweep without
    // an edit.
    for (auto mode : platform::engine::EnumValues<TrucoMode>()) {
        for (auto turned : deck) {
            EXPECT_FALSE(CardExtensions::IsManilha(CardData::Null, mode, turned));
            EXPECT_EQ(CardExtensions::CalculateWeight(CardData::Null, mode, turned), -1);
            // Covered with its suit still set: only the number counts.
            EXPECT_EQ(CardExtensions::CalculateWeight({CardNumber::NONE, CardSuit::CUBS}, mode, turned), -1);
        }
    }
    for (auto turned : deck)
        for (auto card : deck) {
            EXPECT_FALSE(CardExtensions::IsManilha(card, TrucoMode::NONE, turned));
            EXPECT_EQ(CardExtensions::CalculateWeight(card, TrucoMode::NONE, turned),
                      OrdinaryWeight(card.NumberId));
        }
}

// The weights here are typed in, not computed by the helpers, so an error shared by the helpers
// and the rules would still show.
TEST(CardExtensions, EdgeCases) {
    struct Case {
        TrucoMode mode;
        CardData turned;
        CardData card;
        bool manilha;
        int weight;
    };
    // Covers the wrap after THREE in both Paulista modes, the turned number not being a manilha
    // itself, the step from SEVEN to QUEEN, and Mineiro telling suits apart. After a turned THREE,
    // FOUR of SPADES is a manilha of 12 in sujo, while in limpo a FOUR stays at 1 because the wrap
    // goes to QUEEN.
    const std::vector<Case> cases{
        {TrucoMode::PAULISTA_SUJO,
         {CardNumber::THREE, CardSuit::HEARTS},
         {CardNumber::FOUR, CardSuit::SPADES},
         true,
         12},
        {TrucoMode::PAULISTA_SUJO,
         {CardNumber::THREE, CardSuit::HEARTS},
         {CardNumber::THREE, CardSuit::CUBS},
         false,
         10},
        {TrucoMode::PAULISTA_LIMPO,
         {CardNumber::THREE, CardSuit::HEARTS},
         {CardNumber::QUEEN, CardSuit::CUBS},
         true,
         14},
        {TrucoMode::PAULISTA_LIMPO,
         {CardNumber::THREE, CardSuit::HEARTS},
         {CardNumber::FOUR, CardSuit::CUBS},
         false,
         1},
        {TrucoMode::PAULISTA_SUJO,
         {CardNumber::SEVEN, CardSuit::CUBS},
         {CardNumber::QUEEN, CardSuit::DIAMONDS},
         true,
         11},
        {TrucoMode::PAULISTA_SUJO,
         {CardNumber::SEVEN, CardSuit::CUBS},
         {CardNumber::SEVEN, CardSuit::HEARTS},
         false,
         4},
        {TrucoMode::PAULISTA_SUJO,
         {CardNumber::KING, CardSuit::SPADES},
         {CardNumber::KING, CardSuit::CUBS},
         false,
         7},
        {TrucoMode::MINEIRO,
         {CardNumber::SIX, CardSuit::SPADES},
         {CardNumber::SEVEN, CardSuit::SPADES},
         false,
         4},
        {TrucoMode::MINEIRO,
         {CardNumber::SIX, CardSuit::SPADES},
         {CardNumber::SEVEN, CardSuit::HEARTS},
         true,
         13},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.turned.ToString() + " " + c.card.ToString());
        EXPECT_EQ(CardExtensions::IsManilha(c.card, c.mode, c.turned), c.manilha);
        EXPECT_EQ(CardExtensions::CalculateWeight(c.card, c.mode, c.turned), c.weight);
    }
}

TEST(CardExtensions, SingleWeightsAndCoveredTest) {
    EXPECT_EQ(CardExtensions::GetWeight(CardNumber::NONE), -1);
    for (auto n : kFullCycle) EXPECT_EQ(CardExtensions::GetWeight(n), OrdinaryWeight(n));
    for (auto s : kSuits) EXPECT_EQ(CardExtensions::GetWeight(s), SuitWeight(s));
    // Keeps the constant in step with the number scale. If THREE weighed more, a comparison with
    // MAX_NORMAL_WEIGHT would take an ordinary card for a manilha.
    EXPECT_EQ(CardExtensions::MAX_NORMAL_WEIGHT, CardExtensions::GetWeight(CardNumber::THREE));

    EXPECT_TRUE(CardExtensions::IsCovered(CardData::Null));
    EXPECT_TRUE(CardExtensions::IsCovered({CardNumber::NONE, CardSuit::HEARTS}));
    // The counterpart of the case above: a missing suit does not make a card covered while it has
    // a number.
    EXPECT_FALSE(CardExtensions::IsCovered({CardNumber::THREE, CardSuit::NONE}));
}
