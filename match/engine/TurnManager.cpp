/*
 * Drives one hand of truco on the master and repeats its events on the clients. StartTurn deals;
 * NextRound, NextMove, CurrentPlayerMove and PerformPlayerMove then pass control along until
 * FinishRound settles a round and FinishTurn closes the hand. The hand's state lives in registered
 * properties, which are sent before the RPC that announces a change, because several handlers read
 * them back. Each stage also stores a recover point that tells how far the hand had come.
 */
#include "match/engine/TurnManager.h"

#include <algorithm>

#include "match/engine/GameManager.h"
#include "match/engine/ISeatFigure.h"
#include "match/engine/MatchAuthority.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/MatchWireTypes.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/rules/GameTeamExtensions.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::engine::WaitUntil;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

void TurnManager::Awake() {
    // Comes before the registrations below, whose properties and handlers use match types.
    RegisterMatchWireTypes();
    WinnerTeam = GameTeam::NONE;
    // A game manager that is already set is kept; only a missing one is looked up on the same
    // object.
    if (!_gameManager) _gameManager = GetComponent<GameManager>();
    // These names are the keys that SendProps and GetNetworkProps use, so a renamed property must
    // change in those calls as well.
    RegisterProp("TurnRound", TurnRound);
    RegisterProp("RoundMoves", RoundMoves);
    RegisterProp("RoundFirstPlayer", RoundFirstPlayer);
    RegisterProp("IsRunning", IsRunning);
    RegisterProp("TurnPoints", TurnPoints);
    RegisterProp("TurnTrucoTeam", TurnTrucoTeam);
    RegisterProp("MatchPointTeam", MatchPointTeam);
    RegisterProp("RecoverPoint", RecoverPoint);
    RegisterJsonProp("TurnCards", TurnCards);
    RegisterJsonProp("TurnPlayedCards", TurnPlayedCards);
    RegisterJsonProp("RoundWinners", RoundWinners);
    RegisterJsonProp("LastMoveAnswer", LastMoveAnswer);
    // The default log path needs a running world, so the logger is made here and is null before
    // Awake.
    _logger = std::make_unique<TurnLogger>();

    // The RPC calls find their handler by this string, so both sides must keep the same spelling.
    RegisterRpc("RPC_TurnStartedEvent", &TurnManager::RPC_TurnStartedEvent);
    RegisterRpc("RPC_BeginMoveEvent", &TurnManager::RPC_BeginMoveEvent);
    RegisterRpc("RPC_CardPlayedEvent", &TurnManager::RPC_CardPlayedEvent);
    RegisterRpc("RPC_RaiseTrucoEvent", &TurnManager::RPC_RaiseTrucoEvent);
    RegisterRpc("RPC_TrucoRespondedEvent", &TurnManager::RPC_TrucoRespondedEvent);
    RegisterRpc("RPC_MatchPointRespondedEvent", &TurnManager::RPC_MatchPointRespondedEvent);
    RegisterRpc("RPC_RaiseTurnPointsEvent", &TurnManager::RPC_RaiseTurnPointsEvent);
    RegisterRpc("RPC_RoundFinishedEvent", &TurnManager::RPC_RoundFinishedEvent);
    RegisterRpc("RPC_GameFinishedEvent", &TurnManager::RPC_GameFinishedEvent);
    RegisterRpc("RPC_TurnFinishedEvent", &TurnManager::RPC_TurnFinishedEvent);
    RegisterRpc("RPC_RecoverTurn", &TurnManager::RPC_RecoverTurn);
}

void TurnManager::OnDestroy() {
    // The logger is missing if Awake did not run. This is where the diary gets written, once for
    // the whole scene.
    if (_logger) _logger->Save();
    GamePropsBehaviour::OnDestroy();
}

void TurnManager::Init(const Seats& players, TrucoMode mode) {
    _players = players;
    Mode = mode;
}

