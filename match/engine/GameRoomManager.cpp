/*
 * Seats players in a truco match and starts it, with the master deciding and the others following.
 * A client asks for a seat by RPC; the master checks the request, edits _playerData, writes it to
 * the room and tells everyone to read it again, so the room's properties are the copy a new master
 * can take over. Constructor must run before Start, which uses the player and match managers
 * without a check. ForceStart then turns the table into a running match: statuses and table first,
 * then each seat, then the start event and the match itself.
 */
#include "match/engine/GameRoomManager.h"

#include <algorithm>

#include "match/engine/GameRoomAccess.h"
#include "match/engine/ICardLooks.h"
#include "match/engine/IMatchRecords.h"
#include "match/engine/IMatchTable.h"
#include "match/engine/IRoomScreens.h"
#include "match/engine/MatchAuthority.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using GameRoomAccess::CurrentRoom;
using GameRoomAccess::RoomClient;
using platform::engine::Log;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

namespace {

// Preference that reads 1 once a stake has been charged; RPC_GameStartedEvent charges only while
// it reads 0 or is absent.
constexpr const char* kAlreadyDiscounted = "AlreadyDiscounted";
constexpr const char* kNoSeatText = "Não há lugar para você nesta partida.";

// Lists the two teams outright, so NONE fails, and so does any other number that arrives in an RPC
// as a GameTeam.
bool IsTeam(GameTeam team) {
    return team == GameTeam::TEAM_1 || team == GameTeam::TEAM_2;
}

// Needs a NetMessageInfo named info in scope and returns from the function it stands in, so it
// fits only handlers that return void. It belongs at the top, before any state changes.
#define VN_ROOM_FROM_MASTER(name)                                                       \
    if (!MatchAuthority::IsFromMaster(info)) {                                          \
        Log::Warning("{} dropped: actor {} is not the master", name, info.SenderActor); \
        return;                                                                         \
    }

}  // namespace

// A second call replaces the first: the old handler is taken off by its token before the new one
// goes on, so one match end still runs it once.
void GameRoomManager::Constructor(PlayerManager& players, MatchManager& match) {
    // The scene's container may inject what the scene's builder already gave.
    if (auto* old = _completeSource.Get()) old->OnMatchComplete.Remove(_completeToken);
    _players = &players;
    _match = &match;
    _completeSource = &match;
    // The handler captures this, so it has to be removed with the token before this object goes;
    // OnDestroy does that.
    _completeToken = match.OnMatchComplete.Add([this](GameTeam) {
        _matchComplete = true;
        // A client that never got RPC_GameStartedEvent through to its end has no result to record
        // and just leaves.
        if (!_joinedGame) {
            LeaveRoom();
            return;
        }
        if (_matchWithBot && _records) _records->AddVersusBot();
    });
}

// Handlers are found by these strings, so each must match the name given to RPC() exactly, in this
// file and in the rejoin code.
void GameRoomManager::Awake() {
    RegisterRpc("RPC_TryGetSlot", &GameRoomManager::RPC_TryGetSlot);
    RegisterRpc("RPC_GetSlotFailed", &GameRoomManager::RPC_GetSlotFailed);
    RegisterRpc("RPC_TryGetFakeSlot", &GameRoomManager::RPC_TryGetFakeSlot);
    RegisterRpc("RPC_PlayerDataChanged", &GameRoomManager::RPC_PlayerDataChanged);
    RegisterRpc("RPC_StartPreGameSearch", &GameRoomManager::RPC_StartPreGameSearch);
    RegisterRpc("RPC_StartCountDownGameEvent", &GameRoomManager::RPC_StartCountDownGameEvent);
    RegisterRpc("RPC_SetupLocalData", &GameRoomManager::RPC_SetupLocalData);
    RegisterRpc("RPC_InitPlayer", &GameRoomManager::RPC_InitPlayer);
    RegisterRpc("RPC_GameStartedEvent", &GameRoomManager::RPC_GameStartedEvent);
    RegisterRpc("RPC_PlayerJoinGame", &GameRoomManager::RPC_PlayerJoinGame);
    if (auto* client = RoomClient()) {
        client->AddCallbacks(this);
        // Remembered so that OnDestroy takes off only callbacks that were really added.
        _registered = true;
    }
}

void GameRoomManager::OnDestroy() {
    if (_registered)
        if (auto* client = RoomClient()) client->RemoveCallbacks(this);
    // The reference yields null when the match was destroyed first, and then there is no event
    // left to unsubscribe from.
    if (auto* match = _completeSource.Get()) match->OnMatchComplete.Remove(_completeToken);
    NetworkedBehaviour::OnDestroy();
}

