#pragma once
#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// Sent to every player of the side at match point.
struct MatchPointInfo {
    float Timer = 0;
    TrucoMode Mode = TrucoMode::NONE;
    CardData TurnCard;
    // Always NORMAL: the hand of eleven is asked before any call.
    TurnPoints Points = TurnPoints::NORMAL;

    friend bool operator==(const MatchPointInfo&, const MatchPointInfo&) = default;
};

}  // namespace Varnel::Games
