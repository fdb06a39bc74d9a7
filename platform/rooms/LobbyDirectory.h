#pragma once
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rooms/RoomOptions.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

// The lobby's list of rooms, shared by every server core of one process: each core publishes the
// entries of its own rooms and reads everyone's, so a lobby member sees the rooms of every thread.
// Entries are kept encoded, ordered by name for full lists and by change for deltas. Thread-safe.
// LocalLobbyDirectory keeps it in this process; RedisLobbyDirectory shares it between room servers.
class LobbyDirectory {
  public:
    using Key = std::pair<std::string, std::string>;  // application id and version

    // Some encoded entries (RoomInfo as on the wire), at most about `budget` bytes (always at least
    // one when there is one).
    struct Page {
        Bytes items;
        std::uint32_t count = 0;
        bool more = false;          // entries are left past this page
        std::string last;           // name of the last entry of a full-list page
        std::uint64_t version = 0;  // change number of the last entry of a delta page
    };

    // Where a room name may be created: here, or on the server at `address` that holds it.
    struct Claim {
        enum class State { Granted, Pending, Elsewhere } state = State::Granted;
        std::string address;
    };

    virtual ~LobbyDirectory() = default;

    // Upserts each entry, or marks it removed when `removedFromList` is set.
    virtual void Publish(const Key& key, const std::vector<RoomInfo>& entries) = 0;
    virtual void AddOnline(const Key& key, std::int32_t delta) = 0;
    // Rooms of every core and application of this process, for the server's room limit.
    void AddRooms(std::int64_t delta) { rooms_ += delta; }
    std::size_t Rooms() const { return static_cast<std::size_t>(std::max<std::int64_t>(0, rooms_.load())); }
    virtual std::int32_t Online(const Key& key) const = 0;
    // Number of the latest change; a reader that has seen it has seen everything.
    virtual std::uint64_t Version(const Key& key) const = 0;
    // Listed rooms whose name comes after `after` (from the first when empty).
    virtual Page Listed(const Key& key, const std::string& after, std::size_t budget) const = 0;
    // Changes made after `since`, oldest first, removals included. Nothing when removals that old
    // have been forgotten: the reader starts over with a full list.
    virtual std::optional<Page> Changes(const Key& key, std::uint64_t since, std::size_t budget) const = 0;

    // Rooms spread over several servers. A directory of one process has no names to claim: every
    // name is granted and every room is here.
    virtual bool Shared() const { return false; }
    // Asks for a name before its room is created. Pending: Claimed(ticket) answers later.
    virtual Claim ClaimName(const Key&, const std::string& /*room*/, std::uint64_t /*ticket*/) { return {}; }
    virtual std::optional<Claim> Claimed(std::uint64_t /*ticket*/) { return std::nullopt; }
    // The room of a claimed name has ended (or was never created).
    virtual void Release(const Key&, const std::string& /*room*/) {}
    // The public address of the server hosting a room that is not on this one.
    virtual std::optional<std::string> HostOf(const Key&, const std::string& /*room*/) const {
        return std::nullopt;
    }

  private:
    std::atomic<std::int64_t> rooms_{0};
};

class LocalLobbyDirectory : public LobbyDirectory {
  public:
    void Publish(const Key& key, const std::vector<RoomInfo>& entries) override;
    void AddOnline(const Key& key, std::int32_t delta) override;
    std::int32_t Online(const Key& key) const override;
    std::uint64_t Version(const Key& key) const override;
    Page Listed(const Key& key, const std::string& after, std::size_t budget) const override;
    std::optional<Page> Changes(const Key& key, std::uint64_t since, std::size_t budget) const override;

    // Removal marks are kept for readers that are behind, up to this many per application.
    void setMaxRemovals(std::size_t n) { maxRemovals_ = n; }

  private:
    struct Entry {
        Bytes encoded;
        std::uint64_t version = 0;
        bool removed = false;
    };
    struct Partition {
        std::map<std::string, Entry, std::less<>> entries;
        std::map<std::uint64_t, std::string> byVersion;
        std::uint64_t version = 0;
        std::uint64_t forgotten = 0;  // removals up to this change are gone
        std::size_t removals = 0;
        std::int32_t online = 0;
    };
    void Prune(Partition& p);

    mutable std::mutex mutex_;
    std::map<Key, Partition> partitions_;
    std::size_t maxRemovals_ = 4096;
};

}  // namespace platform::rooms
