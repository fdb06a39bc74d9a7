#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/net/GamePropsBehaviour.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace Varnel::Games {

class GameManager;
class PlayerManager;

// The frame of a match: announces the game, starts it 3 s later, records its winner and closes the
// match with two timed announcements. A match is one game, whatever the room's best-of-three says.
class MatchManager : public GamePropsBehaviour {
  public:
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;

    float _startGameTimer = 3;

    platform::engine::Event<> BeforeStartGame;
    platform::engine::Event<GameTeam> OnMatchComplete;
    platform::engine::Event<GameTeam> OnGameComplete;
    platform::engine::Event<> OnRecoverMatch;
    platform::engine::Event<ExpStatus, GameTeam, int> OnWinGameExp;
    platform::engine::Event<ExpStatus, GameTeam, int> OnLostGameExp;
    platform::engine::Event<GameTeam> OnPreFinishGame;

    std::vector<std::int32_t> Winners{-1};
    std::vector<std::int32_t> teamPoints1{0};
    std::vector<std::int32_t> teamPoints2{0};

    std::string FullClassName() const override { return "Varnel.Games.MatchManager"; }

    GameManager* GetGameManager();
    void SetPlayerManager(PlayerManager* players) { _playerManager = players; }

    // The room's "GameRunning" status (WAITING when absent or unreadable).
    static PlayerLobbyStatus RoomStatus();

    void Init(TrucoMode mode, bool bestOfThree);
    void StartMatch();
    void StartGame();
    std::int32_t CalculatePoints(GameTeam) const { return 12; }
    void GameComplete(GameTeam winner);
    void Recover();
    void PlayerJoined(int actor);

    // Whether `Winners` already records a game won by `winner`.
    bool HasRecorded(GameTeam winner) const;
    // After a change of master, when the game's end was already recorded: the last two steps.
    void ResumePreFinish(GameTeam winner);

  protected:
    void Awake() override;

  private:
    platform::engine::Routine NewGameRoutine(float wait);
    platform::engine::Routine PreFinishRoutine(GameTeam winner);
    void NormaliseWinners();

    void RPC_BeforGameStartEvent(NetMessageInfo info);
    void RPC_GameEndEvent(GameTeam team, NetMessageInfo info);
    void RPC_PreFinishGameEvent(GameTeam winner, NetMessageInfo info);
    void RPC_MatchCompleteEvent(GameTeam winner, NetMessageInfo info);
    void RPC_RecoverMatchEvent(NetMessageInfo info);

    std::int32_t _winVictoryCount = 1;
    GameManager* _gameManager = nullptr;
    PlayerManager* _playerManager = nullptr;
};

}  // namespace Varnel::Games