HandView TurnManager::View() const {
    HandView v;
    v.Mode = Mode;
    // The seat count is at least 1, even before Init has supplied any seats.
    v.SeatCount = std::max(1, static_cast<int>(_players.size()));
    v.TurnCards = TurnCards;
    v.TurnPlayedCards = TurnPlayedCards;
    v.RoundWinners = RoundWinners;
    v.TurnRound = TurnRound;
    v.RoundMoves = RoundMoves;
    v.RoundFirstPlayer = RoundFirstPlayer;
    v.MatchPointTeam = MatchPointTeam;
    return v;
}

// Null for an index outside the seats. The handlers rely on this to ignore a message that names no
// seat.
NetTrucoPlayer* TurnManager::Seat(int index) const {
    if (index < 0 || index >= static_cast<int>(_players.size())) return nullptr;
    return _players[static_cast<size_t>(index)];
}

int TurnManager::GetPlayerId(const NetTrucoPlayer* player) const {
    auto it = std::find(_players.begin(), _players.end(), player);
    return it == _players.end() ? -1 : static_cast<int>(it - _players.begin());
}

// State read from the room comes from another device: keep it inside the shapes the rules assume.
void TurnManager::NormaliseState() {
    const int n = std::max(1, static_cast<int>(_players.size()));
    // Pads a short list with NONE and cuts a long one, so that an entry exists for each of the
    // three rounds.
    RoundWinners.resize(3, static_cast<std::int32_t>(GameTeam::NONE));
    // The upper ends are legal values: TurnRound is 3 once the third round is settled, and
    // RoundMoves equals the seat count once a round is complete. RoundFirstPlayer is an index, so
    // there the seat count is already out of range.
    TurnRound = std::clamp(TurnRound, 0, 3);
    RoundMoves = std::clamp(RoundMoves, 0, n);
    if (RoundFirstPlayer < 0 || RoundFirstPlayer >= n) RoundFirstPlayer = 0;
}

bool TurnManager::CanTruco(int player) const {
    auto* seat = Seat(player);
    if (!seat) return false;
    auto game = _gameManager ? _gameManager->GetMatchPointTeam() : GameTeam::NONE;
    // The team held in TurnTrucoTeam may not call; StartTurn resets it to NONE, so at first either
    // side may. Calls are also barred in a match-point hand, whether the hand or the game manager
    // says so.
    return MatchPointTeam == GameTeam::NONE && TurnTrucoTeam != seat->Team && TurnPoints <= Stake::TRIPLE &&
           game == GameTeam::NONE;
}

TrucoInfo TurnManager::GetTrucoInfo(int player) const {
    TrucoInfo info;
    info.Mode = Mode;
    info.TurnCard = GetTurnCard();
    info.Points = TurnPoints;
    // Stricter than CanTruco: at TRIPLE a call can still be made, but it cannot be answered with a
    // raise.
    info.CanRaise = TurnPoints < Stake::TRIPLE;
    info.Timer = _trucoTimer;
    if (auto* seat = Seat(player)) info.TruqueiroID = seat->TruqueiroEquiped();
    return info;
}

bool TurnManager::IsValidMove(int player, const MoveAnswer& answer) const {
    // The id may come from another device, so its number is checked against the enum before the
    // switch uses it.
    if (!Seat(player) || !platform::engine::EnumIsDefined<MoveAnswerId>(static_cast<int>(answer.Id)))
        return false;
    switch (answer.Id) {
        case MoveAnswerId::PLAY:
            if (!MoveAnswer::IsValidCardIndex(answer.CardIndex)) return false;
            // A slot can be played once per hand. DealIndex turns the seat and slot into the index
            // under which the play was recorded.
            if (HandRules::IsPlayed(View(), HandRules::DealIndex(player, answer.CardIndex))) return false;
            return !answer.Cover || CanCover(player);
        case MoveAnswerId::TRUCO:
            return CanTruco(player);
        case MoveAnswerId::GIVE_UP:
            return true;
    }
    return false;
}

void TurnManager::SetRecoverPoint(TurnRecoverPoint point) {
    // Stored and sent on its own when a stage is entered, so the room knows the stage even if the
    // routine is cut off later.
    RecoverPoint = point;
    SendProps({"RecoverPoint"});
}

// --- the deal and the move loop ---

