#pragma once
// The room server's own state and property arithmetic, shared by the files that make up RoomServer.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/rooms/RoomServer.h"

namespace platform::rooms {

struct RoomServer::Room {
    std::string name;
    Partition* part = nullptr;
    RoomOptions options;  // customRoomProperties moved into `props`
    Table props;
    std::size_t propsBytes = 0;
    std::map<std::int32_t, Member> members;  // ordered by actor: the first is the lowest
    std::int32_t nextActor = 1;
    std::int32_t master = 0;
    std::map<std::int32_t, std::int32_t> owners;
};

struct RoomServer::Partition {
    std::string appId, appVersion;
    std::map<std::string, std::unique_ptr<Room>, std::less<>> rooms;
    std::set<ConnectionId> lobby;
    std::set<std::string> dirty;
};

struct RoomServer::Conn {
    ConnectionId id = 0;
    std::string address;
    bool hello = false;
    Partition* part = nullptr;
    std::string userId;
    bool inLobby = false;
    Room* room = nullptr;
    std::int32_t actor = 0;
    bool rateWarned = false;
    bool paid = false;     // the create or join replayed after a hand-off was charged before it
    bool arrived = false;  // handed over for the create or join it replays next
};

namespace room_state {

using proto::Op;

// The player property that names a proven player's account.
inline constexpr const char* kAccountUidKey = "AccountUid";

// Applies `changes` to `props` (null deletes when asked) and returns the new encoded size.
inline std::size_t SizeAfter(const Table& props, std::size_t bytes, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        auto it = props.find(k);
        if (it != props.end()) bytes -= 2 + k.size() + EncodedSize(it->second);
        if (!(deleteNull && v.isNull())) bytes += 2 + k.size() + EncodedSize(v);
    }
    return bytes;
}

inline void Apply(Table& props, const Table& changes, bool deleteNull) {
    for (auto& [k, v] : changes) {
        if (deleteNull && v.isNull())
            props.erase(k);
        else
            props.insert_or_assign(k, v);
    }
}

inline proto::Error ErrorOf(ErrorCode code, const char* message, Op op) {
    proto::Error e;
    e.code = static_cast<std::int16_t>(code);
    e.message = message;
    e.op = op;
    return e;
}

// Encoded size of what a room shows in the lobby, with `changes` applied when given.
inline std::size_t ListedBytes(const std::vector<std::string>& keys, const Table& props, const Table* changes,
                               bool deleteNull) {
    std::size_t bytes = 0;
    for (auto& key : keys) {
        const Value* v = nullptr;
        if (changes) {
            auto c = changes->find(key);
            if (c != changes->end()) {
                if (c->second.isNull() && deleteNull) continue;
                v = &c->second;
            }
        }
        if (!v) {
            auto it = props.find(key);
            if (it == props.end()) continue;
            v = &it->second;
        }
        bytes += 2 + key.size() + EncodedSize(*v);
    }
    return bytes;
}

}  // namespace room_state

}  // namespace platform::rooms
