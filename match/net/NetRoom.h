#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/net/UserData.h"
#include "platform/engine/Event.h"
#include "platform/rooms/Value.h"

namespace Varnel::BaseNetworking {

// Who sent a remote call: filled by the room service, never by the sender.
struct NetMessageInfo {
    std::int32_t SenderActor = 0;  // 0 when unknown
    bool SenderIsLocal = false;
    std::int32_t ViewId = 0;
};

// The match's view of the room the client is in, over the current world's room-service client.
// Every call reads the current world (World::Current()), so several clients can run in one process.
class NetRoom {
public:
    NetRoom() = delete;

    static bool InRoom();
    static bool IsOffline();
    static bool IsMasterClient();
    static std::int32_t LocalActor();
    static std::int32_t MasterActor();
    // Actor numbers of the players in the room, ascending.
    static std::vector<std::int32_t> PlayerActors();
    static bool HasPlayer(std::int32_t actor);
    static std::string RoomName();
    static std::int32_t MaxPlayers();

    // The room's custom properties; empty outside a room.
    static const platform::rooms::Table& RoomProperties();
    // One atomic update, applied to this client's copy at once (null deletes a key).
    static void SetRoomProperties(const platform::rooms::Table& changes);
    static void SetOpen(bool open);
    static void SetVisible(bool visible);

    // The player's published "UserData", or nothing when absent or unreadable (logged).
    static std::optional<Varnel::Games::UserData> PlayerData(std::int32_t actor);
    static void SetLocalPlayerProperties(const platform::rooms::Table& changes);

    // Pushes what is queued to the server now.
    static void Flush();
    static bool MessageQueueRunning();
    static void SetMessageQueueRunning(bool running);
};

}  // namespace Varnel::BaseNetworking
