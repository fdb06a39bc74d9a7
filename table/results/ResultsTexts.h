#pragma once

namespace Varnel::Games {

// The results screen's own texts and resources.
struct ResultsTexts {
    static constexpr const char* kWin = "VITÓRIA";
    static constexpr const char* kDefeat = "DERROTA";
    static constexpr const char* kMax = "MAX";
    static constexpr const char* kMaxStreak = " (MAX)";
    static constexpr const char* kScreenController = "Results/EndGame";
    static constexpr const char* kTrophyHeaderController = "Results/TrophyHeader";
    static constexpr const char* kGainController = "Results/ExpGain";
    // Local preferences shared with the stake, the castle event and the world map.
    static constexpr const char* kAlreadyDiscounted = "AlreadyDiscounted";
    static constexpr const char* kCastleEventWins = "CastleEventWins";
    static constexpr const char* kPlayGamePuzzle = "PlayGamePuzzle";
};

}  // namespace Varnel::Games