// Both managers are initialised and the table is read before the message queue runs, because the
// RPCs waiting in it act on all three.
void GameRoomManager::Start() {
    NetworkedBehaviour::Start();
    auto* room = CurrentRoom();
    if (!room) {
        Log::Error("the match scene started outside a room");
        // The queue was held while the scene loaded, so it is released on this path too; otherwise
        // it would stay held after the early return.
        NetRoom::SetMessageQueueRunning(true);
        return;
    }
    const auto& props = room->customProperties();
    _roomName = room->name();
    _roomId = TrucoRoom::GetID(props).value_or("");
    if (_records) _records->SetPlayingWaiting(room->name());
    _players->Init(TrucoRoom::GetTeamSize(props));
    _match->Init(TrucoRoom::GetTrucoMode(props), TrucoRoom::IsBestOfThree(props));
    ReadTable();
    // Does something only on the master, which seats itself this way; on other clients
    // PlayerEntered returns at once.
    PlayerEntered(NetRoom::MasterActor());
    // The app root held the room's traffic while this scene loaded; it runs now, in order.
    NetRoom::SetMessageQueueRunning(true);
    if (_customization) _customization->UpdateData();
    // WaitAndRejoinGame dereferences the stored record, so it may start only after this check has
    // found one for this room.
    if (CheckRejoinInfo(*room)) StartRoutine(WaitAndRejoinGame());
}

int GameRoomManager::TeamSize() const {
    return TrucoRoom::GetTeamSize(NetRoom::RoomProperties());
}

// Depends on the order of PlayerLobbyStatus: every value after COUTNDOWN counts as a running
// match. The status is the room's, not that of a single record.
bool GameRoomManager::Running() const {
    return MatchManager::RoomStatus() > PlayerLobbyStatus::COUTNDOWN;
}

// With a team size of 2, indices 0 and 1 pass for either team, while -1 and 2 fail.
bool GameRoomManager::ValidSeat(GameTeam team, std::int32_t index) const {
    return IsTeam(team) && index >= 0 && index < TeamSize();
}

bool GameRoomManager::SeatTaken(GameTeam team, std::int32_t index) const {
    return std::any_of(_playerData.begin(), _playerData.end(), [&](const auto& entry) {
        return entry.second.Team == team && entry.second.SlotIndex == index;
    });
}

// Fills TEAM_1 before TEAM_2, lowest index first: with a size of 2 and only TEAM_1 index 0 taken,
// the result is TEAM_1 index 1. When nothing is free, team and index keep the values the caller
// gave them.
bool GameRoomManager::FreeSeat(GameTeam& team, std::int32_t& index) const {
    const int size = TeamSize();
    for (auto t : {GameTeam::TEAM_1, GameTeam::TEAM_2})
        for (std::int32_t i = 0; i < size; ++i)
            if (!SeatTaken(t, i)) {
                team = t;
                index = i;
                return true;
            }
    return false;
}

// Replaces the whole table, so iterators and references into _playerData do not survive this call.
// Listeners are told each time, even if nothing differs.
void GameRoomManager::ReadTable() {
    _playerData = TrucoRoom::GetPlayers(NetRoom::RoomProperties());
    OnChangePlayerData.Invoke(_playerData);
}

// The properties are written before the RPC goes out, since the message carries no data and its
// receivers read the table from the room. Only the master should get here: the others drop a
// change message that is not from the master.
void GameRoomManager::SaveTable() {
    auto* room = CurrentRoom();
    if (!room) return;
    TrucoRoom::SetPlayers(*room, _playerData);
    RPC("RPC_PlayerDataChanged", RpcTarget::All);
}

void GameRoomManager::OnPlayerEnteredRoom(platform::rooms::Player& player) {
    PlayerEntered(player.actorNumber());
}