void TurnManager::StartTurn(int firstPlayer, GameTeam matchPointTeam) {
    // Ends waits left from the previous hand, which would otherwise wake up and act on the new
    // deal.
    StopAllRoutines();
    // A stopped WaitAndFinishRound cannot clear this flag any more, so it is cleared here.
    _roundPending = false;
    IsRunning = true;
    SetRecoverPoint(TurnRecoverPoint::START_TURN);
    TurnPlayedCards.clear();
    TurnPoints = Stake::NORMAL;
    TurnTrucoTeam = GameTeam::NONE;
    TurnRound = 0;
    MatchPointTeam = matchPointTeam;
    TurnCards = HandRules::DistributeCards(Mode, static_cast<int>(_players.size()),
                                           world().Service<MatchRandom>().Deal);
    RoundFirstPlayer = firstPlayer;
    SendProps({"TurnCards", "TurnPoints", "TurnPlayedCards", "TurnRound", "MatchPointTeam", "IsRunning",
               "TurnTrucoTeam", "RoundFirstPlayer"});
    // Pushes the properties out ahead of the event, whose handler reads TurnCards from them
    // because the message does not carry the cards.
    NetRoom::Flush();
    RPC("RPC_TurnStartedEvent", RpcTarget::All, matchPointTeam, static_cast<std::int32_t>(GetDealer()));
    StartRoutine(StartTurnRoutine());
}

Routine TurnManager::StartTurnRoutine() {
    // Play waits until each seat holds its card objects, which the presentation puts in one by
    // one; a move before that could refer to an empty slot.
    co_await WaitUntil{[this] {
        return std::all_of(_players.begin(), _players.end(),
                           [](NetTrucoPlayer* p) { return p->HaveAllCards(); });
    }};
    co_await WaitForSeconds{1};
    // Only a real team leads to the match-point question; NONE goes straight to the first round.
    if (MatchPointTeam == GameTeam::TEAM_1 || MatchPointTeam == GameTeam::TEAM_2)
        StartRoutine(MatchPointRoutine());
    else
        NextRound();
}

void TurnManager::NextRound() {
    SetRecoverPoint(TurnRecoverPoint::NEXT_ROUND);
    // Must be reset before NextMove, which would take the old count for a finished round.
    RoundMoves = 0;
    SendProps({"RoundMoves"});
    NextMove();
}

void TurnManager::NextMove() {
    SetRecoverPoint(TurnRecoverPoint::NEXT_MOVE);
    // RoundMoves counts the cards played in this round: with four seats, counts 0 to 3 ask for
    // another move and 4 settles the round.
    if (RoundMoves >= static_cast<int>(_players.size()))
        FinishRound();
    else
        StartRoutine(CurrentPlayerMove());
}

