/*
 * Starts a match with a fixed seating, lets a late joiner take over a bot's seat and gives the
 * seats of departed players back to bots. The master decides and sends its decisions as RPCs; the
 * handlers for seating, set-up and start ignore a call that did not come from the master.
 * seatActors_ ties these paths together: it maps a seat to its actor, 0 marks a bot, and each
 * client keeps a copy. gameStarted separates the time before the match from a running one. Seat
 * objects are handled by players_, the match itself by match_.
 */
#include "match/engine/harness/HarnessRoom.h"

#include "match/engine/MatchAuthority.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/harness/ScriptedController.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

namespace Varnel::Games::harness {

using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

void HarnessRoom::Awake() {
    RegisterRpc("RPC_SetupLocalData", &HarnessRoom::RPC_SetupLocalData);
    RegisterRpc("RPC_InitPlayer", &HarnessRoom::RPC_InitPlayer);
    RegisterRpc("RPC_GameStartedEvent", &HarnessRoom::RPC_GameStartedEvent);
    RegisterRpc("RPC_SeatActors", &HarnessRoom::RPC_SeatActors);
    RegisterRpc("RPC_PlayerJoinGame", &HarnessRoom::RPC_PlayerJoinGame);
    world().Service<platform::rooms::Client>().AddCallbacks(this);
    registered_ = true;
}

void HarnessRoom::OnDestroy() {
    // Without a completed Awake there is nothing to remove, hence the flag.
    if (registered_) world().Service<platform::rooms::Client>().RemoveCallbacks(this);
    NetworkedBehaviour::OnDestroy();
}

// Has to run on the master, because the handlers drop these calls from anyone else. The order
// matters: the seating and each player's own seat are known before the seats are initialised, and
// all seats are ready before the match starts. seats may not exceed the four entries of the array.
void HarnessRoom::ForceStart(const std::array<std::int32_t, 4>& seatActors, int seats) {
    NetRoom::SetRoomProperties({{TrucoRoom::GAME_RUNNING, platform::rooms::Value(static_cast<std::int16_t>(
                                                              PlayerLobbyStatus::PLAYING))}});
    RPC("RPC_SeatActors", RpcTarget::All, seatActors[0], seatActors[1], seatActors[2], seatActors[3]);
    for (int s = 0; s < seats; ++s) {
        // A bot has no client of its own to receive local set-up.
        if (seatActors[static_cast<size_t>(s)] == 0) continue;
        // Even seats belong to team 1 and odd seats to team 2, and half the seat number is the
        // place in the team: seat 3 is team 2, index 1.
        auto team = s % 2 == 0 ? GameTeam::TEAM_1 : GameTeam::TEAM_2;
        RPC("RPC_SetupLocalData", seatActors[static_cast<size_t>(s)], team, static_cast<std::int32_t>(s / 2),
            std::int32_t{-1});
    }
    for (int s = 0; s < seats; ++s) {
        auto team = s % 2 == 0 ? GameTeam::TEAM_1 : GameTeam::TEAM_2;
        // Ownership moves before the seat is initialised. A bot's seat is passed on with actor 0.
        players_->TransferOwnership(team, s / 2, seatActors[static_cast<size_t>(s)]);
        RPC("RPC_InitPlayer", RpcTarget::All, team, static_cast<std::int32_t>(s / 2), std::int32_t{-1});
    }
    RPC("RPC_GameStartedEvent", RpcTarget::All);
    match_->StartMatch();
}

void HarnessRoom::JoinRunningGame() {
    // Only the master picks the seat, so two joiners cannot each choose the same one.
    RPC("RPC_PlayerJoinGame", RpcTarget::MasterClient);
}

// The joiner takes the seat it already holds or the first one a bot plays (team 1, then team 2,
// each in index order); the seat set-up and the start reach it alone, except the hand-over of its
// own seat, which every client sets up again.
void HarnessRoom::RPC_PlayerJoinGame(NetMessageInfo info) {
    const std::int32_t actor = info.SenderActor;
    if (!NetRoom::IsMasterClient() || gameStarted == 0 || info.SenderIsLocal || !NetRoom::HasPlayer(actor)) {
        platform::engine::Log::Warning("late join of actor {} refused: no running match here", actor);
        return;
    }
    const int seats = static_cast<int>(players_->Players().size());
    const int teamSize = seats / 2;
    auto walk = [&](auto&& fn) {
        for (auto team : {GameTeam::TEAM_1, GameTeam::TEAM_2})
            for (int index = 0; index < teamSize; ++index)
                fn(team, index, PlayerManager::CalcIndex(team, index));
    };
    int seat = -1;
    // A player who still holds a seat gets that one back before any free seat is considered.
    walk([&](GameTeam, int, int s) {
        if (seatActors_[static_cast<size_t>(s)] == actor) seat = s;
    });
    // The check on seat keeps the first match. With actors 5, 0, 0, 7 the joiner gets seat 2, not
    // seat 1, because team 1 is walked first.
    walk([&](GameTeam, int, int s) {
        if (seat < 0 && seatActors_[static_cast<size_t>(s)] == 0) seat = s;
    });
    if (seat < 0) {
        platform::engine::Log::Warning("late join of actor {} refused: no seat is free", actor);
        return;
    }
    // Written here before sending, since the call below takes its arguments from this array.
    seatActors_[static_cast<size_t>(seat)] = actor;
    RPC("RPC_SeatActors", RpcTarget::All, seatActors_[0], seatActors_[1], seatActors_[2], seatActors_[3]);
    const auto team = seat % 2 == 0 ? GameTeam::TEAM_1 : GameTeam::TEAM_2;
    const auto index = static_cast<std::int32_t>(seat / 2);
    RPC("RPC_SetupLocalData", actor, team, index, std::int32_t{-1});
    players_->TransferOwnership(team, index, actor);
    RPC("RPC_InitPlayer", RpcTarget::All, team, index, std::int32_t{-1});
    walk([&](GameTeam t, int i, int s) {
        // The joiner's own seat is left out because the call to all clients has already covered
        // it.
        if (s != seat) RPC("RPC_InitPlayer", actor, t, static_cast<std::int32_t>(i), std::int32_t{-1});
    });
    // The start has to precede PlayerJoined, which brings the joiner up to date with the match in
    // progress.
    RPC("RPC_GameStartedEvent", actor);
    match_->PlayerJoined(actor);
}

void HarnessRoom::RPC_SeatActors(std::int32_t a0, std::int32_t a1, std::int32_t a2, std::int32_t a3,
                                 NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) return;
    seatActors_ = {a0, a1, a2, a3};
}

