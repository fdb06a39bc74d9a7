/*
 * Keeps one lobby for several room servers by mirroring this server's rooms and player counts into
 * Redis. Callers change own_, ownOnline_ and asks_ under mutex_, then wake the thread in Run,
 * which alone talks to Redis while it lives. There, Exchange sends claims, releases and changes,
 * Refresh extends expiries and Poll follows, each pass ending in Disconnected if one of them
 * fails. WriteAll sends the full state after each connect, so changes lost with a broken link need
 * no replay. mutex_ is released before network calls, so callers don't wait on Redis.
 */
#include "platform/lobby/RedisLobbyDirectory.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cmath>
#include <random>

#include "platform/engine/Log.h"
#include "platform/lobby/RedisWire.h"
#include "platform/rooms/PeerText.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerAddress.h"

namespace platform::lobby {

using engine::Log;
using rooms::PeerText;
using rooms::RoomInfo;

using namespace redis_wire;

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
    // Started in the body, once the members are built, because Run uses them at once.
    thread_ = std::thread([this] { Run(); });
}

RedisLobbyDirectory::~RedisLobbyDirectory() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    // After the join no other thread touches ctx_ or claimed_, so they are used here without the
    // lock. Without a link there is nothing to send to, and what Redis still holds is left to
    // expire.
    if (!ctx_) return;
    // Leaves at once instead of when the records expire.
    Pipeline p;
    p.Add({"DEL", Name("rooms:", id_), Name("online:", id_), Name("server:", id_)});
    p.Add({"SREM", Name("servers", ""), id_});
    for (auto& field : claimed_) p.Add({"EVAL", kReleaseScript, "1", Name("claim:", field), id_});
    p.Run(ctx_);
    redisFree(ctx_);
}

// Builds a key as prefix, kind and id: "truco:lobby:" with "rooms:" and "x" gives
// "truco:lobby:rooms:x". An empty id gives the shared set of servers, or the bare "server:" prefix
// handed to the claim script.
std::string RedisLobbyDirectory::Name(std::string_view kind, std::string_view id) const {
    std::string n = settings_.prefix;
    n.append(kind).append(id);
    return n;
}

bool RedisLobbyDirectory::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

// Takes changed entries, not the whole list: rooms not named keep their state. Each change goes to
// own_, the full picture WriteAll sends, and to ownDirty_, the delta Exchange sends. Later changes
// to a field overwrite earlier ones in ownDirty_, so only the latest is written.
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
            // A room published here is this server's own, so HostOf must not send a join
            // elsewhere.
            hosts_.erase(field);
        }
    }
    // The local directory is updated in the caller's thread, so Listed shows the change at once,
    // with or without Redis.
    merged_.Publish(key, entries);
    wake_.notify_all();
}

void RedisLobbyDirectory::AddOnline(const Key& key, std::int32_t delta) {
    {
        std::lock_guard lock(mutex_);
        // Kept as a running total and sent as such, not as a delta: +4 then -1 is written as 3,
        // and writing it twice does no harm.
        ownOnline_[key] += delta;
        onlineDirty_ = true;
    }
    merged_.AddOnline(key, delta);
    wake_.notify_all();
}

// Only queues the question, so the answer is still pending on return. The caller fetches it later
// with Claimed under the same ticket, which must not be 0 because 0 marks a release in asks_.
LobbyDirectory::Claim RedisLobbyDirectory::ClaimName(const Key& key, const std::string& room,
                                                     std::uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        asks_.push_back({ticket, FieldOf(key, room)});
    }
    wake_.notify_all();
    return {Claim::State::Pending, {}};
}

// Hands out each answer once and forgets it. nullopt means that the thread has not answered yet,
// or that the answer was already taken.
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
        // A name this server does not hold is ignored, so a second Release queues nothing.
        if (!claimed_.erase(field)) return;
        own_.erase(field);
        ownDirty_[field] = std::nullopt;
        // Queued under the same lock as the removal above, so one Exchange sends both, the release
        // ahead of the removed entry.
        asks_.push_back({0, field});
    }
    wake_.notify_all();
}