// Asks the current seat for a move and carries it out. The routine announces the move, builds the
// request with the seat's permissions, sleeps until the request ends, replaces a missing or
// illegal answer with the default, and passes the result to PerformPlayerMove.
Routine TurnManager::CurrentPlayerMove() {
    co_await WaitForSeconds{_timeBetweenMoves};
    const int seatIndex = GetCurrentPlayer();
    auto* seat = Seat(seatIndex);
    if (!seat) co_return;
    RPC("RPC_BeginMoveEvent", RpcTarget::All, static_cast<std::int32_t>(seatIndex));

    float timer = _turnTimer;
    auto* figure = seat->Character();
    // The figure's data decides when there is a figure; otherwise the seat's own data does.
    bool isBot = figure ? figure->Data().IsBot : seat->Data.IsBot;
    // A human gets time in proportion to the segments left: with a 20 s turn and 3 of 4 segments
    // that is 20 / 4 * 3 = 15 s. Bots and seats without a figure keep the full time, and the check
    // on MaxBar avoids a division by zero.
    if (!isBot && figure && figure->MaxBar() > 0)
        timer = _turnTimer / static_cast<float>(figure->MaxBar()) * static_cast<float>(figure->BarCount());
    // Comes last so that it replaces whichever time was chosen above.
    if (NetRoom::IsOffline()) timer = OfflineMoveTime;

    MoveInfo info;
    info.Timer = timer;
    info.Mode = Mode;
    info.TurnCard = GetTurnCard();
    info.Points = TurnPoints;
    info.CanCover = CanCover(seatIndex);
    info.CanTruco = CanTruco(seatIndex);
    _logger->BeginPlayerMove(LogHand(), seatIndex, info);

    // The default answer plays this card face up, so one must exist before the request is made.
    // Without one the hand ends with no winner instead of waiting for an impossible move.
    int first = HandRules::FirstUnplayedCard(View(), seatIndex);
    if (first < 0) {
        Log::Error("The player should have at least one card that was not played before");
        FinishTurn(GameTeam::NONE);
        co_return;
    }
    auto request = std::make_shared<MoveRequest>(info, MoveAnswer(MoveAnswerId::PLAY, first, false));
    seat->MoveRequested(request);
    co_await request;
    // The wait can also end without an answer. AutoRespond then settles the request before
    // Answer() is read, and the seat's segments are sent because the player let the time run out.
    if (!request->IsAnswered()) {
        request->AutoRespond();
        seat->SendGominhos();
    }
    MoveAnswer answer = request->Answer();
    // The permissions in the request only inform the client; the master checks the answer itself.
    // Playing a used card or calling truco without the right becomes the default card, so the hand
    // goes on instead of stalling.
    if (!IsValidMove(seatIndex, answer)) {
        Log::Warning("seat {} answered {}, which it may not: taking the default", seatIndex,
                     answer.ToString());
        answer = request->DefaultAnswer();
    }
    LastMoveAnswer = answer;
    // Sent before PerformPlayerMove sets PERFORM_MOVE, so the answer is already in place when the
    // room shows that stage.
    SendProps({"LastMoveAnswer"});
    PerformPlayerMove(GetCurrentPlayer(), LastMoveAnswer);
}

void TurnManager::PerformPlayerMove(int playerId, MoveAnswer answer) {
    SetRecoverPoint(TurnRecoverPoint::PERFORM_MOVE);
    // Logged before the card is played, so the entry lists the hand without this card marked as
    // used.
    _logger->EndPlayerMove(LogHand(), playerId, answer);
    auto* seat = Seat(playerId);
    if (!seat) return;
    switch (answer.Id) {
        case MoveAnswerId::PLAY:
            PlayCardEvent(playerId, answer.CardIndex, answer.Cover);
            // Has to follow PlayCardEvent, which raises the RoundMoves that NextMove tests.
            NextMove();
            break;
        case MoveAnswerId::GIVE_UP:
            // Giving up hands the win to the other team at the current stake.
            FinishTurn(GameTeamExtensions::GetOpposite(seat->Team));
            break;
        case MoveAnswerId::TRUCO:
            // A call plays no card here: TurnPlayedCards and RoundMoves stay as they are while the
            // other side is asked.
            RaiseTrucoEvent(GetCurrentPlayer());
            RaiseValueRoutine(seat->Team);
            break;
    }
}

void TurnManager::PlayCardEvent(int player, int cardIndex, bool cover) {
    const int deal = HandRules::DealIndex(player, cardIndex);
    // The deal index is recorded even for a covered card, so the slot counts as used although its
    // face is erased below. Slot 0 of seat 1 is recorded as 3.
    TurnPlayedCards.push_back(deal);
    if (cover && deal < static_cast<int>(TurnCards.size())) {
        TurnCards[static_cast<size_t>(deal)] = CardData::Null;
        SendProps({"TurnCards"});
    }
    RoundMoves += 1;
    // Sent before the event, because RPC_CardPlayedEvent reads both properties back to work out
    // the best card.
    SendProps({"TurnPlayedCards", "RoundMoves"});
    RPC("RPC_CardPlayedEvent", RpcTarget::All, static_cast<std::int32_t>(player),
        static_cast<std::int32_t>(cardIndex), cover);
}

// --- settlement ---

