#pragma once
// What the Redis lobby directory's two halves share: the keys' field names, the entries' encoding, the
// server-side scripts and a pipeline of commands.
#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rooms/LobbyDirectory.h"

namespace platform::lobby::redis_wire {

using rooms::LobbyDirectory;
using rooms::RoomInfo;
using Clock = std::chrono::steady_clock;

// Takes a name when nobody holds it, keeps it when this server does; answers the holder and, when
// that is another server, its public address.
inline constexpr const char* kClaimScript = R"(
local v = redis.call('GET', KEYS[1])
if not v then
  redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
  return {ARGV[1], ''}
end
if v == ARGV[1] then
  redis.call('PEXPIRE', KEYS[1], ARGV[2])
  return {v, ''}
end
return {v, redis.call('HGET', ARGV[3] .. v, 'address') or ''}
)";

// Gives a name back only when this server still holds it.
inline constexpr const char* kReleaseScript = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)";

// The fields of a server's rooms written after ARGV[1], with their entries (false: gone); 'resync'
// when changes that old are no longer kept, or too many came to read them one by one.
inline constexpr const char* kChangesScript = R"(
local floor = tonumber(redis.call('HGET', KEYS[3], 'floor') or '0')
if floor > tonumber(ARGV[1]) then return 'resync' end
local f = redis.call('ZRANGEBYSCORE', KEYS[1], '(' .. ARGV[1], '+inf', 'LIMIT', 0, 2001)
if #f > 2000 then return 'resync' end
if #f == 0 then return {{}, {}} end
return {f, redis.call('HMGET', KEYS[2], unpack(f))}
)";

inline constexpr char kSep = '\x1f';

struct ReplyDeleter {
    void operator()(redisReply* r) const {
        if (r) freeReplyObject(r);
    }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Commands sent together and their replies read back in order: one round trip for many.
class Pipeline {
  public:
    void Add(std::vector<std::string> args) { commands_.push_back(std::move(args)); }
    bool empty() const { return commands_.empty(); }
    // Nothing when the link failed; a reply per command otherwise (an error reply included).
    std::optional<std::vector<Reply>> Run(redisContext* ctx);

  private:
    std::vector<std::vector<std::string>> commands_;
};

std::string FieldOf(const LobbyDirectory::Key& key, std::string_view room);

// Application, version and room name of a field; nothing when it is not one.
std::optional<std::pair<LobbyDirectory::Key, std::string>> SplitField(const std::string& f);

std::string OnlineField(const LobbyDirectory::Key& key);

std::optional<LobbyDirectory::Key> SplitOnlineField(const std::string& f);

std::string Encode(const RoomInfo& info);

std::optional<RoomInfo> Decode(const std::string& encoded);

std::string NewServerId();

timeval Timeval(double seconds);

std::string Str(const redisReply* r);

}  // namespace platform::lobby::redis_wire
