#pragma once
#include <string>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// Sent to the seat whose move it is.
struct MoveInfo {
    float Timer = 0;
    TrucoMode Mode = TrucoMode::NONE;
    CardData TurnCard;
    TurnPoints Points = TurnPoints::NORMAL;
    bool CanCover = false;
    bool CanTruco = false;

    // "Points: TRUCO, CanCover: True, CanTruco: False".
    std::string ToString() const;

    friend bool operator==(const MoveInfo&, const MoveInfo&) = default;
};

}  // namespace Varnel::Games
