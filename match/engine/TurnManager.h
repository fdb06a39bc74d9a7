/*
 * Holds the synced state of one hand and declares the steps that move it along. A step writes its
 * fields, publishes them with SendProps, announces the change by RPC and hands over to the step
 * after it, so the place in the hand lives in RecoverPoint rather than in a loop. After a change
 * of master, Recover stops the old routines and enters the chain again at that point. Truco and
 * match-point questions go to the seats as shared request objects, and a waiting routine turns the
 * answers into one team decision.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/engine/HandRules.h"
#include "match/engine/MatchPointRequest.h"
#include "match/engine/MoveAnswer.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "match/engine/MoveRequest.h"
#include "match/engine/TrucoRequest.h"
#include "match/engine/TurnLogger.h"
#include "match/net/GamePropsBehaviour.h"
#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

namespace Varnel::Games {

class GameManager;
// Pointers are enough for this header; a source file that dereferences a seat needs
// NetTrucoPlayer.h as well.
class NetTrucoPlayer;

// The hand engine: deals, asks each seat for its move in turn, handles truco raises and the hand at
// match point, settles the rounds and reports the hand's result. The master runs the steps; every
// client runs the handlers, which re-read the synced state and raise the events.
class TurnManager : public GamePropsBehaviour {
  public:
    using Stake = Varnel::Games::TurnPoints;
    using Seats = std::vector<NetTrucoPlayer*>;
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;

    static constexpr float OfflineMoveTime = 9999;

    float _turnTimer = 15;
    // Also the answer time at match point: MatchPointRoutine copies it into the info of each
    // request.
    float _trucoTimer = 15;
    float _timeBetweenRounds = 0.5f;
    float _timeBetweenMoves = 0.5f;

    bool IsRunning = false;
    std::int32_t RoundFirstPlayer = 0;
    std::int32_t RoundMoves = 0;
    // Has already moved past the settled round when recovery resumes at FINISH_ROUND, which is why
    // that case reads round TurnRound - 1.
    std::int32_t TurnRound = 0;
    // The step a new master re-enters. RaiseValueRoutine sets it before changing anything else, so
    // a switch halfway through repeats the question instead of losing it.
    TurnRecoverPoint RecoverPoint = TurnRecoverPoint::START_TURN;
    GameTeam MatchPointTeam = GameTeam::NONE;
    GameTeam WinnerTeam = GameTeam::NONE;
    // Inside the class this field hides the enum of the same name, so the type is written as
    // Stake.
    Stake TurnPoints = Stake::NORMAL;
    // Team that asked for the latest raise. It is synced because recovery at RAISE_VALUE needs it
    // to ask the other side again; with NONE, recovery goes on to the next move.
    GameTeam TurnTrucoTeam = GameTeam::NONE;
    std::vector<std::int32_t> TurnPlayedCards;
    std::vector<CardData> TurnCards;
    // Holds each round's GameTeam as an integer, one slot per round. The parentheses matter:
    // braces would build a vector of the two elements 3 and 0.
    std::vector<std::int32_t> RoundWinners = std::vector<std::int32_t>(3, 0);
    // Carried out again when recovery resumes at PERFORM_MOVE, provided IsValidMove still accepts
    // it.
    MoveAnswer LastMoveAnswer;
    TrucoMode Mode = TrucoMode::NONE;

    platform::engine::Event<const Seats&, const std::vector<CardData>&, NetTrucoPlayer*, GameTeam>
        OnTurnStarted;
    platform::engine::Event<GameTeam, Stake> OnTurnFinished;
    platform::engine::Event<NetTrucoPlayer*, float> OnBeginMove;
    // player, cardIndex, cover, oldBest, oldBestPlayer, winTeam
    platform::engine::Event<NetTrucoPlayer*, int, bool, int, int, GameTeam> OnPlayCard;
    platform::engine::Event<NetTrucoPlayer*, Stake, float> OnRaiseTruco;
    platform::engine::Event<NetTrucoPlayer*, TrucoAnswerId> OnPlayerRespondTruco;
    platform::engine::Event<NetTrucoPlayer*, bool> OnPlayerRespondMatchPoint;
    // Invoked directly by the routine that gathers the answers, not by an RPC handler, so it fires
    // where that routine runs. The per-seat answers are announced separately.
    platform::engine::Event<NetTrucoPlayer*, TrucoAnswerId> OnTeamRespondTruco;
    platform::engine::Event<NetTrucoPlayer*, bool> OnTeamRespondMatchPoint;
    platform::engine::Event<GameTeam, int> OnRoundFinish;
    platform::engine::Event<GameTeam> OnGameFinish;
    platform::engine::Event<Stake> OnRaiseTurnPoints;
    // point, matchPointTeam, dealer, current, turnCards, usedCards, winWeight, winTeam
    platform::engine::Event<TurnRecoverPoint, GameTeam, NetTrucoPlayer*, NetTrucoPlayer*,
                            const std::vector<CardData>&, const std::vector<std::int32_t>&, int, GameTeam>
        OnRecover;

    std::string FullClassName() const override { return "Varnel.Games.TurnManager"; }

    const Seats& Players() const { return _players; }
    void Init(const Seats& players, TrucoMode mode);
    void SetGameManager(GameManager* game) { _gameManager = game; }
    // Ownership stays with _logger, so the pointer must not be kept longer than this object.
    TurnLogger* Logger() { return _logger.get(); }

    // Master.
    void StartTurn(int firstPlayer, GameTeam matchPointTeam);
    void Recover(int turnFirstPlayer);
    void PlayerJoined(int actor);
    void SetRecoverPoint(TurnRecoverPoint point);
    // Re-announces a won game after a change of master, then calls `then`.
    void GameFinished(GameTeam winner, std::function<void()> then);

    // Read accessors.
    HandView View() const;
    // The accessors defined inline here build a fresh View on each call and cache nothing, so they
    // follow a field as soon as a step changes it.
    CardData GetTurnCard() const { return HandRules::TurnCard(View()); }
    int GetCurrentPlayer() const { return HandRules::GetCurrentPlayer(View()); }
    int GetDealer() const { return HandRules::GetDealer(View()); }
    int GetPlayerId(const NetTrucoPlayer* player) const;
    RoundWinningInfo GetRoundWinningInfo() const { return HandRules::GetRoundWinningInfo(View()); }
    int GetPoints(GameTeam team) const { return HandRules::GetPoints(View(), team); }
    GameTeam FirstWinner() const { return HandRules::FirstWinner(View()); }
    bool HasDraw() const { return HandRules::HasDraw(View()); }
    bool CheckWin(GameTeam team) const { return HandRules::CheckWin(View(), team); }
    bool CheckEnd(GameTeam& winner) const { return HandRules::CheckEnd(View(), winner); }
    bool CanCover(int player) const { return HandRules::CanCover(View(), player); }
    bool CanTruco(int player) const;
    TrucoInfo GetTrucoInfo(int player) const;
    // A move answer the seat may give now; anything else is replaced by the default.
    bool IsValidMove(int player, const MoveAnswer& answer) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    NetTrucoPlayer* Seat(int index) const;
    TurnLogHand LogHand() const { return {TurnCards, TurnPlayedCards}; }
    // Recover runs this before it reads RecoverPoint or the winning card, so both come from the
    // normalised fields.
    void NormaliseState();

    platform::engine::Routine StartTurnRoutine();
    void NextRound();
    void NextMove();
    platform::engine::Routine CurrentPlayerMove();
    void PerformPlayerMove(int playerId, MoveAnswer answer);
    void PlayCardEvent(int player, int cardIndex, bool cover);
    void RaiseTrucoEvent(int player);
    void RaiseTurnPoints();
    void RaiseValueRoutine(GameTeam team);
    // The map is taken by value because a coroutine outlives the call that starts it: the caller
    // returns at the first wait, and a reference to its local map would dangle.
    platform::engine::Routine WaitTrucoRequests(GameTeam team,
                                                std::map<int, std::shared_ptr<TrucoRequest>> requests);
    platform::engine::Routine WaitTruco(int player, std::shared_ptr<TrucoRequest> request);
    platform::engine::Routine MatchPointRoutine();
    void FinishRound();
    // player is -1 when the round has no winning team.
    platform::engine::Routine WaitAndFinishRound(int player, GameTeam roundTeam);
    void FinishTurn(GameTeam team);
    platform::engine::Routine ResumeRoutine(int turnFirstPlayer);
    // then may be empty: recovery passes nullptr.
    platform::engine::Routine GameFinishedRoutine(GameTeam winner, std::function<void()> then);

    void RPC_TurnStartedEvent(GameTeam matchPointTeam, std::int32_t dealerIndex, NetMessageInfo info);
    void RPC_BeginMoveEvent(std::int32_t playerIndex, NetMessageInfo info);
    void RPC_CardPlayedEvent(std::int32_t playerId, std::int32_t cardIndex, bool cover, NetMessageInfo info);
    void RPC_RaiseTrucoEvent(std::int32_t playerIndex, Stake points, NetMessageInfo info);
    void RPC_TrucoRespondedEvent(std::int32_t playerIndex, TrucoAnswerId answerId, NetMessageInfo info);
    void RPC_MatchPointRespondedEvent(std::int32_t playerIndex, bool accept, NetMessageInfo info);
    // Also sent to a late joiner to give it the current stake, so its arrival does not mean that a
    // raise has just happened.
    void RPC_RaiseTurnPointsEvent(Stake points, NetMessageInfo info);
    // round counts from 1 while RoundWinners is indexed from 0: slot 0 is reported as round 1.
    void RPC_RoundFinishedEvent(GameTeam team, std::int32_t round, NetMessageInfo info);
    void RPC_GameFinishedEvent(GameTeam team, NetMessageInfo info);
    void RPC_TurnFinishedEvent(GameTeam teamId, Stake pointsId, NetMessageInfo info);
    void RPC_RecoverTurn(TurnRecoverPoint point, GameTeam matchPointTeam, std::int32_t winWeight,
                         GameTeam winTeam, NetMessageInfo info);

    Seats _players;
    // Master: the last settled round waits to be announced (a late joiner hears it then, not twice).
    bool _roundPending = false;
    std::unique_ptr<TurnLogger> _logger;
    GameManager* _gameManager = nullptr;
};

}  // namespace Varnel::Games
