#pragma once
#include <cstdint>

#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// The game-rule values the end of a match books by, and the mark that the running match came from
// the castle event (kept in memory for the app's run).
class ResultsTunables {
  public:
    ResultsTunables() = delete;

    // A won match; in a tutorial 9 until the configured variant's tutorial was won, then 0.
    static std::int32_t GetGameTrophyPoints(GameMode mode, bool tutorialDone, std::int32_t trophyPoints,
                                            std::int32_t levelId = 0);
    static std::int32_t GetGameBlackoutPoints(std::int32_t trophyPoints);
    static std::int32_t GetGameBossPoints() { return 10; }
    // The (negative) change of a lost match.
    static std::int32_t GetGameLossTrophyPoints(std::int32_t trophyPoints);

    static bool GetPlayingCastleEvent();
    static void SetPlayingCastleEvent(bool playing);
};

}  // namespace Varnel::Games