void TurnManager::FinishRound() {
    // Taken before RoundMoves is cleared and TurnRound advances, since the view behind the result
    // contains both.
    auto info = GetRoundWinningInfo();
    // TurnRound indexes RoundWinners below, so a value outside the three rounds ends the hand
    // without a winner.
    if (TurnRound < 0 || TurnRound >= HandRules::MaxRounds) {
        Log::Error("round {} cannot be settled", TurnRound);
        FinishTurn(GameTeam::NONE);
        return;
    }
    RoundWinners.resize(3, static_cast<std::int32_t>(GameTeam::NONE));
    RoundWinners[static_cast<size_t>(TurnRound)] = static_cast<std::int32_t>(info.team);
    RoundMoves = 0;
    TurnRound += 1;
    SendProps({"RoundWinners", "TurnRound", "RoundMoves"});
    // Player and team travel as arguments, because the state they were worked out from has already
    // moved on to the next round.
    StartRoutine(WaitAndFinishRound(info.player, info.team));
}

Routine TurnManager::WaitAndFinishRound(int player, GameTeam roundTeam) {
    SetRecoverPoint(TurnRecoverPoint::FINISH_ROUND);
    // Set only for the pause between settling the round and announcing it.
    _roundPending = true;
    co_await WaitForSeconds{1};
    // TurnRound has already advanced, so the first round is announced as 1.
    RPC("RPC_RoundFinishedEvent", RpcTarget::All, roundTeam, static_cast<std::int32_t>(TurnRound));
    _roundPending = false;
    GameTeam winner = GameTeam::NONE;
    if (CheckEnd(winner)) {
        FinishTurn(winner);
        co_return;
    }
    // Three settled rounds must give a result; without this stop a fourth would begin with no
    // cards left to play.
    if (TurnRound >= HandRules::MaxRounds) {
        Log::Error("three rounds settled without a result");
        FinishTurn(GameTeam::NONE);
        co_return;
    }
    // The winner of the round opens the next one. After a tie the team is NONE and the previous
    // first player stays.
    if (roundTeam != GameTeam::NONE && Seat(player)) {
        RoundFirstPlayer = player;
        SendProps({"RoundFirstPlayer"});
    }
    co_await WaitForSeconds{_timeBetweenRounds};
    NextRound();
}

// Closes the hand for a win, a surrender or an unusable state, where the team is NONE. The clients
// are told first; then the game manager gets the result, on the master only.
void TurnManager::FinishTurn(GameTeam team) {
    IsRunning = false;
    SendProps({"IsRunning"});
    RPC("RPC_TurnFinishedEvent", RpcTarget::All, team, TurnPoints);
    if (_gameManager && NetRoom::IsMasterClient()) _gameManager->TurnFinished(team, TurnPoints);
}

void TurnManager::GameFinished(GameTeam winner, std::function<void()> then) {
    // Must come before the new routine starts, or it would stop that one too. It also keeps a
    // waiting move from acting after the game is decided.
    StopAllRoutines();
    StartRoutine(GameFinishedRoutine(winner, std::move(then)));
}

Routine TurnManager::GameFinishedRoutine(GameTeam winner, std::function<void()> then) {
    WinnerTeam = winner;
    SetRecoverPoint(TurnRecoverPoint::GAME_FINISHED);
    co_await WaitForSeconds{1};
    RPC("RPC_GameFinishedEvent", RpcTarget::All, winner);
    // Runs only after the result has been announced; an empty callback is allowed.
    if (then) then();
}

// --- handlers (every client) ---

#define VN_FROM_MASTER(name)                                                            \
    if (!MatchAuthority::IsFromMaster(info)) {                                          \
        Log::Warning("{} dropped: actor {} is not the master", name, info.SenderActor); \
        return;                                                                         \
    }

void TurnManager::RPC_TurnStartedEvent(GameTeam matchPointTeam, std::int32_t dealerIndex,
                                       NetMessageInfo info) {
    VN_FROM_MASTER("RPC_TurnStartedEvent");
    // The event brings only the team and the dealer, so the cards are fetched before listeners
    // receive them.
    GetNetworkProps({"TurnCards"});
    OnTurnStarted.Invoke(_players, TurnCards, Seat(dealerIndex), matchPointTeam);
}

void TurnManager::RPC_BeginMoveEvent(std::int32_t playerIndex, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_BeginMoveEvent");
    // An index that names no seat raises no event; the truco and match-point handlers below do the
    // same.
    if (auto* seat = Seat(playerIndex)) OnBeginMove.Invoke(seat, _turnTimer);
}

