/*
 * Checks and applies JSON writes under an identity's access rules, gathers them into group
 * commits, and keeps listeners informed. The Prepare functions turn a request into writes; Submit
 * runs these through ApplyOne inside the store's open group and queues the answer. CommitGroup
 * then makes the group permanent, refreshes the listeners it touched and hands out the answers, in
 * that order. Reads and new listeners commit the waiting group first when it overlaps their path.
 * The group, the listener registry and the per-writer holds are plain members without a lock, so
 * calls on one object must not run at the same time.
 */
#include "platform/backend/DatabaseCore.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/backend/QueryEval.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
// What a node's rows hold: its keys and scalar values as text.
size_t LeafBytes(const Json& node) {
    // The key, one separator byte and the child's size are summed at each level, so {"a":{"b":12}}
    // counts 2 + 2 + 2 = 6. Texts are measured as dumped, with their quotes and escapes.
    if (node.is_null()) return 0;
    if (!node.is_object()) return node.dump().size();
    size_t n = 0;
    for (auto& [key, child] : node.items()) n += key.size() + 1 + LeafBytes(child);
    return n;
}

// The bytes a read of `node` counts (JsonStore::Read): each leaf's path below the node and its
// stored text.
size_t StoredBytes(const Json& node, size_t pathBytes = 0) {
    // Unlike LeafBytes, a shared parent key is counted again for each leaf below it:
    // {"a":{"b":12}} is the path "a/b" plus "12", 5 bytes. The separator is added only below the
    // first level, and a scalar at the node itself has no path bytes.
    if (node.is_null()) return 0;
    if (!node.is_object()) return pathBytes + node.dump().size();
    size_t n = 0;
    for (auto& [key, child] : node.items())
        n += StoredBytes(child, pathBytes + (pathBytes > 0 ? 1 : 0) + key.size());
    return n;
}

// Nulls and empty objects add nothing; a scalar counts one wherever it stands.
size_t CountLeaves(const Json& node) {
    if (node.is_null()) return 0;
    if (!node.is_object()) return 1;
    size_t n = 0;
    for (auto& child : node) n += CountLeaves(child);
    return n;
}
}  // namespace

// Held by shared pointer, so that a refresh in progress can finish after the listener has left the
// registry.
struct DatabaseCore::Listener {
    ListenerHandle id;
    std::uint64_t owner;
    // Called anew at each refresh, so a changed identity takes effect without registering again.
    IdentitySource identity;
    QuerySpec query;
    ListenerKind kind;
    Sink sink;
    // Checked by loops that work on copied lists of listeners, where erasing from the registry
    // alone would not stop a report.
    bool removed = false;
    Json lastValue;                  // value listeners: the last value reported
    // Keys in query order; the values beside them let a removed child be reported after it is gone
    // from the store.
    std::vector<std::string> keys;   // child listeners: children in range
    Json children = Json::object();  // and their last values
};

// Nothing is opened here; the first call that needs the store opens it.
DatabaseCore::DatabaseCore(StoreLocation location, bool durable)
    : location_(std::move(location)), durable_(durable) {}

DatabaseCore::DatabaseCore(std::unique_ptr<JsonStore> store) : durable_(false), store_(std::move(store)) {}

DatabaseCore::~DatabaseCore() {
    // The commit below still runs Notify, which skips listeners marked removed, so no sink is
    // called during destruction.
    for (auto& [id, l] : listeners_) l->removed = true;
    // What was submitted is kept; its answers go nowhere.
    for (auto& staged : group_) staged.done = {};
    CommitGroup();
}

void DatabaseCore::SetCommitDelay(std::chrono::microseconds delay) {
    commitDelay_ = delay;
    // A store not opened yet gets the delay from Open.
    if (store_) store_->SetCommitDelay(delay);
}

