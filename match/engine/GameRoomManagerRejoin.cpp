// Leaving the room, the master switch, the pause and the rejoin of a player who lost his seat's connection.
#include "match/engine/GameRoomAccess.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/ICardLooks.h"
#include "match/engine/IRoomScreens.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using GameRoomAccess::CurrentRoom;
using GameRoomAccess::RoomClient;
using GameRoomAccess::StoredRejoin;
using platform::engine::Log;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

// --- leaving, the master switch, the pause and the rejoin ---

void GameRoomManager::OnPlayerLeftRoom(platform::rooms::Player& player) {
    // Called on each remaining client; RemovePlayerFromRoom decides what is the master's part. In
    // a running match the seat is set up again with the record's bot id, which is -1 for a real
    // player.
    RemovePlayerFromRoom(player.actorNumber());
}

// The new master repairs the table, while every client clears its player requests and refreshes
// the card looks. The repair sits in a lambda so that its early return skips only the repair and
// not those last two steps.
void GameRoomManager::OnMasterClientSwitched(platform::rooms::Player&) {
    const auto status = MatchManager::RoomStatus();
    if (NetRoom::IsMasterClient())
        [&] {
            // Gathered first, since RemovePlayerFromRoom erases from the map. All fake users go,
            // along with the players no longer in the room.
            std::vector<std::int32_t> invalid;
            for (auto& [key, record] : _playerData)
                if (!NetRoom::HasPlayer(record.PlayerId) || record.FakeUser) invalid.push_back(key);
            for (auto key : invalid) RemovePlayerFromRoom(key);
            // Seats players the old master had not recorded yet; this comes after the removals, so
            // the freed seats are available to them.
            for (auto actor : NetRoom::PlayerActors())
                if (!_playerData.count(actor)) PlayerEntered(actor);
            // Looked up only now because the steps above may have changed the table. If no seat
            // was left for the local player, there is no record and the repair ends here.
            auto mine = _playerData.find(NetRoom::LocalActor());
            if (mine == _playerData.end()) return;
            for (auto& [key, record] : _playerData) record.IsMaster = key == mine->first;
            SaveTable();
            if (status > PlayerLobbyStatus::COUTNDOWN) {
                // Only a master that took part in the match can carry it on; one that never joined
                // it leaves the room.
                if (_joinedGame)
                    _match->Recover();
                else
                    LeaveRoom();
            }
        }();
    _players->ClearPlayerRequests();
    if (_customization) _customization->UpdateData();
}

// Pausing makes an online master leave the room, unless the match has a bot; resuming brings him
// back if a seat was stored. Without screens the match scene is assumed.
void GameRoomManager::OnApplicationPause(bool paused) {
    auto* room = CurrentRoom();
    const bool inMatchScene = !_screens || _screens->InMatchScene();
    if (paused && room && !NetRoom::IsOffline() && NetRoom::IsMasterClient() && !_matchWithBot &&
        inMatchScene) {
        // The seat is stored before LeaveRoom, while the room and the table can still be read.
        if (_joinedGame) {
            if (auto mine = _playerData.find(NetRoom::LocalActor()); mine != _playerData.end())
                StoredRejoin().emplace(mine->second.Team, mine->second.SlotIndex, *room);
        }
        tryReconnect = true;
        LeaveRoom();
        // The app may sleep right after this returns.
        NetRoom::Flush();
        return;
    }
    // Set only by a pause that left the room, so other resumes do nothing.
    if (!tryReconnect) return;
    tryReconnect = false;
    if (StoredRejoin()) StartRoutine(Rejoin());
}

platform::engine::Routine GameRoomManager::Rejoin() {
    // Copied before the wait, since the stored record could be cleared or replaced in the
    // meantime.
    const std::string name = StoredRejoin() ? StoredRejoin()->RoomName() : std::string();
    if (_screens) _screens->ShowToast(kRejoiningText + name);
    co_await platform::engine::WaitForSeconds{1};
    auto* client = RoomClient();
    // True means only that the request is on its way; a refusal comes later through
    // OnJoinRoomFailed, which needs the name kept here for its toast.
    if (client && client->JoinRoom(name)) {
        _rejoining = true;
        _rejoinName = name;
        co_return;
    }
    RoomNotFound(name);
}

void GameRoomManager::RoomNotFound(const std::string& name) {
    ClearRejoinInfo();
    if (_screens) {
        _screens->ShowToast(kRoomNotFoundText + name);
        _screens->LoadMenu();
    }
}

// A room that is gone by the time the join reaches the server ends the rejoin as a refusal does,
// rather than leaving the player on a table outside any room.
void GameRoomManager::OnJoinRoomFailed(std::int16_t code, const std::string& message) {
    // Refusals of joins that Rejoin did not ask for are not handled here.
    if (!_rejoining) return;
    _rejoining = false;
    Log::Warning("rejoin refused: {} {}", code, message);
    RoomNotFound(_rejoinName);
}

void GameRoomManager::ClearRejoinInfo() {
    StoredRejoin().reset();
}

// The pointer leads into the store itself and is good only until the record is cleared or
// replaced.
const RejoinInfo* GameRoomManager::PendingRejoin() {
    const auto& info = StoredRejoin();
    return info && !info->IsExpired() ? &*info : nullptr;
}

// Compares the room's id, not its name; a room without an id never matches, nor does an expired
// record.
bool GameRoomManager::CheckRejoinInfo(const platform::rooms::Room& room) {
    const auto& info = StoredRejoin();
    if (!info || info->IsExpired()) return false;
    auto id = TrucoRoom::GetID(room.customProperties());
    return id && *id == info->RoomId();
}

