#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/AccessRules.h"
#include "platform/backend/Database.h"
#include "platform/backend/JsonStore.h"
#include "platform/backend/StoreFile.h"

namespace platform::backend {

// The database without a transport: request validation, the access rules of an identity the
// caller names, atomic writes with the guarded-node check, and the listener registry. Hosts (the
// on-device database, the server) decide who asks and how reports travel. Reports reach a
// listener's sink synchronously, inside the call that caused them. Not thread-safe: one thread
// runs every call.
class DatabaseCore {
  public:
    using IdentitySource = std::function<Identity()>;
    using Sink = std::function<void(const DbEvent&)>;
    using ListenerKind = Database::ListenerKind;

    // `durable`: every commit is on disk before Apply returns.
    explicit DatabaseCore(StoreLocation location, bool durable = false);
    // On a store already open, taken as it is (the economy audit's table is not made here).
    explicit DatabaseCore(std::unique_ptr<JsonStore> store);
    ~DatabaseCore();
    DatabaseCore(const DatabaseCore&) = delete;
    DatabaseCore& operator=(const DatabaseCore&) = delete;

    // At most this many leaves in all the nodes one account may write (its player node and its
    // ranking entries; 0: no limit), checked inside each write's transaction; operators are not
    // limited.
    void SetPlayerLeafQuota(std::size_t leaves) { playerLeafQuota_ = leaves; }
    // At most this many bytes in those nodes, as a read of each counts them (each leaf's path
    // within its node and its value's text; 0: no limit). At or below the read bound, it keeps a
    // player's own node readable by that player. A write that makes an account smaller is taken
    // even while it is over, so that it can get back under.
    void SetPlayerByteQuota(std::size_t bytes) { playerByteQuota_ = bytes; }

    // Records every increase of a player's Coins, Beans or TokensDouble (writer, leaf, old and new
    // value, time) in the store's audit table, in the transaction of the write.
    void SetEconomyAudit(std::function<std::int64_t()> nowSeconds) { auditClock_ = std::move(nowSeconds); }

    // Opens the store if needed; false (with the reason and the kind of fault) when it cannot be
    // opened.
    bool Open(std::string* error = nullptr, StoreFault* fault = nullptr);
    const StoreLocation& location() const { return location_; }

    // The writes of an update, a set or a removal; an error text for a request that is not valid.
    static std::optional<std::string> PrepareUpdate(const QuerySpec& base, const UpdateMap& values,
                                                    std::vector<DbWrite>& out);
    static std::optional<std::string> PrepareSet(const QuerySpec& at, const Json& value,
                                                 std::vector<DbWrite>& out);
    static std::optional<std::string> PrepareRemove(const QuerySpec& at, std::vector<DbWrite>& out);

    // One read under `who`'s rules: the snapshot, or nullopt with the error text. With
    // `hereBytes`, a read of more is not finished here but `elsewhere` set, for ReadSnapshot on
    // another connection to the store.
    std::optional<Snapshot> Get(const Identity& who, const QuerySpec& query, std::string* error,
                                std::size_t hereBytes = 0, bool* elsewhere = nullptr);

    // A read done elsewhere: BeginRead checks the query and `who`'s rules and commits the group
    // first when it holds a write the read would see; nullopt when the read may go ahead, else the
    // refusal. ReadSnapshot then reads on any thread, with its own store, refusing a snapshot past
    // `maxBytes` (0: no limit); `hereBytes` and `elsewhere` as for Get.
    std::optional<std::string> BeginRead(const Identity& who, const QuerySpec& query);
    static std::optional<Snapshot> ReadSnapshot(JsonStore& store, const QuerySpec& query,
                                                std::size_t maxBytes, std::string* error,
                                                std::size_t hereBytes = 0, bool* elsewhere = nullptr);
    std::size_t maxReadBytes() const { return maxReadBytes_; }

    // Applies the writes as one transaction under `who`'s rules, then reports to the listeners
    // they touch. nullopt when committed, else the failure: a refusal, or the store's own.
    // With a `mark` whose writer already has that sequence number applied, nothing is applied
    // again and the write counts as committed.
    std::optional<WriteFailure> Apply(const Identity& who, const std::vector<DbWrite>& writes,
                                      const JsonStore::SequenceMark* mark = nullptr);