bool DatabaseCore::Open(std::string* error, StoreFault* fault) {
    // A failed attempt leaves the store unset, so the next call that needs it tries again. The
    // audit is enabled only in this branch, so its clock has to be set before the first opening.
    if (!store_) {
        try {
            if (!location_.postgres()) engine::Paths::EnsureDirectory(location_.file.parent_path());
            auto store = OpenJsonStore(location_, durable_);
            if (auditClock_) store->EnableAudit();
            store->SetCommitDelay(commitDelay_);
            // Assigned last, so a failure while the store is being set up does not leave a
            // half-prepared one in place.
            store_ = std::move(store);
            openError_.clear();
            openFault_ = StoreFault::None;
        } catch (const StoreOpenError& e) {
            openError_ = std::string("database unavailable: ") + e.what();
            openFault_ = e.fault();
        } catch (const std::exception& e) {
            openError_ = std::string("database unavailable: ") + e.what();
            openFault_ = StoreFault::Unavailable;
        }
        if (!store_) engine::Log::Error("backend: {}", openError_);
    }
    // The fault is written on success too, as None, while the error text is touched only on
    // failure.
    if (fault) *fault = openFault_;
    if (!store_ && error) *error = openError_;
    return store_ != nullptr;
}

// The error pointer must not be null, since the failure branches write through it. A node over the
// limit is answered without a log entry; other read failures are logged.
std::optional<Json> DatabaseCore::ReadNode(const DbPath& path, std::string* error, std::size_t maxBytes) {
    if (!Open(error)) return std::nullopt;
    try {
        return store_->Read(path, maxBytes);
    } catch (const ReadTooLarge& e) {
        *error = e.what();
        return std::nullopt;
    } catch (const std::exception& e) {
        *error = std::string("database read failed: ") + e.what();
        engine::Log::Error("backend: {}", *error);
        return std::nullopt;
    }
}

std::optional<std::string> DatabaseCore::BeginRead(const Identity& who, const QuerySpec& query) {
    if (!query.pathError.empty()) return query.pathError;
    // The rules come before the commit, so a refused read does not force the waiting group out.
    if (!AccessRules::CanRead(who, query.path)) return std::string(AccessRules::kDenied);
    CommitBeforeReading(query.path);
    return std::nullopt;
}

std::optional<Snapshot> DatabaseCore::Get(const Identity& who, const QuerySpec& query, std::string* error,
                                          std::size_t hereBytes, bool* elsewhere) {
    if (auto refused = BeginRead(who, query)) {
        *error = *refused;
        return std::nullopt;
    }
    if (!Open(error)) return std::nullopt;
    return ReadSnapshot(*store_, query, maxReadBytes_, error, hereBytes, elsewhere);
}

std::optional<Snapshot> DatabaseCore::ReadSnapshot(JsonStore& store, const QuerySpec& query,
                                                   std::size_t maxBytes, std::string* error,
                                                   std::size_t hereBytes, bool* elsewhere) {
    // A query reads the whole node to order it (a ranking grows with the players), so only what it
    // returns is bounded.
    std::size_t rawBytes = query.IsQuery() ? 0 : maxBytes;
    // The smaller bound wins. With maxBytes 1000 and hereBytes 100, a plain read stops at 100 and
    // may go on elsewhere; with hereBytes 2000 the bound stays 1000 and exceeding it is final. A
    // query has no raw bound of its own, so a nonzero hereBytes applies to it.
    bool cut = hereBytes > 0 && (rawBytes == 0 || hereBytes < rawBytes);
    if (cut) rawBytes = hereBytes;
    try {
        Json node = store.Read(query.path, rawBytes);
        Snapshot snapshot = MakeSnapshot(query, node);
        // The raw read of a query was not held to maxBytes, so its result is measured after
        // ordering and limiting.
        if (query.IsQuery() && maxBytes > 0 && LeafBytes(snapshot.Value()) > maxBytes)
            throw ReadTooLarge("node too large to read (at most " + std::to_string(maxBytes) + " bytes)");
        return snapshot;
    } catch (const ReadTooLarge& e) {
        // Tells the caller that the short local bound was hit; nullopt and an error text are still
        // returned, so this flag has to be looked at first.
        if (cut && elsewhere) *elsewhere = true;
        *error = e.what();
        return std::nullopt;
    } catch (const std::exception& e) {
        *error = std::string("database read failed: ") + e.what();
        engine::Log::Error("backend: {}", *error);
        return std::nullopt;
    }
}

