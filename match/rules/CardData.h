#pragma once
#include <string>

#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// A card, copied by value everywhere. A default card is the covered card.
struct CardData {
    CardNumber NumberId = CardNumber::NONE;
    CardSuit SuitId = CardSuit::NONE;

    constexpr CardData() = default;
    constexpr CardData(CardNumber number, CardSuit suit) : NumberId(number), SuitId(suit) {}

    // A card played face down: its identity is gone from the hand.
    static const CardData Null;

    // "AS:SPADES"; the covered card reads "NONE:NONE".
    std::string ToString() const;

    friend constexpr bool operator==(const CardData&, const CardData&) = default;
};

inline constexpr CardData CardData::Null{CardNumber::NONE, CardSuit::NONE};

}  // namespace Varnel::Games