// Gives a newcomer a record and the first free seat. A player whose user data is not there is
// still seated, with default values.
void GameRoomManager::PlayerEntered(std::int32_t actor) {
    if (!NetRoom::IsMasterClient() || actor == 0) return;
    auto data = NetRoom::PlayerData(actor).value_or(UserData());
    // Fake users take their keys from the same numbers as actors, so a real player may arrive
    // under a key already in use. The fake user is removed first, which also frees its seat for
    // the search below.
    if (auto it = _playerData.find(actor); it != _playerData.end() && it->second.FakeUser)
        RemovePlayerFromRoom(actor);
    PlayerExternalData record;
    record.Name = data.UserNickName;
    record.FacebookID = data.FacebookID;
    record.AvatarImage = static_cast<std::int16_t>(data.AvatarID);
    record.TruqueiroEquiped = data.TruqueiroEquiped;
    record.RadivurirIkin = data.RadivurirIkin;
    record.TruqueiroLevel = data.TruqueiroLevel;
    record.PremiumTier = data.PremiumTier;
    record.NickColorID = data.NickColorID;
    record.PlayerId = actor;
    record.IsMaster = actor == NetRoom::MasterActor();
    record.FakeUser = false;
    record.SelectedBot = -1;
    record.Team = GameTeam::NONE;
    // FreeSeat writes the seat straight into the new record, which enters the table only if one
    // was found.
    if (!FreeSeat(record.Team, record.SlotIndex)) {
        Log::Error("Could not allocate any slot to player {}", actor);
        // The player's own record may still sit in the table from before: it is not replaced.
        if (!_playerData.count(actor) && actor != NetRoom::LocalActor()) RPC("RPC_GetSlotFailed", actor);
        return;
    }
    _playerData[actor] = record;
    SaveTable();
}

// Does nothing while a rejoin record for this room is pending or a late join is under way, as
// another choice would compete with the seat already asked for.
void GameRoomManager::TryGetSlot(GameTeam team, std::int32_t index) {
    if (auto* room = CurrentRoom(); room && CheckRejoinInfo(*room)) return;
    if (_isJoining) return;
    RPC("RPC_TryGetSlot", RpcTarget::MasterClient, team, index);
}

// Runs on the master. Only a seat held by someone else is answered with RPC_GetSlotFailed; the
// other refusals are logged and the sender hears nothing.
void GameRoomManager::RPC_TryGetSlot(GameTeam team, std::int32_t index, NetMessageInfo info) {
    if (!NetRoom::IsMasterClient()) return;
    const std::int32_t sender = info.SenderIsLocal ? NetRoom::LocalActor() : info.SenderActor;
    if (team == GameTeam::NONE) {
        Log::Error("It's not valid to join a null team");
        return;
    }
    if (!ValidSeat(team, index)) {
        Log::Warning("seat request of actor {} for team {} index {} dropped: no such seat", sender,
                     static_cast<int>(team), index);
        return;
    }
    auto mine = _playerData.find(sender);
    // Both conditions count: during a match a record still below PLAYING may take a seat, and the
    // rejoin relies on that to ask for its old one.
    if (mine != _playerData.end() && Running() && mine->second.Status >= PlayerLobbyStatus::PLAYING) {
        Log::Warning("seat request of actor {} dropped: a seated player does not move during the match",
                     sender);
        return;
    }
    // The sender's own record is skipped, so asking again for the seat one already has is no
    // conflict.
    for (auto& [key, record] : _playerData)
        if (key != sender && record.Team == team && record.SlotIndex == index) {
            RPC("RPC_GetSlotFailed", sender);
            return;
        }
    AddActor(sender);
    if (mine == _playerData.end()) {
        Log::Error("seat request of actor {} who has no seat record", sender);
        return;
    }
    // A record holds one seat, so writing the new one frees the old: a move from TEAM_1 index 0 to
    // TEAM_2 index 1 leaves the former open.
    mine->second.Team = team;
    mine->second.SlotIndex = index;
    SaveTable();
}

void GameRoomManager::RPC_GetSlotFailed(NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_GetSlotFailed");
    // The refusal ends the claim on the old seat, so JoinRunningGame and OnLeftRoom no longer hold
    // back because of it.
    _isTryingToRejoin = false;
    // Without a record there is no seat to wait in: the player goes back to the menu.
    if (_isJoining || !_playerData.count(NetRoom::LocalActor())) {
        NoSeat();
        return;
    }
    OnGetSlotFailed.Invoke();
}

// Takes effect only when called on the master, since the handler drops requests from other
// clients.
void GameRoomManager::TryGetFakeSlot(GameTeam team, std::int32_t index, std::int32_t botId) {
    RPC("RPC_TryGetFakeSlot", RpcTarget::MasterClient, team, index, botId);
}

