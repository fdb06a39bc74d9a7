/*
 * Fixes the behaviour of the card value type, the names and numbers of the match enums, and the
 * mapping between opposing teams. The enum tables are compared as whole lists, so a renamed,
 * moved, added or removed enumerator makes the test fail. Changing such a table means changing the
 * numbers that stored and transmitted data rely on.
 */
#include "match/rules/CardData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <vector>

#include "match/rules/GameTeamExtensions.h"
#include "match/rules/MatchEnums.h"

using namespace Varnel::Games;

namespace Varnel::Games {
// Lets the test library print a card as text such as "AS:SPADES" when a comparison fails; it is
// looked up in the card's own namespace.
static void PrintTo(const CardData& card, std::ostream* os) {
    *os << card.ToString();
}
}  // namespace Varnel::Games
using platform::engine::EnumName;
using platform::engine::EnumValues;

TEST(CardData, NullIsTheCoveredCardAndEqualityIsFieldWise) {
    EXPECT_EQ(static_cast<int>(CardData::Null.NumberId), -1);
    EXPECT_EQ(static_cast<int>(CardData::Null.SuitId), -1);
    // A default card and Null must stay equal, because code may build the covered card either way.
    EXPECT_EQ(CardData{}, CardData::Null);

    CardData ace{CardNumber::AS, CardSuit::SPADES};
    EXPECT_EQ(ace, (CardData{CardNumber::AS, CardSuit::SPADES}));
    EXPECT_NE(ace, (CardData{CardNumber::AS, CardSuit::HEARTS}));
    EXPECT_NE(ace, (CardData{CardNumber::KING, CardSuit::SPADES}));
    // A missing number alone does not make a card covered; the suit has to be NONE as well.
    EXPECT_NE(CardData::Null, (CardData{CardNumber::NONE, CardSuit::SPADES}));

    std::vector<CardData> hand{{CardNumber::TWO, CardSuit::CUBS}, ace, CardData::Null};
    // Searching a hand relies on operator==, so a freshly built ace matches the stored one at
    // index 1, and the covered card is found at index 2 like any other.
    EXPECT_EQ(std::find(hand.begin(), hand.end(), CardData{CardNumber::AS, CardSuit::SPADES}) - hand.begin(),
              1);
    EXPECT_EQ(std::find(hand.begin(), hand.end(), CardData::Null) - hand.begin(), 2);
}

TEST(CardData, TextForm) {
    // The covered card goes through the same path as the rest: its fields are named enumerators,
    // so it needs no special case.
    const std::vector<std::pair<CardData, const char*>> cases{
        {{CardNumber::AS, CardSuit::SPADES}, "AS:SPADES"},
        {{CardNumber::THREE, CardSuit::CUBS}, "THREE:CUBS"},
        {{CardNumber::FOUR, CardSuit::DIAMONDS}, "FOUR:DIAMONDS"},
        {CardData::Null, "NONE:NONE"},
    };
    for (auto& [card, text] : cases) EXPECT_EQ(card.ToString(), text);
}

