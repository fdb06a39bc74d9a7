#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/net/NetworkedBehaviour.h"
#include "match/net/PlayerExternalData.h"
#include "match/net/UserData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/rooms/ClientCallbacks.h"

namespace platform::rooms {
class Room;
}

namespace Varnel::Games {

class IMatchRecords;
class ICardLooks;
class IRoomScreens;
class MatchManager;
class PlayerManager;
class RejoinInfo;

// The match scene's seats in the room: the seat table the master keeps (players and fake users),
// seat requests, the start, a seat handed to a bot when its player leaves, the new master's clean-up
// and resumption, the master's pause with its rejoin, and the late join of a running match.
class GameRoomManager : public Varnel::BaseNetworking::NetworkedBehaviour,
                        public platform::rooms::ClientCallbacks {
  public:
    using NetMessageInfo = Varnel::BaseNetworking::NetMessageInfo;

    // How long a returning player's seat request waits for the seat table to give the old seat
    // back before the rejoin gives up (real seconds).
    static constexpr double kRejoinSeatPollSeconds = 1.5;
    // The toasts of the way back to a room: their texts end with the room's name.
    static constexpr const char* kRejoiningText = "Reconectando na sala ";
    static constexpr const char* kRoomNotFoundText = "Não foi possível encontrar a sala: ";

    void Constructor(PlayerManager& players, MatchManager& match);
    // The table's card looks, refreshed at the start and at a master switch (none: nothing to refresh).
    void SetCardLooks(ICardLooks* looks) { _customization = looks; }
    // Optional: without them nothing is written to the records and no screen changes.
    void SetServices(IMatchRecords* records, IRoomScreens* screens) {
        _records = records;
        _screens = screens;
    }

    int TeamSize() const;
    void TryGetSlot(GameTeam team, std::int32_t index);
    void TryGetFakeSlot(GameTeam team, std::int32_t index, std::int32_t botId);
    void StartPreGameSearch();
    void StartCountDownGame();
    void ForceStart();
    void RemoveAllPlayers();
    UserData GetRandomFakeBot(std::int32_t botId) const;
    void RemovePlayerFromRoom(std::int32_t key);
    void AddActor(std::int32_t key);
    bool HasActor(std::int32_t key) const;
    void JoinRunningGame();

    static void ClearRejoinInfo();
    static bool CheckRejoinInfo(const platform::rooms::Room& room);
    // The record of a seat to go back to while it has not expired, whatever the room; none otherwise.
    static const RejoinInfo* PendingRejoin();

    const SeatTable& PlayerData() const { return _playerData; }
    bool JoinedGame() const { return _joinedGame; }
    bool MatchWithBot() const { return _matchWithBot; }
    bool IsRejoin() const { return _isRejoin; }
    bool IsJoining() const { return _isJoining; }
    bool IsTryingToRejoin() const { return _isTryingToRejoin; }
    bool TryReconnect() const { return tryReconnect; }

    platform::engine::Event<const SeatTable&> OnChangePlayerData;
    platform::engine::Event<> OnStartGame;
    platform::engine::Event<> OnCountDownGameStarted;
    platform::engine::Event<> OnPreGameSearch;
    platform::engine::Event<> OnGetSlotFailed;
    platform::engine::Event<> OnMasterLeft;

    // Room callbacks.
    void OnPlayerEnteredRoom(platform::rooms::Player& player) override;
    void OnPlayerLeftRoom(platform::rooms::Player& player) override;
    void OnMasterClientSwitched(platform::rooms::Player& newMaster) override;
    void OnLeftRoom() override;
    void OnJoinRoomFailed(std::int16_t code, const std::string& message) override;
    void OnDisconnected(platform::rooms::DisconnectCause cause) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    void PlayerEntered(std::int32_t actor);
    // The first seat no record holds; false when every seat is taken.
    bool FreeSeat(GameTeam& team, std::int32_t& index) const;
    bool SeatTaken(GameTeam team, std::int32_t index) const;
    bool ValidSeat(GameTeam team, std::int32_t index) const;
    void SaveTable();
    void ReadTable();
    void InitPlayer(std::int32_t owner, GameTeam team, std::int32_t index, std::int32_t fakeBotId);
    void LeaveRoom();
    void NoSeat();
    bool Running() const;
    platform::engine::Routine Rejoin();
    void RoomNotFound(const std::string& name);
    platform::engine::Routine WaitAndRejoinGame();
    // A player whose connection dropped mid-match may come back to the seat a bot keeps for him.
    void KeepSeatForRejoin();

    void RPC_TryGetSlot(GameTeam team, std::int32_t index, NetMessageInfo info);
    void RPC_GetSlotFailed(NetMessageInfo info);
    void RPC_TryGetFakeSlot(GameTeam team, std::int32_t index, std::int32_t botId, NetMessageInfo info);
    void RPC_PlayerDataChanged(NetMessageInfo info);
    void RPC_StartPreGameSearch(NetMessageInfo info);
    void RPC_StartCountDownGameEvent(NetMessageInfo info);
    void RPC_SetupLocalData(GameTeam team, std::int32_t index, std::int32_t botId, NetMessageInfo info);
    void RPC_InitPlayer(GameTeam team, std::int32_t index, std::int32_t fakeBotId, NetMessageInfo info);
    void RPC_GameStartedEvent(NetMessageInfo info);
    void RPC_PlayerJoinGame(NetMessageInfo info);

    SeatTable _playerData;
    PlayerManager* _players = nullptr;
    MatchManager* _match = nullptr;
    IMatchRecords* _records = nullptr;
    ICardLooks* _customization = nullptr;
    IRoomScreens* _screens = nullptr;
    bool _joinedGame = false;
    bool _isRejoin = false;
    bool _isJoining = false;
    bool _isTryingToRejoin = false;
    bool _matchWithBot = false;
    std::vector<std::int32_t> actorsOn;
    bool tryReconnect = false;
    std::int32_t countActors = 0;
    // This client asked to leave (pause, no seat): the leave is no lost connection.
    bool _leaving = false;
    // The rejoin's join request is on its way.
    bool _rejoining = false;
    std::string _rejoinName;
    // The room as the scene found it, for a rejoin record made once the connection is gone.
    std::string _roomName;
    std::string _roomId;
    bool _matchComplete = false;
    bool _registered = false;
    // The match may go first when the scene is torn down.
    platform::engine::Ref<MatchManager> _completeSource;
    platform::engine::Event<GameTeam>::Token _completeToken = 0;
};

}  // namespace Varnel::Games