void GameRoomManager::RPC_TryGetFakeSlot(GameTeam team, std::int32_t index, std::int32_t botId,
                                         NetMessageInfo info) {
    if (!NetRoom::IsMasterClient()) return;
    if (!info.SenderIsLocal) {
        Log::Warning("fake seat request from actor {} dropped: only the master seats fake users",
                     info.SenderActor);
        return;
    }
    if (team == GameTeam::NONE) {
        Log::Error("It's not valid to join a null team");
        return;
    }
    if (!ValidSeat(team, index) || SeatTaken(team, index)) {
        Log::Warning("fake seat request for team {} index {} dropped: no such free seat",
                     static_cast<int>(team), index);
        return;
    }
    // Searches from MaxPlayers down to 0 for a number neither in actorsOn nor in the table: with a
    // maximum of 4 and key 4 in use, the fake user gets 3. A key still at -1 means no number was
    // free and nothing is added.
    std::int32_t key = -1;
    for (countActors = NetRoom::MaxPlayers(); countActors >= 0; --countActors)
        if (!HasActor(countActors) && !_playerData.count(countActors)) {
            key = countActors;
            break;
        }
    if (key < 0) return;
    AddActor(key);
    auto bot = GetRandomFakeBot(botId);
    PlayerExternalData record;
    record.Name = bot.UserNickName;
    record.FacebookID = "";
    record.AvatarImage = static_cast<std::int16_t>(botId);
    record.PlayerId = key;
    record.TruqueiroEquiped = botId;
    record.RadivurirIkin = 1;
    record.TruqueiroLevel = 1;
    record.PremiumTier = 1;
    record.NickColorID = 0;
    record.FakeUser = true;
    // Real players carry -1 here; the value is later passed to InitPlayer to tell who plays the
    // seat.
    record.SelectedBot = botId;
    record.Team = team;
    record.SlotIndex = index;
    record.IsMaster = false;
    record.Status = PlayerLobbyStatus::WAITING;
    _playerData[key] = record;
    SaveTable();
}

// Nothing is drawn at random: the botId decides the result, and the name comes from the player
// manager's table or stays empty without one.
UserData GameRoomManager::GetRandomFakeBot(std::int32_t botId) const {
    auto* table = _players ? _players->Table() : nullptr;
    return UserData("", "", botId, table ? table->CharacterName(botId) : std::string(), 0, 1, 1, 1, botId, 1,
                    1, 0, 0, 0, true);
}

// Keeps each number in the list once, however often a player asks for a seat.
void GameRoomManager::AddActor(std::int32_t key) {
    if (!HasActor(key)) actorsOn.push_back(key);
}

bool GameRoomManager::HasActor(std::int32_t key) const {
    return std::find(actorsOn.begin(), actorsOn.end(), key) != actorsOn.end();
}

// Runs on every client when a player leaves, but only the master changes the table. An unknown key
// is ignored.
void GameRoomManager::RemovePlayerFromRoom(std::int32_t key) {
    auto it = _playerData.find(key);
    if (it == _playerData.end()) return;
    // Copied because the erase below ends the iterator, while the seat is still needed at the end.
    const auto removed = it->second;
    actorsOn.erase(std::remove(actorsOn.begin(), actorsOn.end(), key), actorsOn.end());
    if (NetRoom::IsMasterClient()) {
        _playerData.erase(it);
        SaveTable();
        // Raised on the master for each record removed, whoever it belonged to.
        OnMasterLeft.Invoke();
    }
    if (Running()) _players->InitPlayer(removed.Team, removed.SlotIndex, removed.SelectedBot);
}

// Leaves only the local player's own record. Keys are collected first because RemovePlayerFromRoom
// erases from the map being walked, and each removal saves the table by itself.
void GameRoomManager::RemoveAllPlayers() {
    if (!NetRoom::IsMasterClient()) return;
    std::vector<std::int32_t> keys;
    for (auto& [key, record] : _playerData)
        if (!NetRoom::HasPlayer(record.PlayerId) || record.PlayerId != NetRoom::LocalActor())
            keys.push_back(key);
    for (auto key : keys) RemovePlayerFromRoom(key);
}

void GameRoomManager::RPC_PlayerDataChanged(NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_PlayerDataChanged");
    ReadTable();
}

// Like StartCountDownGame, only raises an event on the clients; neither the seats nor the room's
// status change here.
void GameRoomManager::StartPreGameSearch() {
    if (!NetRoom::IsMasterClient() || _playerData.empty()) return;
    RPC("RPC_StartPreGameSearch", RpcTarget::All);
}

void GameRoomManager::StartCountDownGame() {
    if (!NetRoom::IsMasterClient() || _playerData.empty()) return;
    RPC("RPC_StartCountDownGameEvent", RpcTarget::All);
}

void GameRoomManager::RPC_StartPreGameSearch(NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_StartPreGameSearch");
    OnPreGameSearch.Invoke();
}

void GameRoomManager::RPC_StartCountDownGameEvent(NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_StartCountDownGameEvent");
    OnCountDownGameStarted.Invoke();
}

