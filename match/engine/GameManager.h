#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/net/GamePropsBehaviour.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace Varnel::Games {

class MatchManager;
class NetTrucoPlayer;
class TurnManager;

// One game of a match: hands one after the other until a team has 12 points. The master scores
// each hand, announces the score and ends the game; every client raises the events.
class GameManager : public GamePropsBehaviour {
  public:
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;
    static constexpr std::int32_t MAX_POINTS = 12;

    float _timeBetweenTurns = 1;
    std::map<GameTeam, std::int32_t> Points{{GameTeam::TEAM_1, 0}, {GameTeam::TEAM_2, 0}};
    std::int32_t Turns = 0;
    // The seat that leads the game's first hand: drawn by the master when the game starts, synced,
    // so a new master goes on with it. A fixed first leader would lean the game to its team.
    std::int32_t FirstPlayer = 0;
    bool IsRunning = false;
    bool lockEnd = false;
    TrucoMode Mode = TrucoMode::NONE;
    float gameTimer = 0;
    platform::engine::RoutineHandle auxFinishingGame;

    platform::engine::Event<int, int> OnUpdatePoints;
    platform::engine::Event<ExpStatus, GameTeam, int> OnUpdateExp;
    platform::engine::Event<GameTeam> OnComplete;

    std::string FullClassName() const override { return "Varnel.Games.GameManager"; }

    TurnManager* GetTurnManager();
    const std::vector<NetTrucoPlayer*>& Players() const { return _players; }
    void Init(const std::vector<NetTrucoPlayer*>& players, TrucoMode mode);
    std::int32_t TeamPoints(GameTeam team) const;
    GameTeam GetMatchPointTeam() const;
    // The team with 12 points or more, NONE while the game runs.
    GameTeam GetWinnerByPoints() const;

    // Master.
    void StartGame();
    void StartTurn(int firstPlayer);
    void TurnFinished(GameTeam team, TurnPoints points);
    void Recover();
    void PlayerJoined(int actor);
    void ForceWin();
    void ForceLoss();

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    // The seat that leads the next hand: one seat on from the first leader per hand played.
    int NextLeader() const;
    platform::engine::Routine NextTurnRoutine();
    platform::engine::Routine GameEndedTimerRoutine(int seconds);
    platform::engine::Routine FinishGameRoutine(GameTeam team, float wait);
    void ForceEnd(GameTeam team);
    // After a change of master: the close of a won game resumes where it can.
    void ResumeClose(GameTeam winner);
    MatchManager* GetMatchManager();

    void RPC_UpdatePointsEvent(std::int32_t team1, std::int32_t team2, NetMessageInfo info);
    void RPC_UpdatePointsExp(GameTeam team, TurnPoints points, NetMessageInfo info);
    void RPC_GameEndedEvent(GameTeam winner, NetMessageInfo info);
    void RPC_GameEndedTimer(std::int32_t timer, NetMessageInfo info);

    TurnManager* _turnManager = nullptr;
    MatchManager* _matchManager = nullptr;
    std::vector<NetTrucoPlayer*> _players;
};

}  // namespace Varnel::Games
