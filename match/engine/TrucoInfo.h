#pragma once
#include <cstdint>
#include <string>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// Sent to every player of the side that must answer a truco call.
struct TrucoInfo {
    TrucoMode Mode = TrucoMode::NONE;
    CardData TurnCard;
    // The stake before the call is accepted.
    TurnPoints Points = TurnPoints::NORMAL;
    // RAISE_VALUE is allowed (the stake is below TRIPLE).
    bool CanRaise = false;
    float Timer = 0;
    // The equipped character of the seat that receives the request.
    std::int32_t TruqueiroID = 0;

    // "Points: NORMAL, CanRaise: True".
    std::string ToString() const;

    friend bool operator==(const TrucoInfo&, const TrucoInfo&) = default;
};

}  // namespace Varnel::Games
