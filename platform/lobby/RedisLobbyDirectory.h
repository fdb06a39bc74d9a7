#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/rooms/LobbyDirectory.h"

struct redisContext;

namespace platform::lobby {

using rooms::LobbyDirectory;

struct RedisLobbySettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 6379;
    std::string publicAddress;  // "host:port" where clients reach this room server
    // Seconds an entry, a claimed name and a server's record outlive their last refresh: a server
    // that dies leaves every lobby within this time.
    double ttl = 6;
    double poll = 0.01;  // seconds between reads of the other servers' changes
    double retry = 0.5;  // seconds between tries to reach Redis while it is away
    double ioTimeout = 1;
    std::string prefix = "truco:lobby:";
};

// "redis://HOST:PORT" into the host and port of `settings`; false, with the reason, otherwise.
bool ParseLobbyUrl(std::string_view url, RedisLobbySettings& settings, std::string* error);

// The lobby over several room servers, kept on a Redis server they share. This server's entries go
// out with an expiry its own thread refreshes; the others' are read back and merged into a local
// directory, which the room threads read without waiting on the network. Room names are claimed
// with a script (set if absent, with an expiry), so one name has one host. While Redis is away
// each server lists and creates its own rooms only, and everything is written again when it is back.
class RedisLobbyDirectory : public LobbyDirectory {
  public:
    explicit RedisLobbyDirectory(RedisLobbySettings settings);
    ~RedisLobbyDirectory() override;
    RedisLobbyDirectory(const RedisLobbyDirectory&) = delete;
    RedisLobbyDirectory& operator=(const RedisLobbyDirectory&) = delete;

    void Publish(const Key& key, const std::vector<rooms::RoomInfo>& entries) override;
    void AddOnline(const Key& key, std::int32_t delta) override;
    std::int32_t Online(const Key& key) const override { return merged_.Online(key); }
    std::uint64_t Version(const Key& key) const override { return merged_.Version(key); }
    Page Listed(const Key& key, const std::string& after, std::size_t budget) const override {
        return merged_.Listed(key, after, budget);
    }
    std::optional<Page> Changes(const Key& key, std::uint64_t since, std::size_t budget) const override {
        return merged_.Changes(key, since, budget);
    }

    bool Shared() const override { return true; }
    Claim ClaimName(const Key& key, const std::string& room, std::uint64_t ticket) override;
    std::optional<Claim> Claimed(std::uint64_t ticket) override;
    void Release(const Key& key, const std::string& room) override;
    std::optional<std::string> HostOf(const Key& key, const std::string& room) const override;

    // Whether the last exchange with Redis went through.
    bool connected() const;
    const std::string& serverId() const { return id_; }

  private:
    struct Remote {
        std::string address;
        std::string epoch;  // changes with each whole write of its records
        long long writes = 0;
        std::map<std::string, std::string> entries;  // field -> encoded entry ("" for a hidden room)
        std::map<Key, std::int32_t> online;
    };
    struct ClaimAsk {
        std::uint64_t ticket = 0;  // 0: a release
        std::string field;
    };

    void Run();
    bool Connect();
    void Disconnected(const char* why);
    bool WriteAll();
    bool Exchange();
    bool Poll();
    bool Refresh();
    void MergeRemote(const std::string& id, Remote next);
    void DropRemote(const std::string& id);
    std::string Name(std::string_view kind, std::string_view id) const;

    RedisLobbySettings settings_;
    std::string id_;
    rooms::LocalLobbyDirectory merged_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool connected_ = false;
    // This server's rooms: field -> encoded entry, "" for one that is claimed and not listed.
    std::map<std::string, std::string> own_;
    std::set<std::string> claimed_;
    std::map<std::string, std::optional<std::string>> ownDirty_;  // nullopt: gone
    std::map<Key, std::int32_t> ownOnline_;
    bool onlineDirty_ = false;
    std::deque<ClaimAsk> asks_;
    std::map<std::uint64_t, Claim> answers_;
    std::map<std::string, std::string> hosts_;  // field -> address, of the other servers' rooms

    // The Redis thread's own.
    redisContext* ctx_ = nullptr;
    bool warned_ = false;
    std::map<std::string, Remote> remotes_;
    double lastRefresh_ = 0;
    std::uint64_t writes_ = 0;  // changes written; each entry's change is marked with its number
    std::uint64_t epoch_ = 0;
    std::uint64_t floor_ = 0;  // marks up to this go at the next refresh
    std::thread thread_;
};

}  // namespace platform::lobby