// On an error, out may already hold the writes before the faulty one, so it must not be used then.
std::optional<std::string> DatabaseCore::PrepareUpdate(const QuerySpec& base, const UpdateMap& values,
                                                       std::vector<DbWrite>& out) {
    if (!base.pathError.empty()) return base.pathError;
    if (base.IsQuery()) return std::string("a query cannot be written");
    out.reserve(values.size());
    for (auto& [text, value] : values) {
        std::string error;
        auto relative = DbPath::Parse(text, &error);
        // An update path has to lead below the base; an empty one, meaning the base itself, is
        // refused.
        if (!relative || relative->IsRoot())
            return "invalid update path '" + text + "': " + (relative ? std::string("empty") : error);
        auto path = base.path.Join(*relative);
        if (!path) return "update path too deep: " + text;
        // The value may nest only as deep as the path leaves room for: a path of depth 3 leaves
        // kMaxDepth - 3 levels.
        if (auto e = json_tree::Validate(value, DbPath::kMaxDepth - path->Depth()))
            return "invalid value at " + text + ": " + *e;
        out.push_back({std::move(*path), json_tree::Normalize(value)});
    }
    // Overlapping paths would make the result depend on their order.
    std::vector<const DbPath*> sorted;
    // The pointers are taken once out is complete, because growing the vector would move the
    // writes they point to.
    for (auto& w : out) sorted.push_back(&w.path);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return *a < *b; });
    // Comparing neighbours relies on the path order placing a path beside those below it: for a,
    // a/b and c, the first pair is refused. The same path given twice is caught too, since a path
    // counts as its own ancestor here.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i - 1]->IsAncestorOrSelf(*sorted[i]))
            return "overlapping update paths: " + sorted[i - 1]->ToString() + " and " + sorted[i]->ToString();
    return std::nullopt;
}

std::optional<std::string> DatabaseCore::PrepareSet(const QuerySpec& at, const Json& value,
                                                    std::vector<DbWrite>& out) {
    if (!at.pathError.empty()) return at.pathError;
    if (at.IsQuery()) return std::string("a query cannot be written");
    // Unlike an update, a set may aim at the reference itself, the root included; depth is
    // measured from there.
    if (auto e = json_tree::Validate(value, DbPath::kMaxDepth - at.path.Depth()))
        return "invalid value: " + *e;
    out.push_back({at.path, json_tree::Normalize(value)});
    return std::nullopt;
}

std::optional<std::string> DatabaseCore::PrepareRemove(const QuerySpec& at, std::vector<DbWrite>& out) {
    if (!at.pathError.empty()) return at.pathError;
    if (at.IsQuery()) return std::string("a query cannot be written");
    // A default Json is null, the value that stands for deletion.
    out.push_back({at.path, Json()});
    return std::nullopt;
}

std::optional<WriteFailure> DatabaseCore::Apply(const Identity& who, const std::vector<DbWrite>& writes,
                                                const JsonStore::SequenceMark* mark) {
    std::optional<WriteFailure> result;
    // The callback writes to a local variable, which works because the answer is given before this
    // function returns: either in Submit, when the group fills up, or in the commit below. Updates
    // already waiting are committed along with this one.
    Submit(who, writes, mark ? std::optional(*mark) : std::nullopt,
           [&result](std::optional<WriteFailure> failure) { result = std::move(failure); });
    CommitGroup();
    return result;
}

void DatabaseCore::HoldFrom(const JsonStore::SequenceMark& mark) {
    // Past the bound (writers that never came back) one hold is given up rather than memory.
    if (heldFrom_.size() >= kMaxHeldWriters && !heldFrom_.count(mark.writer))
        heldFrom_.erase(heldFrom_.begin());
    // The lowest failed number is kept: after failures of 7 and then 5 the hold stands at 5, and a
    // later failure of 6 leaves it there.
    auto [it, inserted] = heldFrom_.emplace(mark.writer, mark.seq);
    if (!inserted) it->second = std::min(it->second, mark.seq);
}

