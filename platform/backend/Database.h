#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend/DbPath.h"
#include "platform/backend/JsonTree.h"
#include "platform/backend/Snapshot.h"
#include "platform/backend/Task.h"

namespace platform::backend {

class Database;

// Where a reference or query points and how a query orders and limits. An invalid path is kept
// with its error so that every operation on it fails with that text instead of throwing.
struct QuerySpec {
    DbPath path;
    std::string pathError;
    std::optional<std::string> orderByChild;  // a relative child path
    std::optional<Json> startAt;
    std::optional<size_t> limitToLast;

    bool IsQuery() const { return orderByChild || startAt || limitToLast; }
};

// A listener report: the snapshot (of the node, or of one child for child events) or an error.
struct DbEvent {
    Snapshot snapshot;
    std::string error;
    bool failed() const { return !error.empty(); }
};
using DbCallback = std::function<void(const DbEvent&)>;
using ListenerHandle = std::uint64_t;

// Paths (relative to the reference the update is called on) with their new values.
using UpdateMap = std::vector<std::pair<std::string, Json>>;

// A read-only view of the children of a node, ordered by one child's value and limited.
class Query {
  public:
    Query() = default;

    // Children sorted by the value of `child` (absent < false < true < numbers < texts < objects),
    // ties by key.
    Query OrderByChild(std::string_view child) const;
    // Only children whose ordering value is at least `value`.
    Query StartAt(Json value) const;
    // The last `n` children of the order (the highest values).
    Query LimitToLast(size_t n) const;

    // One read. Completes with the node (or the query's children, in query order).
    Task<Snapshot> Get() const;
    // Reports the current value at once (at the next drain), then after every change.
    ListenerHandle OnValue(DbCallback callback) const;
    // Once per child already in range when attached, then once per child that enters it.
    ListenerHandle OnChildAdded(DbCallback callback) const;
    // When a child is deleted or leaves the range; the snapshot is the child as it was.
    ListenerHandle OnChildRemoved(DbCallback callback) const;
    // Detaches a listener of this database; no report reaches it afterwards.
    void Off(ListenerHandle handle) const;

    const QuerySpec& spec() const { return spec_; }

  protected:
    Query(std::weak_ptr<Database> db, QuerySpec spec) : db_(std::move(db)), spec_(std::move(spec)) {}
    std::weak_ptr<Database> db_;
    QuerySpec spec_;
};

// A location in the tree.
class DbRef : public Query {
  public:
    DbRef() = default;

    // A relative path of "/"-joined segments.
    DbRef Child(std::string_view path) const;
    // The last segment; "" for the root.
    std::string Key() const { return spec_.path.Key(); }
    std::string PathText() const { return spec_.path.ToString(); }

    // Atomic over all paths: each path's subtree becomes its value (null removes it), siblings
    // stay, missing parents appear. Updates apply in the order issued.
    Task<void> Update(const UpdateMap& values) const;
    Task<void> Update(const std::map<std::string, Json>& values) const;
    // Replaces the node.
    Task<void> Set(Json value) const;
    // Deletes the node and everything under it.
    Task<void> Remove() const;
    // A caching hint; nothing depends on it.
    void KeepSynced(bool keep) const;

  private:
    friend class Database;
    DbRef(std::weak_ptr<Database> db, QuerySpec spec) : Query(std::move(db), std::move(spec)) {}
};

// The realtime JSON database as the app sees it. Every completion and listener report runs on
// the main thread through the world's queue, never inside the call.
class Database : public std::enable_shared_from_this<Database> {
  public:
    virtual ~Database() = default;

    DbRef Root();
    DbRef Child(std::string_view path) { return Root().Child(path); }
    // Connection and cache switches of a remote database; an embedded store accepts and ignores them.
    virtual void GoOnline() {}
    virtual void GoOffline() {}
    virtual void SetPersistenceEnabled(bool) {}

    virtual Task<Snapshot> Get(const QuerySpec& query) = 0;
    virtual Task<void> Update(const QuerySpec& base, const UpdateMap& values) = 0;
    virtual Task<void> Set(const QuerySpec& at, Json value) = 0;
    virtual Task<void> Remove(const QuerySpec& at) = 0;
    virtual void KeepSynced(const QuerySpec& at, bool keep) = 0;

    enum class ListenerKind { Value, ChildAdded, ChildRemoved };
    virtual ListenerHandle Listen(const QuerySpec& query, ListenerKind kind, DbCallback callback) = 0;
    virtual void Off(ListenerHandle handle) = 0;
};

}  // namespace platform::backend
