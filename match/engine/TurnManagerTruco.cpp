// Truco requests and the hand at match point: asking the other team, waiting for its answers, settling.
#include <algorithm>
#include <cassert>

#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/TurnManager.h"
#include "match/rules/GameTeamExtensions.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::engine::WaitWhile;
using Varnel::BaseNetworking::RpcTarget;

// --- truco and the hand at match point ---

void TurnManager::RaiseTrucoEvent(int player) {
    RPC("RPC_RaiseTrucoEvent", RpcTarget::All, static_cast<std::int32_t>(player), TurnPoints);
}

void TurnManager::RaiseTurnPoints() {
    // At MAX nothing changes and nothing is sent. Builds with asserts stop here; others log the
    // error and carry on with the old stake.
    if (TurnPoints >= Stake::MAX) {
        Log::Error("the stake is already at MAX: not raised");
        assert(!"stake raised past MAX");
        return;
    }
    // Moves one enumerator up by its integer value, so the stakes must stay consecutive and in
    // rising order in the enum.
    TurnPoints = static_cast<Stake>(static_cast<int>(TurnPoints) + 1);
    SendProps({"TurnPoints"});
    RPC("RPC_RaiseTurnPointsEvent", RpcTarget::All, TurnPoints);
}

void TurnManager::RaiseValueRoutine(GameTeam team) {
    SetRecoverPoint(TurnRecoverPoint::RAISE_VALUE);
    _logger->TrucoRequested(team, TurnPoints);
    // Stored and synced before any seat is asked, so that a new master can put the same question
    // again.
    TurnTrucoTeam = team;
    SendProps({"TurnTrucoTeam"});
    std::map<int, std::shared_ptr<TrucoRequest>> requests;
    const auto other = GameTeamExtensions::GetOpposite(team);
    for (int i = 0; i < static_cast<int>(_players.size()); ++i) {
        auto* seat = _players[static_cast<size_t>(i)];
        if (seat->Team != other) continue;
        auto info = GetTrucoInfo(i);
        _logger->TrucoRequestedForPlayer(LogHand(), i, info);
        auto request = std::make_shared<TrucoRequest>(info);
        // The request is shared by this map, the waiting routines and the seat. It is stored
        // before the seat receives it, since a seat may answer at once.
        requests[i] = request;
        seat->TrucoRequested(request);
    }
    StartRoutine(WaitTrucoRequests(team, std::move(requests)));
}

Routine TurnManager::WaitTrucoRequests(GameTeam team, std::map<int, std::shared_ptr<TrucoRequest>> requests) {
    for (auto& [seat, request] : requests)
        if (!request->IsAnswered()) StartRoutine(WaitTruco(seat, request));
    // An empty map ends the wait immediately. Capturing by reference works because requests lives
    // in this coroutine's own frame for the whole wait.
    co_await WaitWhile{[&requests] {
        return std::any_of(requests.begin(), requests.end(), [](auto& r) { return r.second->keepWaiting(); });
    }};
    // The highest answer in enum order speaks for the team, so DECLINE has to be the lowest value.
    // A request that stopped waiting without an answer counts as DECLINE.
    auto answer = TrucoAnswerId::DECLINE;
    for (auto& [seat, request] : requests)
        if (request->IsAnswered()) answer = std::max(answer, request->Answer());
    int answering = -1;
    // The map is ordered by seat, so the lowest seat that gave the winning answer is named. If
    // seat 1 declines and seat 3 accepts, it is 3; if both accept, it is 1.
    for (auto& [seat, request] : requests) {
        auto a = request->IsAnswered() ? request->Answer() : TrucoAnswerId::DECLINE;
        if (a == answer) {
            answering = seat;
            break;
        }
    }
    co_await WaitForSeconds{1};
    // Accepting and raising again both put the requested raise into force. The stake must go up
    // before RaiseTrucoEvent, which announces TurnPoints as it stands.
    if (answer != TrucoAnswerId::DECLINE) {
        RaiseTurnPoints();
        if (answer == TrucoAnswerId::RAISE_VALUE) RaiseTrucoEvent(answering);
    }
    OnTeamRespondTruco.Invoke(Seat(answering), answer);
    _logger->TrucoResponded(answer);
    switch (answer) {
        case TrucoAnswerId::RAISE_VALUE:
            // A counter-raise swaps the roles: the team that answered now asks, and a new set of
            // requests goes to the team that asked before.
            RaiseValueRoutine(GameTeamExtensions::GetOpposite(team));
            break;
        case TrucoAnswerId::ACCEPT:
            NextMove();
            break;
        case TrucoAnswerId::DECLINE:
            // The asking team wins the hand at the old stake, because a decline skips
            // RaiseTurnPoints.
            FinishTurn(team);
            break;
    }
}

Routine TurnManager::WaitTruco(int player, std::shared_ptr<TrucoRequest> request) {
    co_await request;
    // When the wait ends without an answer, one is filled in, so Answer can be read below. It is
    // announced at once, ahead of the team's decision.
    if (!request->IsAnswered()) request->AutoRespond();
    _logger->TrucoRespondedForPlayer(LogHand(), player, request->Answer());
    RPC("RPC_TrucoRespondedEvent", RpcTarget::All, static_cast<std::int32_t>(player), request->Answer());
}

Routine TurnManager::MatchPointRoutine() {
    co_await WaitForSeconds{_timeBetweenMoves};
    std::vector<std::pair<int, std::shared_ptr<Varnel::Games::MatchPointRequest>>> requests;
    for (int i = 0; i < static_cast<int>(_players.size()); ++i) {
        auto* seat = _players[static_cast<size_t>(i)];
        if (seat->Team != MatchPointTeam) continue;
        MatchPointInfo info;
        info.Timer = _trucoTimer;
        info.Mode = Mode;
        info.TurnCard = GetTurnCard();
        info.Points = Stake::NORMAL;
        auto request = std::make_shared<Varnel::Games::MatchPointRequest>(info);
        requests.emplace_back(i, request);
        seat->MatchPointRequest(request);
    }
    bool decision = false;
    for (auto& [seat, request] : requests) {
        // All requests were handed out in the loop above, so the seats think in parallel. Only the
        // announcements follow seat order: a quick answer from a later seat is held until the
        // earlier seat has answered.
        co_await request;
        if (!request->IsAnswered()) request->AutoRespond();
        // One acceptance is enough. With answers no and yes the team plays, and the second seat is
        // named as the deciding one.
        if (request->Answer()) decision = true;
        RPC("RPC_MatchPointRespondedEvent", RpcTarget::All, static_cast<std::int32_t>(seat),
            request->Answer());
    }
    int deciding = -1;
    for (auto& [seat, request] : requests) {
        if (request->Answer() == decision) {
            deciding = seat;
            break;
        }
    }
    OnTeamRespondMatchPoint.Invoke(Seat(deciding), decision);
    if (!decision) {
        // Refusing gives the hand to the other team with the stake left as it was.
        FinishTurn(GameTeamExtensions::GetOpposite(MatchPointTeam));
        co_return;
    }
    // Assigned rather than stepped up with RaiseTurnPoints, so going through this step twice
    // leaves the same stake.
    TurnPoints = Stake::TRUCO;
    SendProps({"TurnPoints"});
    RPC("RPC_RaiseTurnPointsEvent", RpcTarget::All, TurnPoints);
    NextRound();
}

}  // namespace Varnel::Games