void DatabaseCore::Submit(const Identity& who, const std::vector<DbWrite>& writes,
                          std::optional<JsonStore::SequenceMark> mark, Done done) {
    Staged staged{{}, std::nullopt, std::move(done), mark};
    bool applied = false;
    if (mark) {
        // With a hold at 5, number 6 is turned away, number 5 lifts the hold and is tried, and
        // number 4 is tried with the hold left in place. If 5 fails in the store again, the hold
        // is set again below.
        if (auto held = heldFrom_.find(mark->writer); held != heldFrom_.end()) {
            if (mark->seq > held->second)
                staged.failure =
                    WriteFailure::NotCommitted("an earlier write of this writer is not saved yet");
            else if (mark->seq == held->second)
                heldFrom_.erase(held);
        }
    }
    if (!writes.empty() && !staged.failure) {
        staged.failure = ApplyOne(who, writes, mark ? &*mark : nullptr, &applied);
        // A repeat that was already applied succeeds but keeps no writes, so listeners are not
        // refreshed for it.
        if (applied) staged.writes = writes;
    }
    // A refusal by the rules or the quota sets no hold, so later writes of that writer can go on.
    if (mark && staged.failure && staged.failure->storeFailed()) HoldFrom(*mark);
    // Refused and empty updates are queued as well, so their answers keep the order of submission.
    group_.push_back(std::move(staged));
    if (group_.size() >= kMaxGroup) CommitGroup();
}

void DatabaseCore::CommitGroup() {
    if (group_.empty()) return;
    // The group is taken out before any callback runs, so a sink or a done that submits more
    // starts a new group instead of changing the list being walked.
    std::vector<Staged> staged = std::move(group_);
    group_.clear();
    std::optional<WriteFailure> lost;
    if (store_ && store_->grouping()) {
        lost = store_->CommitGroup();
        if (lost) engine::Log::Error("backend: {}", lost->text);
    }
    // Listeners hear nothing of a lost group; otherwise they read the store again after the commit
    // and before the submitters get their answers.
    if (!lost) {
        std::vector<DbWrite> written;
        for (auto& s : staged) std::move(s.writes.begin(), s.writes.end(), std::back_inserter(written));
        Notify(written);
    }
    for (auto& s : staged) {
        // Each marked update of a lost group sets a hold, and the lowest number per writer
        // remains, so its updates have to come back from that one on.
        if (lost && s.mark) HoldFrom(*s.mark);
        if (!s.done) continue;
        // An update's own failure goes before the loss of the group, so a refused one still
        // reports its refusal.
        s.done(s.failure ? s.failure : lost);
    }
}

// Returning straight after the commit matters, because it empties the list these loops walk.
void DatabaseCore::CommitBeforeReading(const DbPath& path) {
    for (auto& s : group_)
        for (auto& w : s.writes)
            if (w.path.Overlaps(path)) return CommitGroup();
}

