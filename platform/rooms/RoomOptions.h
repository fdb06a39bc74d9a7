#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rooms/Value.h"

namespace platform::rooms {

// Settings of a new room. The time-to-live values and suppressed room events are not supported by
// this server (the game uses none of them); a room asking for them is refused as invalid.
struct RoomOptions {
    std::uint8_t maxPlayers = 0;  // 0: the server's cap
    bool isOpen = true;
    bool isVisible = true;
    Table customRoomProperties;
    std::vector<std::string> lobbyKeys;  // properties published to the lobby, in this order
    bool publishUserId = true;
    bool suppressRoomEvents = false;
    std::int32_t emptyRoomTtlMs = 0;
    std::int32_t playerTtlMs = 0;
    bool deleteNullProperties = true;
    // Checked by the server on join and never published; the lobby only learns that the room is private.
    std::string password;
};

// One room of the lobby's list. `removedFromList` is also set by clients that drop a stale entry.
struct RoomInfo {
    std::string name;
    std::int32_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool isPrivate = false;
    bool removedFromList = false;
    Table customProperties;  // lobby-published keys only
};

}  // namespace platform::rooms