std::optional<std::string> RedisLobbyDirectory::HostOf(const Key& key, const std::string& room) const {
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(FieldOf(key, room));
    // An empty address gives a client nowhere to go, so it counts as no host.
    if (it == hosts_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

// ---- the Redis thread ----

void RedisLobbyDirectory::Run() {
    auto poll = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.poll));
    auto retry = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.retry));
    // Due at once, so the first connection attempt does not wait for the retry interval.
    auto nextTry = Clock::now();
    for (;;) {
        std::unique_lock lock(mutex_);
        if (ctx_) {
            // Ends early for local work. Otherwise the poll interval runs out and the three steps
            // below still run.
            wake_.wait_for(lock, poll,
                           [&] { return stop_ || !asks_.empty() || !ownDirty_.empty() || onlineDirty_; });
        } else {
            // While away, only a claim or the stop ends the wait early. Releases stay queued for
            // the next link and must not wake it, or the loop would spin on them.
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
                // Not marked dirty: the WriteAll of the next connect sends everything in own_ and
                // claimed_.
                own_.try_emplace(it->field);
                it = asks_.erase(it);
            }
            // A claim may have ended the wait early; that must not bring the next attempt forward.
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

// Opens the link and counts as connected only after WriteAll has succeeded. warned_ limits the
// warnings to one per outage, however many attempts fail, and later selects "back on" for the log.
bool RedisLobbyDirectory::Connect() {
    auto* ctx = redisConnectWithTimeout(settings_.host.c_str(), settings_.port, Timeval(settings_.ioTimeout));
    if (!ctx || ctx->err) {
        if (!warned_)
            Log::Warning(
                "Lobby directory: cannot reach Redis at {}:{} ({}); this room server lists and "
                "serves its own rooms only until it can",
                settings_.host, settings_.port, ctx ? ctx->errstr : "no memory");
        warned_ = true;
        // hiredis returns a context even for most failed connects, with the error in it, and it
        // must be freed.
        if (ctx) redisFree(ctx);
        return false;
    }
    redisSetTimeout(ctx, Timeval(settings_.ioTimeout));
    // Set before WriteAll, which sends through ctx_. If that fails, Disconnected frees it.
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
    // The ids are collected first, so the walk over remotes_ has ended before DropRemote is
    // called.
    std::vector<std::string> ids;
    for (auto& [id, r] : remotes_) ids.push_back(id);
    for (auto& id : ids) DropRemote(id);
}

// Replaces all of this server's records and claims its names again. The dirty marks are cleared
// under the same lock that copies the full state, so a change made meanwhile is either in the copy
// or marked for the next Exchange.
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
    // writes_ runs on across epochs. Every entry gets the same new mark here.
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
        // Splits long lists: two leading words and 500 pairs make 1002 arguments. zadd grows in
        // step, so one test serves both.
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
    // Written after the entries, so a reader that sees the new epoch finds them in place.
    p.Add({"HSET", server, "address", settings_.publicAddress, "epoch", fmt::format("{}.{}", id_, epoch_),
           "writes", stamp, "floor", "0"});
    p.Add({"SADD", Name("servers", ""), id_});
    // DEL took the old expiries away and the keys made since have none, so each gets one now. A
    // ttl of 6 seconds is sent as "6000" milliseconds.
    for (auto& k : {server, rooms, onlineKey, changes}) p.Add({"PEXPIRE", k, ttl});
    std::vector<std::string> fields(claimed.begin(), claimed.end());
    for (auto& field : fields)
        p.Add({"EVAL", kClaimScript, "1", Name("claim:", field), id_, ttl, Name("server:", "")});
    auto replies = p.Run(ctx_);
    if (!replies) return false;
    // The claims are the last commands. Their position is counted from the end because the number
    // of commands before them varies with the rooms.
    auto first = replies->size() - fields.size();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* r = (*replies)[first + i].get();
        if (r->type == REDIS_REPLY_ARRAY && r->elements == 2 && Str(r->element[0]) != id_)
            Log::Warning("Lobby directory: room '{}' is also hosted by another room server",
                         PeerText(fields[i]));
    }
    // All expiries are fresh, so the next Refresh is due a third of the ttl from now.
    lastRefresh_ = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    return true;
}

// Swaps the queued work out under the lock, sends it as one pipeline and files the answers. Claims
// and releases keep their queue order, so a release followed by a new claim of the same name works
// out in that order.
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
    // Claims alone do not raise the count, so they give readers nothing new to fetch.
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
        // Repeated with each write because removing a hash's last field deletes its key, and the
        // next HSET makes it again without an expiry.
        for (auto& k : {server, rooms, onlineKey, changes}) p.Add({"PEXPIRE", k, ttl});
    }
    auto replies = p.Run(ctx_);
    if (!replies) {
        // Asked again on the next link, or granted here while Redis is away.
        std::lock_guard lock(mutex_);
        // Put in front of newer asks to keep their order. dirty and online are dropped, since the
        // reconnect writes own_ and ownOnline_ whole.
        asks_.insert(asks_.begin(), asks.begin(), asks.end());
        return false;
    }
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < asks.size(); ++i) {
        auto& a = asks[i];
        if (!a.ticket) continue;
        // The asks went first in the pipeline, one command each, so reply i belongs to ask i.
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

// Runs on every pass but acts only after a third of the ttl: with 6 seconds, every 2, which leaves
// room for a late refresh before anything expires.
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
    // Taking effect one refresh later gives readers at least one interval to fetch a mark. If
    // writes_ is 10 now, marks up to 10 go next time and 11 onwards stay.
    floor_ = writes_;
    // Number of commands added above. It must change with them, or the claim replies are read from
    // the wrong places.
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
    // The reply to the first PEXPIRE is the one to trust: the HSET of "floor" after it creates the
    // record again, so a later check would find it present.
    if (alive->type == REDIS_REPLY_INTEGER && alive->integer == 0) return WriteAll();
    return true;
}

}  // namespace platform::lobby
