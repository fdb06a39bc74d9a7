#include "platform/lobby/RedisLobbyDirectory.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cmath>
#include <random>

#include "platform/engine/Log.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerAddress.h"

namespace platform::lobby {

using engine::Log;
using rooms::PeerText;
using rooms::RoomInfo;

namespace {

using Clock = std::chrono::steady_clock;

// Takes a name when nobody holds it, keeps it when this server does; answers the holder and, when
// that is another server, its public address.
constexpr const char* kClaimScript = R"(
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
constexpr const char* kReleaseScript = R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)";

// The fields of a server's rooms written after ARGV[1], with their entries (false: gone); 'resync'
// when changes that old are no longer kept, or too many came to read them one by one.
constexpr const char* kChangesScript = R"(
local floor = tonumber(redis.call('HGET', KEYS[3], 'floor') or '0')
if floor > tonumber(ARGV[1]) then return 'resync' end
local f = redis.call('ZRANGEBYSCORE', KEYS[1], '(' .. ARGV[1], '+inf', 'LIMIT', 0, 2001)
if #f > 2000 then return 'resync' end
if #f == 0 then return {{}, {}} end
return {f, redis.call('HMGET', KEYS[2], unpack(f))}
)";

constexpr char kSep = '\x1f';

std::string FieldOf(const LobbyDirectory::Key& key, std::string_view room) {
    std::string f;
    f.reserve(key.first.size() + key.second.size() + room.size() + 2);
    f.append(key.first).push_back(kSep);
    f.append(key.second).push_back(kSep);
    f.append(room);
    return f;
}

// Application, version and room name of a field; nothing when it is not one.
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

timeval Timeval(double seconds) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>((seconds - std::floor(seconds)) * 1e6);
    return tv;
}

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
    std::optional<std::vector<Reply>> Run(redisContext* ctx) {
        for (auto& c : commands_) {
            std::vector<const char*> argv;
            std::vector<std::size_t> lens;
            for (auto& a : c) {
                argv.push_back(a.data());
                lens.push_back(a.size());
            }
            if (redisAppendCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()) !=
                REDIS_OK)
                return std::nullopt;
        }
        std::vector<Reply> replies;
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            void* r = nullptr;
            if (redisGetReply(ctx, &r) != REDIS_OK || !r) return std::nullopt;
            replies.emplace_back(static_cast<redisReply*>(r));
        }
        commands_.clear();
        return replies;
    }

  private:
    std::vector<std::vector<std::string>> commands_;
};

std::string Str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                 : std::string();
}

}  // namespace

bool ParseLobbyUrl(std::string_view url, RedisLobbySettings& settings, std::string* error) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) {
        if (error) *error = "expected redis://HOST:PORT";
        return false;
    }
    auto address = rooms::ParseServerAddress(url.substr(scheme.size()), error);
    if (!address) return false;
    settings.host = address->host;
    settings.port = address->port;
    return true;
}

RedisLobbyDirectory::RedisLobbyDirectory(RedisLobbySettings settings)
    : settings_(std::move(settings)), id_(NewServerId()) {
    thread_ = std::thread([this] { Run(); });
}

RedisLobbyDirectory::~RedisLobbyDirectory() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (!ctx_) return;
    // Leaves at once instead of when the records expire.
    Pipeline p;
    p.Add({"DEL", Name("rooms:", id_), Name("online:", id_), Name("server:", id_)});
    p.Add({"SREM", Name("servers", ""), id_});
    for (auto& field : claimed_) p.Add({"EVAL", kReleaseScript, "1", Name("claim:", field), id_});
    p.Run(ctx_);
    redisFree(ctx_);
}

std::string RedisLobbyDirectory::Name(std::string_view kind, std::string_view id) const {
    std::string n = settings_.prefix;
    n.append(kind).append(id);
    return n;
}

bool RedisLobbyDirectory::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