// Sets applied only when the writes went into the open group; a repeat returns success with it
// still false.
std::optional<WriteFailure> DatabaseCore::ApplyOne(const Identity& who, const std::vector<DbWrite>& writes,
                                                   const JsonStore::SequenceMark* mark, bool* applied) {
    std::string error;
    if (!Open(&error)) return WriteFailure::OfStore(error);
    try {
        store_->BeginGroup();
    } catch (const std::exception& e) {
        engine::Log::Error("backend: a write could not begin: {}", e.what());
        return WriteFailure::NotCommitted(e.what());
    }
    if (mark) {
        try {
            // With 7 as the writer's last applied number, 5 and 7 are taken as repeats and 8 goes
            // on. This needs each writer's numbers to arrive in rising order, which the holds in
            // Submit protect after a failure.
            if (store_->AppliedSequence(mark->writer) >= mark->seq) return std::nullopt;
        } catch (const std::exception& e) {
            engine::Log::Error("backend: sequence read failed: {}", e.what());
            return WriteFailure::NotCommitted(e.what());
        }
    }
    // Path rules need no stored values and are settled first; rules on values wait for the store's
    // before and after.
    if (auto denied = AccessRules::CheckWritePaths(who, writes)) return WriteFailure::Refusal(*denied);
    std::optional<WriteFailure> failure;
    try {
        auto guarded = AccessRules::GuardedNodes(who, writes);
        // The guarded list grows below with quota and audit nodes; this set remembers which ones
        // have an access rule to check.
        std::set<DbPath> ruled(guarded.begin(), guarded.end());
        // One quota over every node the account may write, so no node of its own is unbounded.
        std::set<DbPath> quotaNodes;
        if ((playerLeafQuota_ > 0 || playerByteQuota_ > 0) && !who.operatorAccess)
            for (auto& node : AccessRules::AccountNodes(who.uid)) {
                // A node already guarded is not added twice, but it still counts toward the quota.
                if (!ruled.count(node)) guarded.push_back(node);
                quotaNodes.insert(std::move(node));
            }
        std::set<DbPath> counted;
        size_t accountLeaves = 0, bytesBefore = 0, bytesAfter = 0;
        AccessRules::GuardContext context;
        // The balances the audit watches, where the update may change them.
        std::set<DbPath> audited;
        // A write to Players/u1 overlaps all three balances, while one to
        // Players/u1/Currencies/Coins adds just that leaf. The set keeps several writes from
        // adding a balance twice.
        if (auditClock_)
            for (auto& w : writes) {
                auto& s = w.path.Segments();
                if (s.size() < 2 || s[0] != "Players") continue;
                for (const char* leaf : {"Coins", "Beans", "TokensDouble"}) {
                    auto path = DbPath::Parse(s[0] + "/" + s[1] + "/Currencies/" + leaf);
                    if (path && w.path.Overlaps(*path) && audited.insert(*path).second &&
                        std::find(guarded.begin(), guarded.end(), *path) == guarded.end())
                        guarded.push_back(*path);
                }
            }
        // The guard receives a node's value before and after the writes; a returned text refuses
        // the update, nullopt lets it pass. One node may serve the audit, the rules and the quota
        // together, so the three checks are not exclusive.
        failure = store_->Apply(
            writes, guarded,
            [&](const DbPath& node, const Json& before, const Json& after) -> std::optional<std::string> {
                if (audited.count(node)) {
                    // An absent balance counts as zero.
                    const Json old = before.is_null() ? Json(0) : before;
                    // Only a numeric rise is recorded: from absent to 50 counts, while a removal
                    // or an unchanged value does not.
                    if (old.is_number() && after.is_number() && json_tree::CompareValues(after, old) > 0)
                        store_->AppendAudit(who.operatorAccess ? "(operator)" : who.uid, node, before, after,
                                            auditClock_());
                }
                if (ruled.count(node))
                    if (auto why = AccessRules::CheckGuarded(who, node, before, after, context)) return why;
                // Sizes are summed over the account's nodes and judged when the last one has been
                // seen, so all of them must be guarded even if this update leaves some unchanged.
                if (quotaNodes.count(node) && counted.insert(node).second) {
                    accountLeaves += CountLeaves(after);
                    bytesBefore += StoredBytes(before);
                    bytesAfter += StoredBytes(after);
                    if (counted.size() < quotaNodes.size()) return std::nullopt;
                    if (playerLeafQuota_ > 0 && accountLeaves > playerLeafQuota_)
                        return "quota exceeded: at most " + std::to_string(playerLeafQuota_) +
                               " values for one account";
                    // With a quota of 1000 bytes, going from 900 to 1001 is refused, while going
                    // from 1200 to 1100 passes although it is still over.
                    if (playerByteQuota_ > 0 && bytesAfter > playerByteQuota_ && bytesAfter > bytesBefore)
                        return "quota exceeded: at most " + std::to_string(playerByteQuota_) +
                               " bytes for one account";
                }
                return std::nullopt;
            },
            mark);
    } catch (const std::exception& e) {
        failure = WriteFailure::NotCommitted(e.what());
        engine::Log::Error("backend: {}", failure->text);
    }
    if (!failure) *applied = true;
    return failure;
}

ListenerHandle DatabaseCore::Listen(std::uint64_t owner, IdentitySource identity, const QuerySpec& query,
                                    ListenerKind kind, Sink sink) {
    auto listener = std::make_shared<Listener>();
    listener->id = nextHandle_++;
    listener->owner = owner;
    listener->identity = std::move(identity);
    listener->query = query;
    listener->kind = kind;
    listener->sink = std::move(sink);
    // The handle is returned but never registered, so a later Off on it gives false.
    if (!query.pathError.empty()) {
        listener->sink({Snapshot(), query.pathError});
        return listener->id;
    }
    // Committing before registering keeps the group's own reports from reaching this listener
    // ahead of its first one.
    CommitBeforeReading(query.path);
    listeners_[listener->id] = listener;
    // If this first read fails, the listener is already gone again when its handle is returned.
    Refresh(listener, true);
    return listener->id;
}

bool DatabaseCore::Off(ListenerHandle handle) {
    auto it = listeners_.find(handle);
    if (it == listeners_.end()) return false;
    // The flag stops a Notify or Recheck under way that still holds this listener in its copied
    // list.
    it->second->removed = true;
    listeners_.erase(it);
    return true;
}