void HarnessRoom::RPC_SetupLocalData(GameTeam team, std::int32_t index, std::int32_t botId,
                                     NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) return;
    players_->SetupLocalData(team, index, botId);
    // The local seat's decider stands in for the touch controls.
    int s = PlayerManager::CalcIndex(team, index);
    // The index is checked before the seat is used. A ScriptedController is preferred; otherwise
    // whatever player controller the seat object carries is used.
    if (s >= 0 && s < static_cast<int>(players_->Players().size())) {
        auto& object = players_->Players()[static_cast<size_t>(s)]->gameObject();
        IPlayerController* controller = object.GetComponent<ScriptedController>();
        if (!controller) controller = object.GetComponent<IPlayerController>();
        players_->SetUIController(controller);
    }
}

void HarnessRoom::RPC_InitPlayer(GameTeam team, std::int32_t index, std::int32_t fakeBotId,
                                 NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) return;
    players_->InitPlayer(team, index, fakeBotId);
}

void HarnessRoom::RPC_GameStartedEvent(NetMessageInfo info) {
    if (!MatchAuthority::IsFromMaster(info)) return;
    ++gameStarted;
    // A client without a local player skips the reset but still raises the start event.
    if (auto* local = players_->LocalPlayer()) local->ResetGominhos();
    OnStartGame.Invoke();
}

// Every client gives the seats of players who are gone to bots.
void HarnessRoom::SeatBots() {
    const auto& seats = players_->Players();
    // The bound of 4 matches the entries of seatActors_, whatever the number of seats.
    for (size_t s = 0; s < seats.size() && s < 4; ++s) {
        auto actor = seatActors_[s];
        if (actor == 0 || NetRoom::HasPlayer(actor)) continue;
        // Clearing the entry makes repeated calls harmless: a departure and a master switch can
        // both lead here, and the second pass skips the seat.
        seatActors_[s] = 0;
        players_->InitPlayer(seats[s]->Team, seats[s]->SlotIndex, -1);
    }
}

void HarnessRoom::OnPlayerLeftRoom(platform::rooms::Player&) {
    if (gameStarted > 0) SeatBots();
}

void HarnessRoom::OnMasterClientSwitched(platform::rooms::Player&) {
    ++masterSwitches;
    if (gameStarted == 0) return;
    // Seats are refilled before Recover, so the resumed hand does not wait for a player who has
    // left. Each client does this itself, but only the new master resumes the match.
    SeatBots();
    if (NetRoom::IsMasterClient()) match_->Recover();
    players_->ClearPlayerRequests();
}

}  // namespace Varnel::Games::harness