void RedisLobbyDirectory::Publish(const Key& key, const std::vector<RoomInfo>& entries) {
    std::vector<RoomInfo> listed;
    {
        std::lock_guard lock(mutex_);
        for (auto& info : entries) {
            auto field = FieldOf(key, info.name);
            if (info.removedFromList) {
                // Still hosted while claimed (a hidden room): others must find it for a join.
                if (claimed_.count(field)) {
                    own_[field].clear();
                    ownDirty_[field] = std::string();
                } else {
                    own_.erase(field);
                    ownDirty_[field] = std::nullopt;
                }
            } else {
                auto encoded = Encode(info);
                own_[field] = encoded;
                ownDirty_[field] = std::move(encoded);
            }
            hosts_.erase(field);
        }
    }
    merged_.Publish(key, entries);
    wake_.notify_all();
}

void RedisLobbyDirectory::AddOnline(const Key& key, std::int32_t delta) {
    {
        std::lock_guard lock(mutex_);
        ownOnline_[key] += delta;
        onlineDirty_ = true;
    }
    merged_.AddOnline(key, delta);
    wake_.notify_all();
}

LobbyDirectory::Claim RedisLobbyDirectory::ClaimName(const Key& key, const std::string& room,
                                                     std::uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        asks_.push_back({ticket, FieldOf(key, room)});
    }
    wake_.notify_all();
    return {Claim::State::Pending, {}};
}

std::optional<LobbyDirectory::Claim> RedisLobbyDirectory::Claimed(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    auto it = answers_.find(ticket);
    if (it == answers_.end()) return std::nullopt;
    auto claim = std::move(it->second);
    answers_.erase(it);
    return claim;
}

void RedisLobbyDirectory::Release(const Key& key, const std::string& room) {
    auto field = FieldOf(key, room);
    {
        std::lock_guard lock(mutex_);
        if (!claimed_.erase(field)) return;
        own_.erase(field);
        ownDirty_[field] = std::nullopt;
        asks_.push_back({0, field});
    }
    wake_.notify_all();
}

std::optional<std::string> RedisLobbyDirectory::HostOf(const Key& key, const std::string& room) const {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(FieldOf(key, room));
    if (it == hosts_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

// ---- the Redis thread ----

void RedisLobbyDirectory::Run() {
    auto poll = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.poll));
    auto retry = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.retry));
    auto nextTry = Clock::now();
    for (;;) {
        std::unique_lock lock(mutex_);
        if (ctx_) {
            wake_.wait_for(lock, poll,
                           [&] { return stop_ || !asks_.empty() || !ownDirty_.empty() || onlineDirty_; });
        } else {
            wake_.wait_until(lock, nextTry, [&] {
                return stop_ || std::any_of(asks_.begin(), asks_.end(), [](auto& a) { return a.ticket; });
            });
        }
        if (stop_) return;
        if (!ctx_) {
            // Redis is away: this server's own names are granted here, and claimed again when it is back.
            for (auto it = asks_.begin(); it != asks_.end();) {
                if (!it->ticket) {
                    ++it;
                    continue;
                }
                answers_[it->ticket] = Claim{};
                claimed_.insert(it->field);
                own_.try_emplace(it->field);
                it = asks_.erase(it);
            }
            if (Clock::now() < nextTry) continue;
            lock.unlock();
            if (!Connect()) nextTry = Clock::now() + retry;
            continue;
        }
        lock.unlock();
        if (!Exchange() || !Refresh() || !Poll()) {
            Disconnected("the link failed");
            nextTry = Clock::now() + retry;
        }
    }
}

