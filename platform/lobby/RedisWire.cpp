/*
 * Converts between lobby values and the strings kept in Redis, and runs batches of commands over
 * hiredis. Keys and rooms are joined with kSep and split at it again, while room details travel in
 * the encoding of the room protocol. Input that does not parse gives an empty result instead of an
 * exception.
 */
#include "platform/lobby/RedisWire.h"

#include <cmath>
#include <random>

#include <fmt/format.h>

#include "platform/rooms/Protocol.h"

namespace platform::lobby::redis_wire {

std::string FieldOf(const LobbyDirectory::Key& key, std::string_view room) {
    std::string f;
    f.reserve(key.first.size() + key.second.size() + room.size() + 2);
    f.append(key.first).push_back(kSep);
    f.append(key.second).push_back(kSep);
    f.append(room);
    return f;
}

// Only the first two separators count, so a room name may contain more. With "app", "1.0" and
// "room" joined, a is 3 and b is 7. An empty room name is refused.
std::optional<std::pair<LobbyDirectory::Key, std::string>> SplitField(const std::string& f) {
    auto a = f.find(kSep);
    if (a == std::string::npos) return std::nullopt;
    auto b = f.find(kSep, a + 1);
    if (b == std::string::npos || b + 1 >= f.size()) return std::nullopt;
    return std::pair{LobbyDirectory::Key{f.substr(0, a), f.substr(a + 1, b - a - 1)}, f.substr(b + 1)};
}

std::string OnlineField(const LobbyDirectory::Key& key) {
    return key.first + kSep + key.second;
}

std::optional<LobbyDirectory::Key> SplitOnlineField(const std::string& f) {
    auto a = f.find(kSep);
    if (a == std::string::npos) return std::nullopt;
    return LobbyDirectory::Key{f.substr(0, a), f.substr(a + 1)};
}

std::string Encode(const RoomInfo& info) {
    rooms::ByteWriter w;
    rooms::proto::WriteRoomInfo(w, info);
    auto bytes = w.Take();
    return std::string(bytes.begin(), bytes.end());
}

// Wraps the single entry as a RoomList body with one element, so the protocol's own decoder can
// read it. Truncated or invalid bytes make it throw, which becomes nullopt.
std::optional<RoomInfo> Decode(const std::string& encoded) {
    rooms::ByteWriter w;
    w.Bool(false);
    w.ArrayHeader(1);
    w.Raw(rooms::Bytes(encoded.begin(), encoded.end()));
    w.Int32(0);
    try {
        auto list = rooms::proto::DecodeBody<rooms::proto::RoomList>(w.bytes());
        return std::move(list.entries.at(0));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string NewServerId() {
    std::random_device rd;
    std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return fmt::format("{:016x}", v);
}

// Splits seconds into whole and microsecond parts: 1.25 gives 1 and 250000.
timeval Timeval(double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
    return tv;
}

// Null, nil, integer, array and error replies all become an empty string.
std::string Str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : std::string();
}

std::optional<std::vector<Reply>> Pipeline::Run(redisContext* ctx) {
    for (auto& c : commands_) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lens;
        for (auto& a : c) {
            argv.push_back(a.data());
            // Explicit lengths let arguments hold zero bytes, as encoded entries may.
            lens.push_back(a.size());
        }
        if (redisAppendCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()) != REDIS_OK)
            return std::nullopt;
    }
    std::vector<Reply> replies;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        void* r = nullptr;
        // The first call sends what was queued. After a failure the replies no longer line up with
        // commands, so the partial result is dropped.
        if (redisGetReply(ctx, &r) != REDIS_OK || !r) return std::nullopt;
        replies.emplace_back(static_cast<redisReply*>(r));
    }
    commands_.clear();
    return replies;
}

}  // namespace platform::lobby::redis_wire