// Begins the match with whoever is seated, without waiting for a full table.
void GameRoomManager::ForceStart() {
    auto* room = CurrentRoom();
    if (!room || !NetRoom::IsMasterClient() || _playerData.empty()) return;
    // Fake users are marked too. From here on RPC_TryGetSlot refuses to move these records while
    // the match runs.
    for (auto& [key, record] : _playerData) record.Status = PlayerLobbyStatus::PLAYING;
    TrucoRoom::SetGameStatus(*room, PlayerLobbyStatus::PLAYING);
    // Saved, so that a new master still knows who is seated in the match.
    SaveTable();
    for (auto& [key, record] : _playerData)
        if (!record.FakeUser && NetRoom::HasPlayer(record.PlayerId))
            RPC("RPC_SetupLocalData", record.PlayerId, record.Team, record.SlotIndex, record.SelectedBot);
    // Walks a copy, because ReadTable replaces _playerData whole and would invalidate the
    // iterators if it ran during the loop.
    const auto seated = _playerData;
    for (auto& [key, record] : seated)
        // A fake user's key is nobody's actor number: its seat stays the master's.
        InitPlayer(record.FakeUser ? 0 : record.PlayerId, record.Team, record.SlotIndex, record.SelectedBot);
    const int size = TeamSize();
    // Seats without a record are set up as well, with no owner and no bot id. With a size of 2
    // there are four seats, so three records leave one to be filled here.
    if (static_cast<int>(seated.size()) < 2 * size)
        for (auto t : {GameTeam::TEAM_1, GameTeam::TEAM_2})
            for (std::int32_t i = 0; i < size; ++i)
                if (!SeatTaken(t, i)) InitPlayer(0, t, i, -1);
    // Sent after all the seats, because its handler looks up the local player and asks whether a
    // bot is in the match.
    RPC("RPC_GameStartedEvent", RpcTarget::All);
    _match->StartMatch();
}

// Ownership moves before the clients are told to set up the seat. An owner of 0 names no player.
void GameRoomManager::InitPlayer(std::int32_t owner, GameTeam team, std::int32_t index,
                                 std::int32_t fakeBotId) {
    _players->TransferOwnership(team, index, owner);
    RPC("RPC_InitPlayer", RpcTarget::All, team, index, fakeBotId);
}

void GameRoomManager::RPC_SetupLocalData(GameTeam team, std::int32_t index, std::int32_t botId,
                                         NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_SetupLocalData");
    if (!ValidSeat(team, index)) {
        Log::Warning("RPC_SetupLocalData for team {} index {} dropped: no such seat", static_cast<int>(team),
                     index);
        return;
    }
    _players->SetupLocalData(team, index, botId);
}

void GameRoomManager::RPC_InitPlayer(GameTeam team, std::int32_t index, std::int32_t fakeBotId,
                                     NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_InitPlayer");
    _players->InitPlayer(team, index, fakeBotId);
}

void GameRoomManager::RPC_GameStartedEvent(NetMessageInfo info) {
    VN_ROOM_FROM_MASTER("RPC_GameStartedEvent");
    auto* local = _players->LocalPlayer();
    if (!local || !_playerData.count(NetRoom::LocalActor())) {
        NoSeat();
        return;
    }
    _joinedGame = true;
    // Taken once at the start; the match's end and OnApplicationPause go by this value later.
    _matchWithBot = _players->HasBot();
    const auto& props = NetRoom::RoomProperties();
    auto& prefs = world().prefs();
    // Three things must hold: the room has a stake, this is no rejoin, and the mark is unset. A
    // stake of 100 with the mark at 1 is not charged again.
    if (TrucoRoom::GetBetValue(props) > 0 && !_isRejoin && prefs.GetInt(kAlreadyDiscounted, 0) == 0) {
        // The mark is on the disk before the charge goes out: a kill in between never charges twice.
        prefs.SetInt(kAlreadyDiscounted, 1);
        prefs.Save();
        if (_records) _records->SpendStake(TrucoRoom::GetBetType(props), TrucoRoom::GetBetValue(props));
    }
    local->ResetGominhos();
    OnStartGame.Invoke();
}

void GameRoomManager::LeaveRoom() {
    // Set before the leave request, so that OnLeftRoom and OnDisconnected already see a wanted
    // exit when they are called.
    _leaving = true;
    if (auto* client = RoomClient(); client && client->inRoom()) client->LeaveRoom();
}

void GameRoomManager::NoSeat() {
    Log::Warning("no seat for the local player in this match");
    LeaveRoom();
    if (_screens) {
        _screens->ShowToast(kNoSeatText);
        _screens->LoadMenu();
    }
}

}  // namespace Varnel::Games