bool RedisLobbyDirectory::Connect() {
    auto* ctx = redisConnectWithTimeout(settings_.host.c_str(), settings_.port, Timeval(settings_.ioTimeout));
    if (!ctx || ctx->err) {
        if (!warned_)
            Log::Warning(
                "Lobby directory: cannot reach Redis at {}:{} ({}); this room server lists and "
                "serves its own rooms only until it can",
                settings_.host, settings_.port, ctx ? ctx->errstr : "no memory");
        warned_ = true;
        if (ctx) redisFree(ctx);
        return false;
    }
    redisSetTimeout(ctx, Timeval(settings_.ioTimeout));
    ctx_ = ctx;
    if (!WriteAll()) {
        Disconnected("writing this server's rooms failed");
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        connected_ = true;
    }
    Log::Info("Lobby directory: {} Redis at {}:{} as room server {} ({})", warned_ ? "back on" : "on",
              settings_.host, settings_.port, id_, settings_.publicAddress);
    warned_ = false;
    return true;
}

void RedisLobbyDirectory::Disconnected(const char* why) {
    if (ctx_) redisFree(ctx_);
    ctx_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        connected_ = false;
    }
    if (!warned_)
        Log::Warning(
            "Lobby directory: lost Redis at {}:{} ({}); this room server lists and serves its own "
            "rooms only until it is back",
            settings_.host, settings_.port, why);
    warned_ = true;
    std::vector<std::string> ids;
    for (auto& [id, r] : remotes_) ids.push_back(id);
    for (auto& id : ids) DropRemote(id);
}

bool RedisLobbyDirectory::WriteAll() {
    std::map<std::string, std::string> own;
    std::set<std::string> claimed;
    std::map<Key, std::int32_t> online;
    {
        std::lock_guard lock(mutex_);
        own = own_;
        claimed = claimed_;
        online = ownOnline_;
        ownDirty_.clear();
        onlineDirty_ = false;
    }
    auto ttl = std::to_string(static_cast<long long>(settings_.ttl * 1000));
    auto rooms = Name("rooms:", id_), onlineKey = Name("online:", id_), server = Name("server:", id_);
    auto changes = Name("changes:", id_);
    // A new epoch: readers take everything again.
    ++epoch_;
    auto stamp = std::to_string(++writes_);
    floor_ = 0;
    Pipeline p;
    p.Add({"DEL", rooms, onlineKey, changes});
    std::vector<std::string> hset{"HSET", rooms}, zadd{"ZADD", changes};
    for (auto& [field, value] : own) {
        hset.push_back(field);
        hset.push_back(value);
        zadd.push_back(stamp);
        zadd.push_back(field);
        if (hset.size() >= 1002) {
            p.Add(std::move(hset));
            p.Add(std::move(zadd));
            hset = {"HSET", rooms};
            zadd = {"ZADD", changes};
        }
    }
    if (hset.size() > 2) p.Add(std::move(hset));
    if (zadd.size() > 2) p.Add(std::move(zadd));
    std::vector<std::string> oset{"HSET", onlineKey};
    for (auto& [key, n] : online) {
        oset.push_back(OnlineField(key));
        oset.push_back(std::to_string(n));
    }
    if (oset.size() > 2) p.Add(std::move(oset));
    p.Add({"HSET", server, "address", settings_.publicAddress, "epoch", fmt::format("{}.{}", id_, epoch_),
           "writes", stamp, "floor", "0"});
    p.Add({"SADD", Name("servers", ""), id_});
    for (auto& k : {server, rooms, onlineKey, changes}) p.Add({"PEXPIRE", k, ttl});
    std::vector<std::string> fields(claimed.begin(), claimed.end());
    for (auto& field : fields)
        p.Add({"EVAL", kClaimScript, "1", Name("claim:", field), id_, ttl, Name("server:", "")});
    auto replies = p.Run(ctx_);
    if (!replies) return false;
    auto first = replies->size() - fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* r = (*replies)[first + i].get();
        if (r->type == REDIS_REPLY_ARRAY && r->elements == 2 && Str(r->element[0]) != id_)
            Log::Warning("Lobby directory: room '{}' is also hosted by another room server",
                         PeerText(fields[i]));
    }
    lastRefresh_ = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    return true;
}

