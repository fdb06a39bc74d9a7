#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rooms/Errors.h"
#include "platform/rooms/RoomOptions.h"

namespace platform::rooms {

class Player;
class NetworkView;

// Targets of the client's callbacks; override what you need. All run on the main thread, during
// Client::Service, in the order the targets were added (offline operations call them at once).
class ClientCallbacks {
  public:
    virtual ~ClientCallbacks() = default;

    virtual void OnConnected() {}
    // After the handshake, and again after every completed LeaveRoom.
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}

    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    // The whole list after joining the lobby, then only the entries that changed.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}

    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(std::int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(std::int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}

    virtual void OnPlayerEnteredRoom(Player& /*player*/) {}
    virtual void OnPlayerLeftRoom(Player& /*player*/) {}
    virtual void OnRoomPropertiesUpdate(const Table& /*changed*/) {}
    virtual void OnPlayerPropertiesUpdate(Player& /*player*/, const Table& /*changed*/) {}
    // After the old master is out of the player list.
    virtual void OnMasterClientSwitched(Player& /*newMaster*/) {}

    virtual void OnOwnershipRequest(NetworkView& /*view*/, Player& /*requester*/) {}
    // `previousOwner` is null when the view had no present owner.
    virtual void OnOwnershipTransferred(NetworkView& /*view*/, Player* /*previousOwner*/) {}
};

}  // namespace platform::rooms
