#pragma once
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

class GameTeamExtensions {
  public:
    GameTeamExtensions() = delete;

    // TEAM_1 and TEAM_2 oppose each other; NONE and TEAM_BOTH have no opposing side (NONE).
    static constexpr GameTeam GetOpposite(GameTeam team) {
        switch (team) {
            case GameTeam::TEAM_1:
                return GameTeam::TEAM_2;
            case GameTeam::TEAM_2:
                return GameTeam::TEAM_1;
            default:
                return GameTeam::NONE;
        }
    }
};

}  // namespace Varnel::Games