// The numbers travel in room properties, wire payloads and records: they must never move.
TEST(MatchEnums, WidthsAndValuesAreFixed) {
    // A changed width stops the build instead of failing at run time. The card enums take 32 bits,
    // the others here 16.
    static_assert(std::is_same_v<std::underlying_type_t<CardNumber>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<CardSuit>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<TrucoMode>, std::int16_t>);
    static_assert(std::is_same_v<std::underlying_type_t<TurnPoints>, std::int16_t>);
    static_assert(std::is_same_v<std::underlying_type_t<GameTeam>, std::int16_t>);

    // Turns an enum's values into name and number pairs, in the order EnumValues gives them, so a
    // single comparison covers spelling, value and order.
    auto names = [](auto values) {
        std::vector<std::pair<std::string, long long>> out;
        for (auto v : values) out.emplace_back(std::string(EnumName(v)), platform::engine::EnumToInt(v));
        return out;
    };
    using Table = std::vector<std::pair<std::string, long long>>;
    // The numbers run from FOUR up to THREE, not by face value, and skip 0: NONE is -1 and the
    // first real card is 1.
    EXPECT_EQ(names(EnumValues<CardNumber>()), (Table{{"NONE", -1},
                                                      {"FOUR", 1},
                                                      {"FIVE", 2},
                                                      {"SIX", 3},
                                                      {"SEVEN", 4},
                                                      {"QUEEN", 5},
                                                      {"JACK", 6},
                                                      {"KING", 7},
                                                      {"AS", 8},
                                                      {"TWO", 9},
                                                      {"THREE", 10}}));
    // Suits do use 0, for DIAMONDS, so 0 must not be read as a missing suit.
    EXPECT_EQ(names(EnumValues<CardSuit>()),
              (Table{{"NONE", -1}, {"DIAMONDS", 0}, {"SPADES", 1}, {"HEARTS", 2}, {"CUBS", 3}}));
    // Here NONE is 0, unlike the -1 of cards, suits and teams.
    EXPECT_EQ(names(EnumValues<TrucoMode>()),
              (Table{{"NONE", 0}, {"PAULISTA_SUJO", 1}, {"PAULISTA_LIMPO", 2}, {"MINEIRO", 3}}));
    EXPECT_EQ(names(EnumValues<TurnPoints>()),
              (Table{{"NORMAL", 0}, {"TRUCO", 1}, {"DOUBLE", 2}, {"TRIPLE", 3}, {"MAX", 4}}));
    EXPECT_EQ(names(EnumValues<GameTeam>()),
              (Table{{"NONE", -1}, {"TEAM_1", 0}, {"TEAM_2", 1}, {"TEAM_BOTH", 2}}));
    EXPECT_EQ(
        names(EnumValues<GameMode>()),
        (Table{{"NONE", 0}, {"TUTORIAL", 1}, {"TROFEU", 2}, {"BLACKOUT", 3}, {"CLUBGAME", 4}, {"BOSS", 5}}));
    EXPECT_EQ(names(EnumValues<TeamMode>()), (Table{{"X1", 1}, {"X2", 2}}));
    // The values are not consecutive: Three is 3 and Five is 5, so they can't serve as positions
    // in a list.
    EXPECT_EQ(names(EnumValues<GameRounds>()), (Table{{"One", 1}, {"Three", 3}, {"Five", 5}}));
    EXPECT_EQ(names(EnumValues<PlayerLobbyStatus>()),
              (Table{{"WAITING", 0}, {"SEARCHING", 1}, {"COUTNDOWN", 2}, {"PLAYING", 3}, {"FINISHED", 4}}));
    // Spot checks stand in for a full table: the number of levels, one name, and the value 21 of
    // MOON.
    EXPECT_EQ(platform::engine::EnumCount<GameLevel>(), 22);
    EXPECT_EQ(EnumName(GameLevel::DARKFLOREST), "DARKFLOREST");
    EXPECT_EQ(platform::engine::EnumToInt(GameLevel::MOON), 21);
}

TEST(GameTeamExtensions, OppositeSides) {
    EXPECT_EQ(GameTeamExtensions::GetOpposite(GameTeam::TEAM_1), GameTeam::TEAM_2);
    EXPECT_EQ(GameTeamExtensions::GetOpposite(GameTeam::TEAM_2), GameTeam::TEAM_1);
    // NONE and TEAM_BOTH have no single opponent, so both give NONE. Applying the call twice
    // therefore restores TEAM_1 or TEAM_2, but not TEAM_BOTH.
    EXPECT_EQ(GameTeamExtensions::GetOpposite(GameTeam::NONE), GameTeam::NONE);
    EXPECT_EQ(GameTeamExtensions::GetOpposite(GameTeam::TEAM_BOTH), GameTeam::NONE);
}
