#pragma once
#include <array>
#include <map>

#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// What a hand is worth in each variant, and when a side is at match point.
class TrucoModeExtensions {
  public:
    TrucoModeExtensions() = delete;

    // Hand values indexed by TurnPoints; only the three playable variants have a row.
    static const std::map<TrucoMode, std::array<int, 5>>& PointValues();

    // Points the winner of a hand scores at that stake. NONE or a stake outside NORMAL..MAX is a
    // programming error: it fails in debug builds and yields 0 in release builds.
    static int GetValue(TrucoMode mode, TurnPoints points);

    // The score of the hand of eleven: 10 in Mineiro, 11 otherwise.
    static int GetMatchPointValue(TrucoMode mode);
};

}  // namespace Varnel::Games