bool RedisLobbyDirectory::Exchange() {
    std::deque<ClaimAsk> asks;
    std::map<std::string, std::optional<std::string>> dirty;
    std::optional<std::map<Key, std::int32_t>> online;
    {
        std::lock_guard lock(mutex_);
        asks.swap(asks_);
        dirty.swap(ownDirty_);
        if (onlineDirty_) online = ownOnline_;
        onlineDirty_ = false;
    }
    if (asks.empty() && dirty.empty() && !online) return true;
    auto ttl = std::to_string(static_cast<long long>(settings_.ttl * 1000));
    auto rooms = Name("rooms:", id_), onlineKey = Name("online:", id_), server = Name("server:", id_);
    Pipeline p;
    for (auto& a : asks) {
        if (a.ticket)
            p.Add({"EVAL", kClaimScript, "1", Name("claim:", a.field), id_, ttl, Name("server:", "")});
        else
            p.Add({"EVAL", kReleaseScript, "1", Name("claim:", a.field), id_});
    }
    // The entries first, then their change marks, then the count readers look at: a reader that
    // sees a count sees every change up to it.
    auto changes = Name("changes:", id_);
    auto stamp = std::to_string(dirty.empty() && !online ? writes_ : ++writes_);
    std::vector<std::string> hset{"HSET", rooms}, hdel{"HDEL", rooms}, zadd{"ZADD", changes};
    for (auto& [field, value] : dirty) {
        if (value) {
            hset.push_back(field);
            hset.push_back(*value);
        } else {
            hdel.push_back(field);
        }
        zadd.push_back(stamp);
        zadd.push_back(field);
    }
    if (hset.size() > 2) p.Add(std::move(hset));
    if (hdel.size() > 2) p.Add(std::move(hdel));
    if (zadd.size() > 2) p.Add(std::move(zadd));
    if (online) {
        std::vector<std::string> oset{"HSET", onlineKey};
        for (auto& [key, n] : *online) {
            oset.push_back(OnlineField(key));
            oset.push_back(std::to_string(n));
        }
        if (oset.size() > 2) p.Add(std::move(oset));
    }
    if (!dirty.empty() || online) {
        p.Add({"HSET", server, "writes", stamp});
        for (auto& k : {server, rooms, onlineKey, changes}) p.Add({"PEXPIRE", k, ttl});
    }
    auto replies = p.Run(ctx_);
    if (!replies) {
        // Asked again on the next link, or granted here while Redis is away.
        std::lock_guard lock(mutex_);
        asks_.insert(asks_.begin(), asks.begin(), asks.end());
        return false;
    }
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < asks.size(); ++i) {
        auto& a = asks[i];
        if (!a.ticket) continue;
        auto* r = (*replies)[i].get();
        Claim claim;
        if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) {
            Log::Warning("Lobby directory: Redis refused a room name's claim: {}", PeerText(Str(r)));
            claim.state = Claim::State::Elsewhere;  // no address: the name is refused as taken
        } else if (Str(r->element[0]) != id_) {
            claim.state = Claim::State::Elsewhere;
            auto address = Str(r->element[1]);
            if (rooms::ParseServerAddress(address)) claim.address = std::move(address);
        } else {
            claimed_.insert(a.field);
            // Listed once its room publishes; hosted (for joins through other servers) at once.
            auto [it, added] = own_.try_emplace(a.field);
            if (added) ownDirty_[a.field] = std::string();
        }
        answers_[a.ticket] = std::move(claim);
    }
    return true;
}