    // Group commit: Submit applies the writes as Apply does, rules, quota and sequence checked for
    // this update alone (a refused one is undone alone), inside the group's open transaction; `done`
    // gets Apply's answer once CommitGroup has put the group on disk, so nothing is acknowledged
    // before its sync. A group commits by itself once it holds kMaxGroup updates, and before a
    // read or listener that could see what it holds.
    using Done = std::function<void(std::optional<WriteFailure> failure)>;
    static constexpr std::size_t kMaxGroup = 128;
    void Submit(const Identity& who, const std::vector<DbWrite>& writes,
                std::optional<JsonStore::SequenceMark> mark, Done done);
    // Commits the open group (if any), reports to the listeners its writes touch, then runs each
    // update's `done` in the order submitted.
    void CommitGroup();
    std::size_t groupSize() const { return group_.size(); }

    // Commits wait this long first: a slow disk, for tests and benchmarks.
    void SetCommitDelay(std::chrono::microseconds delay);

    // A read (Get or a listener's) of more than this many bytes of keys and values is refused;
    // 0: no limit.
    void SetMaxReadBytes(std::size_t bytes) { maxReadBytes_ = bytes; }

    // Registers a listener whose reads run as `identity` returns at each check. `owner` groups the
    // listeners of one caller (a connection) for Recheck and RemoveOwner. The first report reaches
    // the sink before this returns. A listener that cannot read gets one error report and is removed.
    ListenerHandle Listen(std::uint64_t owner, IdentitySource identity, const QuerySpec& query,
                          ListenerKind kind, Sink sink);
    // False when the handle was not (or no longer) registered.
    bool Off(ListenerHandle handle);
    // Checks every listener of `owner` again (after its identity changed).
    void Recheck(std::uint64_t owner);
    void RemoveOwner(std::uint64_t owner);
    size_t ListenerCount(std::uint64_t owner) const;

    JsonStore* store() { return store_.get(); }

    // Another process sharing the store wrote at `paths` (empty: anywhere): the listeners they touch
    // read again and report what changed.
    void ChangedElsewhere(const std::vector<DbPath>& paths);

  private:
    struct Listener;
    void Notify(const std::vector<DbWrite>& writes);
    void Refresh(const std::shared_ptr<Listener>& listener, bool initial);
    std::optional<Json> ReadNode(const DbPath& path, std::string* error, std::size_t maxBytes = 0);
    std::optional<WriteFailure> ApplyOne(const Identity& who, const std::vector<DbWrite>& writes,
                                         const JsonStore::SequenceMark* mark, bool* applied);
    // Commits the group first when it holds a write a read of `path` would see.
    void CommitBeforeReading(const DbPath& path);

    struct Staged {
        std::vector<DbWrite> writes;  // empty when refused or already applied
        std::optional<WriteFailure> failure;
        Done done;
        std::optional<JsonStore::SequenceMark> mark;
    };
    // A writer's write that failed in the store is sent again; one numbered after it must not be
    // applied first, or the repeat check would take the earlier one, when it comes, for a copy.
    void HoldFrom(const JsonStore::SequenceMark& mark);
    std::map<std::string, std::int64_t> heldFrom_;  // writer: the lowest number that failed
    static constexpr std::size_t kMaxHeldWriters = 65536;
    StoreLocation location_;
    bool durable_;
    std::size_t playerLeafQuota_ = 0;
    std::size_t playerByteQuota_ = 0;
    std::function<std::int64_t()> auditClock_;
    std::unique_ptr<JsonStore> store_;
    std::string openError_;
    StoreFault openFault_ = StoreFault::None;
    std::map<ListenerHandle, std::shared_ptr<Listener>> listeners_;
    std::vector<Staged> group_;
    std::chrono::microseconds commitDelay_{0};
    std::size_t maxReadBytes_ = 0;
    ListenerHandle nextHandle_ = 1;
};

}  // namespace platform::backend