void TurnManager::RPC_CardPlayedEvent(std::int32_t playerId, std::int32_t cardIndex, bool cover,
                                      NetMessageInfo info) {
    VN_FROM_MASTER("RPC_CardPlayedEvent");
    // Brings the counters up to date first, because the best card of the round is worked out
    // locally instead of being sent.
    GetNetworkProps({"TurnPlayedCards", "RoundMoves", "TurnRound", "RoundFirstPlayer"});
    // The cards are fetched only when this client holds none, for instance because it missed the
    // start event.
    if (TurnCards.empty()) GetNetworkProps({"TurnCards"});
    NormaliseState();
    auto* seat = Seat(playerId);
    if (!seat || !MoveAnswer::IsValidCardIndex(cardIndex)) {
        Log::Warning("RPC_CardPlayedEvent for seat {} card {} names no card", playerId, cardIndex);
        return;
    }
    // Every device forgets a covered card, so the round-best rule agrees everywhere.
    const int deal = HandRules::DealIndex(playerId, cardIndex);
    if (cover && deal < static_cast<int>(TurnCards.size()))
        TurnCards[static_cast<size_t>(deal)] = CardData::Null;
    // Needs the cover applied above, since it reads TurnCards. Listeners also get the earlier best
    // card and its player, to compare with the new play.
    auto round = GetRoundWinningInfo();
    OnPlayCard.Invoke(seat, cardIndex, cover, round.oldBest, round.oldBestPlayer, round.team);
}

void TurnManager::RPC_RaiseTrucoEvent(std::int32_t playerIndex, Stake points, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_RaiseTrucoEvent");
    if (auto* seat = Seat(playerIndex)) OnRaiseTruco.Invoke(seat, points, _trucoTimer);
}

void TurnManager::RPC_TrucoRespondedEvent(std::int32_t playerIndex, TrucoAnswerId answerId,
                                          NetMessageInfo info) {
    VN_FROM_MASTER("RPC_TrucoRespondedEvent");
    if (auto* seat = Seat(playerIndex)) OnPlayerRespondTruco.Invoke(seat, answerId);
}

void TurnManager::RPC_MatchPointRespondedEvent(std::int32_t playerIndex, bool accept, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_MatchPointRespondedEvent");
    if (auto* seat = Seat(playerIndex)) OnPlayerRespondMatchPoint.Invoke(seat, accept);
}

void TurnManager::RPC_RaiseTurnPointsEvent(Stake points, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_RaiseTurnPointsEvent");
    OnRaiseTurnPoints.Invoke(points);
}

void TurnManager::RPC_RoundFinishedEvent(GameTeam team, std::int32_t round, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_RoundFinishedEvent");
    // The number passed on counts settled rounds, so listeners get 1 to 3 rather than an index
    // from 0.
    OnRoundFinish.Invoke(team, round);
}

void TurnManager::RPC_GameFinishedEvent(GameTeam team, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_GameFinishedEvent");
    OnGameFinish.Invoke(team);
}

void TurnManager::RPC_TurnFinishedEvent(GameTeam teamId, Stake pointsId, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_TurnFinishedEvent");
    OnTurnFinished.Invoke(teamId, pointsId);
}

void TurnManager::RPC_RecoverTurn(TurnRecoverPoint point, GameTeam matchPointTeam, std::int32_t winWeight,
                                  GameTeam winTeam, NetMessageInfo info) {
    VN_FROM_MASTER("RPC_RecoverTurn");
    // The message carries neither cards nor seats. They are fetched and brought into range first,
    // because the dealer and the current player are then derived from local state; either may
    // still be null.
    GetNetworkProps({"TurnCards", "TurnPlayedCards", "RoundFirstPlayer", "RoundMoves"});
    NormaliseState();
    OnRecover.Invoke(point, matchPointTeam, Seat(GetDealer()), Seat(GetCurrentPlayer()), TurnCards,
                     TurnPlayedCards, winWeight, winTeam);
}

#undef VN_FROM_MASTER

}  // namespace Varnel::Games