bool RedisLobbyDirectory::Refresh() {
    auto now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (now - lastRefresh_ < settings_.ttl / 3) return true;
    lastRefresh_ = now;
    std::vector<std::string> fields;
    {
        std::lock_guard lock(mutex_);
        fields.assign(claimed_.begin(), claimed_.end());
    }
    auto ttl = std::to_string(static_cast<long long>(settings_.ttl * 1000));
    auto server = Name("server:", id_);
    Pipeline p;
    p.Add({"PEXPIRE", server, ttl});
    p.Add({"PEXPIRE", Name("rooms:", id_), ttl});
    p.Add({"PEXPIRE", Name("online:", id_), ttl});
    p.Add({"SADD", Name("servers", ""), id_});
    p.Add({"PEXPIRE", Name("changes:", id_), ttl});
    // Change marks older than the last refresh go; a reader that far behind takes everything again.
    p.Add({"HSET", server, "floor", std::to_string(floor_)});
    p.Add({"ZREMRANGEBYSCORE", Name("changes:", id_), "-inf", std::to_string(floor_)});
    floor_ = writes_;
    constexpr std::size_t kFirstClaim = 7;
    for (auto& field : fields)
        p.Add({"EVAL", kClaimScript, "1", Name("claim:", field), id_, ttl, Name("server:", "")});
    auto replies = p.Run(ctx_);
    if (!replies) return false;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* r = (*replies)[kFirstClaim + i].get();
        if (r->type == REDIS_REPLY_ARRAY && r->elements == 2 && Str(r->element[0]) != id_)
            Log::Warning("Lobby directory: room '{}' is also hosted by another room server",
                         PeerText(fields[i]));
    }
    // Our record expired (a long stall, or Redis lost its data): write everything again.
    auto* alive = (*replies)[0].get();
    if (alive->type == REDIS_REPLY_INTEGER && alive->integer == 0) return WriteAll();
    return true;
}

bool RedisLobbyDirectory::Poll() {
    Pipeline p;
    p.Add({"SMEMBERS", Name("servers", "")});
    auto members = p.Run(ctx_);
    if (!members) return false;
    auto* set = (*members)[0].get();
    std::vector<std::string> ids;
    if (set->type == REDIS_REPLY_ARRAY)
        for (std::size_t i = 0; i < set->elements; ++i)
            if (auto id = Str(set->element[i]); !id.empty() && id != id_) ids.push_back(std::move(id));
    for (auto& id : ids) p.Add({"HMGET", Name("server:", id), "address", "epoch", "writes"});
    auto heads = p.Run(ctx_);
    if (!heads) return false;
    struct Fetch {
        std::string id;
        Remote next;
        bool full;
    };
    std::vector<Fetch> fetches;
    std::set<std::string> alive;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* r = (*heads)[i].get();
        bool whole = r->type == REDIS_REPLY_ARRAY && r->elements == 3;
        auto address = whole ? Str(r->element[0]) : "";
        auto epoch = whole ? Str(r->element[1]) : "";
        long long writes = 0;
        try {
            writes = whole ? std::stoll(Str(r->element[2])) : 0;
        } catch (const std::exception&) {
            epoch.clear();
        }
        if (epoch.empty()) {
            // Its record expired (or is not one): that server is gone.
            p.Add({"SREM", Name("servers", ""), ids[i]});
            continue;
        }
        alive.insert(ids[i]);
        auto it = remotes_.find(ids[i]);
        bool known = it != remotes_.end() && it->second.epoch == epoch;
        if (known && it->second.writes == writes) continue;
        Fetch f{ids[i], known ? it->second : Remote{}, !known};
        f.next.address = rooms::ParseServerAddress(address) ? address : "";
        f.next.epoch = epoch;
        f.next.writes = writes;
        if (f.full)
            p.Add({"HGETALL", Name("rooms:", ids[i])});
        else
            p.Add({"EVAL", kChangesScript, "3", Name("changes:", ids[i]), Name("rooms:", ids[i]),
                   Name("server:", ids[i]), std::to_string(it->second.writes)});
        p.Add({"HGETALL", Name("online:", ids[i])});
        fetches.push_back(std::move(f));
    }
    std::vector<std::string> gone;
    for (auto& [id, r] : remotes_)
        if (!alive.count(id)) gone.push_back(id);
    for (auto& id : gone) DropRemote(id);
    if (p.empty()) return true;
    auto bodies = p.Run(ctx_);
    if (!bodies) return false;
    std::size_t at = bodies->size() - 2 * fetches.size();
    for (auto& f : fetches) {
        auto* rooms = (*bodies)[at++].get();
        auto* online = (*bodies)[at++].get();
        auto& next = f.next;
        if (f.full) {
            next.entries.clear();
            if (rooms->type == REDIS_REPLY_ARRAY)
                for (std::size_t i = 0; i + 1 < rooms->elements; i += 2)
                    next.entries.emplace(Str(rooms->element[i]), Str(rooms->element[i + 1]));
        } else if (rooms->type == REDIS_REPLY_ARRAY && rooms->elements == 2 &&
                   rooms->element[0]->type == REDIS_REPLY_ARRAY) {
            auto* fields = rooms->element[0];
            auto* values = rooms->element[1];
            for (std::size_t i = 0; i < fields->elements; ++i) {
                auto field = Str(fields->element[i]);
                auto* value =
                    values->type == REDIS_REPLY_ARRAY && i < values->elements ? values->element[i] : nullptr;
                if (value && value->type == REDIS_REPLY_STRING)
                    next.entries[field] = Str(value);
                else
                    next.entries.erase(field);
            }
        } else {
            // Behind past what it keeps: everything again at the next poll.
            next = remotes_[f.id];
            next.epoch.clear();
        }
        next.online.clear();
        if (online->type == REDIS_REPLY_ARRAY)
            for (std::size_t i = 0; i + 1 < online->elements; i += 2) {
                auto key = SplitOnlineField(Str(online->element[i]));
                if (!key) continue;
                try {
                    next.online[*key] = std::stoi(Str(online->element[i + 1]));
                } catch (const std::exception&) {
                }
            }
        MergeRemote(f.id, std::move(next));
    }
    return true;
}

