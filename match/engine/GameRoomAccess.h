#pragma once
#include <optional>

#include "match/engine/RejoinInfo.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"

// The current world's room client, its room and the rejoin record, shared by the room manager's seating
// and its rejoin code.
namespace Varnel::Games::GameRoomAccess {

inline platform::rooms::Client* RoomClient() {
    auto* world = platform::engine::World::Current();
    return world ? world->FindService<platform::rooms::Client>() : nullptr;
}

inline platform::rooms::Room* CurrentRoom() {
    auto* client = RoomClient();
    return client && client->inRoom() ? client->currentRoom() : nullptr;
}

inline std::optional<RejoinInfo>& StoredRejoin() {
    return platform::engine::World::Current()->Service<RejoinStore>().info;
}

}  // namespace Varnel::Games::GameRoomAccess