void DatabaseCore::Recheck(std::uint64_t owner) {
    CommitGroup();
    // Refresh may erase from the registry and sinks may change it, so the loop runs over a copy.
    std::vector<std::shared_ptr<Listener>> mine;
    for (auto& [id, l] : listeners_)
        if (l->owner == owner) mine.push_back(l);
    // A value listener with the same result stays silent; one that has lost its right to read is
    // cancelled with an error.
    for (auto& l : mine)
        if (!l->removed) Refresh(l, false);
}

void DatabaseCore::RemoveOwner(std::uint64_t owner) {
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        if (it->second->owner == owner) {
            it->second->removed = true;
            // Erasing yields the next position, which keeps the walk valid.
            it = listeners_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t DatabaseCore::ListenerCount(std::uint64_t owner) const {
    return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                             [owner](auto& e) { return e.second->owner == owner; }));
}

void DatabaseCore::ChangedElsewhere(const std::vector<DbPath>& paths) {
    // Reports follow what this process holds too: a group waiting for its commit goes first.
    CommitGroup();
    std::vector<DbWrite> writes;
    // Notify looks only at the paths, so the null values here delete nothing. An empty list
    // becomes the root path, which overlaps every listener.
    for (auto& p : paths) writes.push_back({p, Json()});
    if (paths.empty()) writes.push_back({DbPath(), Json()});
    Notify(writes);
}

void DatabaseCore::Notify(const std::vector<DbWrite>& writes) {
    std::vector<std::shared_ptr<Listener>> touched;
    // A listener is collected once however many writes touch it, so an update of several paths
    // gives it a single refresh. Overlap works both ways: a write above or below the listener's
    // node counts.
    for (auto& [id, l] : listeners_)
        for (auto& w : writes)
            if (l->query.path.Overlaps(w.path)) {
                touched.push_back(l);
                break;
            }
    // A sink may take listeners off while others are still to be refreshed.
    for (auto& l : touched)
        if (!l->removed) Refresh(l, false);
}

// Reads the listener's node again and reports what changed since its last report.
void DatabaseCore::Refresh(const std::shared_ptr<Listener>& l, bool initial) {
    std::string error;
    std::optional<Json> node;
    // As in ReadSnapshot, a query's node is read whole and what it reports is bounded.
    const bool query = l->query.IsQuery();
    if (!AccessRules::CanRead(l->identity(), l->query.path))
        error = AccessRules::kDenied;
    else
        node = ReadNode(l->query.path, &error, query ? 0 : maxReadBytes_);
    auto cancel = [&](const std::string& why) {
        // A listener that cannot read is cancelled after its one error report.
        l->removed = true;
        // The listener is unregistered before its sink runs, so a call to Off from there finds
        // nothing. The caller's shared pointer keeps it alive until the report is done.
        listeners_.erase(l->id);
        l->sink({Snapshot(), why});
    };
    if (!node) return cancel(error);
    if (l->kind == ListenerKind::Value) {
        Snapshot snapshot = MakeSnapshot(l->query, *node);
        if (query && maxReadBytes_ > 0 && LeafBytes(snapshot.Value()) > maxReadBytes_)
            return cancel("node too large to read (at most " + std::to_string(maxReadBytes_) + " bytes)");
        // A write may touch the node without changing what the query returns, and then nothing is
        // reported. The first report is made even when the node is empty.
        if (!initial && snapshot.Value() == l->lastValue) return;
        l->lastValue = snapshot.Value();
        l->sink({std::move(snapshot), {}});
        return;
    }
    // If the range held a and b and now holds b and c, an added listener reports c and a removed
    // one reports a.
    QueryResult now = EvaluateQuery(l->query, *node);
    if (l->kind == ListenerKind::ChildAdded) {
        for (auto& key : now.keys)
            if (initial || !l->children.contains(key)) l->sink({Snapshot(key, now.children[key]), {}});
    } else {
        // At registration the stored keys are empty, so a removal listener starts silent and just
        // records the range.
        for (auto& key : l->keys)
            if (!now.children.contains(key)) l->sink({Snapshot(key, l->children[key]), {}});
    }
    // Stored for both kinds even when nothing was reported, so a child that changed within the
    // range is later reported as removed with its latest value.
    l->keys = std::move(now.keys);
    l->children = std::move(now.children);
}

}  // namespace platform::backend