void RedisLobbyDirectory::MergeRemote(const std::string& id, Remote next) {
    auto& old = remotes_[id];
    std::map<Key, std::vector<RoomInfo>> changes;
    std::set<std::string> own;
    {
        std::lock_guard lock(mutex_);
        for (auto& [field, value] : old.entries) {
            if (next.entries.count(field)) continue;
            hosts_.erase(field);
            if (value.empty() || own_.count(field)) continue;
            auto split = SplitField(field);
            if (!split) continue;
            RoomInfo gone;
            gone.name = split->second;
            gone.removedFromList = true;
            changes[split->first].push_back(std::move(gone));
        }
        for (auto it = next.entries.begin(); it != next.entries.end();) {
            auto& [field, value] = *it;
            auto split = SplitField(field);
            // A name this server hosts too (claimed while Redis was away) stays this server's here.
            if (!split || own_.count(field)) {
                it = next.entries.erase(it);
                continue;
            }
            hosts_[field] = next.address;
            auto before = old.entries.find(field);
            if (before != old.entries.end() && before->second == value) {
                ++it;
                continue;
            }
            if (value.empty()) {
                if (before != old.entries.end() && !before->second.empty()) {
                    RoomInfo hidden;
                    hidden.name = split->second;
                    hidden.removedFromList = true;
                    changes[split->first].push_back(std::move(hidden));
                }
                ++it;
                continue;
            }
            auto info = Decode(value);
            if (!info || info->name != split->second || info->removedFromList) {
                Log::Warning("Lobby directory: dropped a malformed entry of room server {}", PeerText(id));
                it = next.entries.erase(it);
                continue;
            }
            changes[split->first].push_back(std::move(*info));
            ++it;
        }
    }
    for (auto& [key, entries] : changes) merged_.Publish(key, entries);
    std::set<Key> keys;
    for (auto& [key, n] : old.online) keys.insert(key);
    for (auto& [key, n] : next.online) keys.insert(key);
    for (auto& key : keys) {
        auto before = old.online.count(key) ? old.online.at(key) : 0;
        auto after = next.online.count(key) ? next.online.at(key) : 0;
        if (after != before) merged_.AddOnline(key, after - before);
    }
    old = std::move(next);
}

void RedisLobbyDirectory::DropRemote(const std::string& id) {
    MergeRemote(id, Remote{});
    remotes_.erase(id);
}

}  // namespace platform::lobby