// Asks the master for the old seat, then looks at the local table once a frame until the seat
// shows up there or the time runs out.
platform::engine::Routine GameRoomManager::WaitAndRejoinGame() {
    _isTryingToRejoin = true;
    // Stays set after the routine ends, so that RPC_GameStartedEvent does not charge the stake
    // again.
    _isRejoin = true;
    const std::int32_t actor = NetRoom::LocalActor();
    // A copy, because the record is cleared while its values are still in use.
    const auto info = *StoredRejoin();
    // Sent directly: TryGetSlot would refuse as long as the record matches this room.
    RPC("RPC_TryGetSlot", RpcTarget::MasterClient, info.Team(), static_cast<std::int32_t>(info.SeatIndex()));
    const double start = world().clock().realtimeSinceStartupAsDouble();
    for (;;) {
        // Searched anew each frame, as ReadTable replaces the table between frames.
        auto mine = _playerData.find(actor);
        if (mine != _playerData.end() && mine->second.Team == info.Team() &&
            mine->second.SlotIndex == info.SeatIndex()) {
            Log::Info("back in seat {} of team {}: joining the running match", info.SeatIndex(),
                      static_cast<int>(info.Team()));
            // Must be cleared before JoinRunningGame, which returns at once while it is set.
            _isTryingToRejoin = false;
            ClearRejoinInfo();
            JoinRunningGame();
            co_return;
        }
        // Checked after the seat, so the table is looked at least once. A start at 10.0 seconds
        // gives up on the first frame at 11.5 or later.
        if (world().clock().realtimeSinceStartupAsDouble() - start >= kRejoinSeatPollSeconds) break;
        co_await platform::engine::NextFrame{};
    }
    _isTryingToRejoin = false;
    // With the record gone, TryGetSlot works again and the player may pick another seat.
    ClearRejoinInfo();
}

void GameRoomManager::JoinRunningGame() {
    if (_isTryingToRejoin) return;
    // From now on seat choices are ignored, and a refusal sends the player back to the menu.
    _isJoining = true;
    RPC("RPC_PlayerJoinGame", RpcTarget::MasterClient);
}

// Brings one player into a match that is already running, repeating for him alone what ForceStart
// did for everyone.
void GameRoomManager::RPC_PlayerJoinGame(NetMessageInfo info) {
    const std::int32_t sender = info.SenderIsLocal ? NetRoom::LocalActor() : info.SenderActor;
    if (!NetRoom::IsMasterClient() || info.SenderIsLocal) return;
    if (!Running() || !_joinedGame) {
        Log::Warning("late join of actor {} dropped: no running match here", sender);
        return;
    }
    auto it = _playerData.find(sender);
    if (it == _playerData.end()) {
        Log::Error("late join of actor {} who has no seat record", sender);
        RPC("RPC_GetSlotFailed", sender);
        return;
    }
    if (it->second.Status >= PlayerLobbyStatus::PLAYING) {
        Log::Warning("late join of actor {} dropped: already seated", sender);
        return;
    }
    // The record takes the room's status; once that is PLAYING or later, a repeated request is
    // dropped by the check above.
    it->second.Status = MatchManager::RoomStatus();
    SaveTable();
    // Taken from the table after the save and copied, so it holds even if the table is replaced
    // during the sends.
    const auto record = _playerData.at(sender);
    RPC("RPC_SetupLocalData", sender, record.Team, record.SlotIndex, record.SelectedBot);
    InitPlayer(sender, record.Team, record.SlotIndex, record.SelectedBot);
    const int size = TeamSize();
    // The joiner learns of the other seats one by one: with a size of 2 that is three messages,
    // each with the seat's bot id or -1. His own seat was already announced to all.
    for (auto t : {GameTeam::TEAM_1, GameTeam::TEAM_2})
        for (std::int32_t i = 0; i < size; ++i) {
            if (t == record.Team && i == record.SlotIndex) continue;
            std::int32_t bot = -1;
            for (auto& [key, other] : _playerData)
                if (other.Team == t && other.SlotIndex == i) bot = other.SelectedBot;
            RPC("RPC_InitPlayer", sender, t, i, bot);
        }
    // Comes last, as on a normal start, so the joiner knows all the seats when his game begins.
    RPC("RPC_GameStartedEvent", sender);
    _match->PlayerJoined(sender);
}

void GameRoomManager::OnLeftRoom() {
    // The offline room has no connection to lose: its leaves are always asked for.
    if (_leaving || _isTryingToRejoin || NetRoom::IsOffline()) return;
    if (_screens && _screens->InMatchScene()) _screens->ShowConnectionLost();
}

void GameRoomManager::OnDisconnected(platform::rooms::DisconnectCause) {
    // Also keeps the record stored by OnApplicationPause from being overwritten when the
    // connection closes after that leave.
    if (_leaving || NetRoom::IsOffline()) return;
    KeepSeatForRejoin();
    if (_screens && _screens->InMatchScene()) _screens->ShowConnectionLost();
}

void GameRoomManager::KeepSeatForRejoin() {
    auto* local = _players ? _players->LocalPlayer() : nullptr;
    // There is a seat to come back to only if the local player joined, the match is unfinished and
    // Start had found a room.
    if (!_joinedGame || _matchComplete || !local || _roomName.empty()) return;
    // Uses the name and id saved in Start, as the room can no longer be asked for them.
    StoredRejoin().emplace(local->Team, local->SlotIndex, _roomName, _roomId);
    Log::Info("connection lost in seat {} of team {}: the seat may be rejoined", local->SlotIndex,
              static_cast<int>(local->Team));
}

}  // namespace Varnel::Games
