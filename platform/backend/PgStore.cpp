#include "platform/backend/PgStore.h"

#include <pqxx/pqxx>

#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include "platform/backend/StoreFile.h"
#include "platform/backend/StoreRows.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {

using store_rows::RangeHigh;
using store_rows::RangeLow;

// Taken by every process that creates the tables, so that two starting at once do not race.
constexpr std::int64_t kSchemaLock = 0x7472'7563'6f00'0001;
constexpr int kAttempts = 5;
constexpr std::size_t kLockDepth = 2;  // "Players/UID"
constexpr std::size_t kMaxLocks = 32;  // of one update
constexpr std::size_t kMaxHeld = 256;  // of a group's transaction, before it commits early

// A lock's key for a path: the same in every process (FNV-1a), so that two processes lock alike.
// Two paths sharing a key only wait for each other.
std::int64_t LockKey(const std::string& path) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(h);
}

std::string IntArray(const std::vector<std::int64_t>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "}";
}

bool Retryable(const std::exception& e) {
    return dynamic_cast<const pqxx::transaction_rollback*>(&e) != nullptr ||
           dynamic_cast<const pqxx::broken_connection*>(&e) != nullptr;
}

}  // namespace

std::string WithConnectTimeout(const std::string& url) {
    if (!IsPostgresUrl(url) || url.find("connect_timeout=") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=10";
}

// The transaction in progress and, inside a group, the savepoint of the update in progress.
struct PgStore::Open {
    explicit Open(pqxx::connection& c) : work(c) {}
    pqxx::work work;
};

PgStore::PgStore(std::string url, bool durable, bool reader)
    : url_(std::move(url)), durable_(durable), reader_(reader) {
    try {
        Connect();
        if (!reader_) {
            pqxx::work w(*conn_);
            w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
            w.exec(
                "CREATE TABLE IF NOT EXISTS node (path text COLLATE \"C\" PRIMARY KEY, value text NOT NULL)");
            w.exec("CREATE TABLE IF NOT EXISTS applied (writer text PRIMARY KEY, seq bigint NOT NULL)");
            w.commit();
        }
    } catch (const std::exception& e) {
        throw StoreOpenError(StoreFault::Unavailable,
                             Masked(StoreLocation::Postgres(url_).Describe() + ": " + e.what()));
    }
}

PgStore::~PgStore() {
    // An open group is dropped: nothing of it was acknowledged.
    Drop();
}

std::string PgStore::Masked(const std::string& text) const {
    // libpq may quote the connection string back in its errors.
    std::string masked = MaskStorePassword(url_);
    std::string out = text;
    if (masked != url_)
        for (size_t at = out.find(url_); at != std::string::npos; at = out.find(url_, at + masked.size()))
            out.replace(at, url_.size(), masked);
    return out;
}

void PgStore::Connect() {
    conn_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url_));
    pqxx::nontransaction n(*conn_);
    // Acknowledged writes must survive a crash of the database server; others need only be atomic.
    n.exec(durable_ ? "SET synchronous_commit TO on" : "SET synchronous_commit TO off");
    n.commit();
    conn_->prepare("read_all", "SELECT path, value FROM node ORDER BY path");
    conn_->prepare(
        "read_node",
        "SELECT path, value FROM node WHERE path = $1 OR (path >= $2 AND path < $3) ORDER BY path");
    conn_->prepare("delete_node", "DELETE FROM node WHERE path = $1 OR (path >= $2 AND path < $3)");
    conn_->prepare("delete_leaf", "DELETE FROM node WHERE path = $1");
    conn_->prepare("insert_leaves",
                   "INSERT INTO node (path, value) SELECT key, value::text FROM json_each($1::json) "
                   "ON CONFLICT (path) DO UPDATE SET value = excluded.value");
    conn_->prepare("lock", "SELECT pg_advisory_xact_lock($1)");
    conn_->prepare("lock_shared", "SELECT pg_advisory_xact_lock_shared($1)");
    conn_->prepare("try_locks",
                   "SELECT coalesce(bool_and(CASE WHEN x THEN pg_try_advisory_xact_lock(k) ELSE "
                   "pg_try_advisory_xact_lock_shared(k) END), true) FROM unnest($1::bigint[], $2::boolean[]) "
                   "AS t(k, x)");
    conn_->prepare("mark",
                   "INSERT INTO applied (writer, seq) VALUES ($1, $2) ON CONFLICT (writer) DO UPDATE SET "
                   "seq = GREATEST(applied.seq, excluded.seq)");
    conn_->prepare("applied", "SELECT seq FROM applied WHERE writer = $1");
    conn_->prepare("notify", std::string("SELECT pg_notify('") + PgChangeFeed::kChannel + "', $1)");
}

void PgStore::Drop() {
    current_ = nullptr;
    held_.clear();
    try {
        open_.reset();  // aborts what was not committed
    } catch (const std::exception& e) {
        engine::Log::Error("backend store: rollback failed: {}", e.what());
    }
    if (conn_ && !conn_->is_open()) conn_.reset();
}

pqxx::transaction_base& PgStore::Tx() {
    if (!conn_ || !conn_->is_open()) Connect();
    if (!open_) Begin();
    return open_->work;
}

void PgStore::Begin() {
    if (!conn_ || !conn_->is_open()) Connect();
    open_ = std::make_unique<Open>(*conn_);
    held_.clear();
}

void PgStore::CommitOpen() {
    if (!open_) return;
    if (commitDelay_.count() > 0) std::this_thread::sleep_for(commitDelay_);
    auto open = std::move(open_);
    held_.clear();
    open->work.commit();
    ++commits_;
}

Json PgStore::Read(const DbPath& path, std::size_t maxBytes) {
    if (open_) return ReadIn(open_->work, path, maxBytes);
    if (!conn_ || !conn_->is_open()) Connect();
    // One statement: the node as one commit left it.
    try {
        pqxx::nontransaction n(*conn_);
        return ReadIn(n, path, maxBytes);
    } catch (const pqxx::broken_connection&) {
        conn_.reset();
        throw;
    }
}

Json PgStore::ReadIn(pqxx::transaction_base& tx, const DbPath& path, std::size_t maxBytes) {
    std::string p = path.ToString();
    pqxx::result rows = path.IsRoot() ? tx.exec_prepared("read_all")
                                      : tx.exec_prepared("read_node", p, RangeLow(p), RangeHigh(p));
    Json tree;
    std::size_t bytes = 0;
    const size_t skip = path.IsRoot() ? 0 : p.size() + 1;
    for (const auto& row : rows) {
        std::string full = row[0].as<std::string>();
        std::string text = row[1].as<std::string>();
        if (!path.IsRoot() && full == p) {
            if (maxBytes > 0 && text.size() > maxBytes)
                throw ReadTooLarge("node too large to read (at most " + std::to_string(maxBytes) + " bytes)");
            auto leaf = store_rows::ParseLeaf(p, text);
            return leaf ? *leaf : Json();
        }
        bytes += full.size() - std::min(full.size(), skip) + text.size();
        if (maxBytes > 0 && bytes > maxBytes)
            throw ReadTooLarge("node too large to read (at most " + std::to_string(maxBytes) + " bytes)");
        if (auto leaf = store_rows::ParseLeaf(full, text))
            store_rows::Place(tree, std::string_view(full).substr(skip), std::move(*leaf));
    }
    return tree;
}

std::map<std::int64_t, bool> PgStore::LocksOf(const std::vector<DbWrite>& writes,
                                              const std::vector<DbPath>& guarded) {
    // Locked no deeper than an account's node: two paths that overlap still meet at one key (the
    // same node, or one above the other), and an update of many leaves takes a few locks only.
    std::map<std::int64_t, bool> locks;
    auto add = [&](DbPath path) {
        while (path.Segments().size() > kLockDepth) path = path.Parent();
        locks[LockKey(path.ToString())] = true;
        for (DbPath a = path; !a.IsRoot();) {
            a = a.Parent();
            locks.emplace(LockKey(a.ToString()), false);
        }
    };
    for (auto& w : writes) add(w.path);
    for (auto& g : guarded) add(g);
    // Past the database's lock table, the whole tree instead: it waits for every other update.
    if (locks.size() > kMaxLocks) return {{LockKey(""), true}};
    return locks;
}

void PgStore::LockWaiting(const std::map<std::int64_t, bool>& locks) {
    // In key order, in a transaction holding no other lock: two waiters never wait for each other.
    for (auto& [key, exclusive] : locks) {
        open_->work.exec_prepared(exclusive ? "lock" : "lock_shared", key);
        held_[key] = exclusive;
    }
}

bool PgStore::LockAtOnce(const std::map<std::int64_t, bool>& locks) {
    std::vector<std::int64_t> keys;
    std::string modes = "{";
    for (auto& [key, exclusive] : locks) {
        auto held = held_.find(key);
        if (held != held_.end() && (held->second || !exclusive)) continue;
        modes += std::string(keys.empty() ? "" : ",") + (exclusive ? "t" : "f");
        keys.push_back(key);
    }
    if (keys.empty()) return true;
    bool all = open_->work.exec_prepared("try_locks", IntArray(keys), modes + "}")[0][0].as<bool>();
    if (!all) return false;
    for (auto& [key, exclusive] : locks) held_[key] = held_[key] || exclusive;
    return true;
}

std::optional<std::string> PgStore::Apply(const std::vector<DbWrite>& writes,
                                          const std::vector<DbPath>& guarded, const Check& check,
                                          const SequenceMark* mark) {
    if (reader_) return std::string("database write failed: a reader's connection");
    auto locks = LocksOf(writes, guarded);
    if (!grouping_) {
        // The caller's check may count what it sees: an update it has checked is not run again.
        bool checked = false;
        Check counted;
        if (check)
            counted = [&](const DbPath& node, const Json& before, const Json& after) {
                checked = true;
                return check(node, before, after);
            };
        for (int attempt = 1;; ++attempt) {
            try {
                Begin();
                LockWaiting(locks);
                current_ = &open_->work;
                auto failure = ApplyWrites(open_->work, writes, guarded, counted, mark);
                current_ = nullptr;
                if (failure) {
                    Drop();
                    return failure;
                }
                CommitOpen();
                return std::nullopt;
            } catch (const std::exception& e) {
                Drop();
                // Nothing of this update was committed (a commit in doubt is not retried): it runs again.
                if (attempt < kAttempts && !checked && Retryable(e) &&
                    !dynamic_cast<const pqxx::in_doubt_error*>(&e)) {
                    engine::Log::Warning("backend store: an update runs again: {}", Masked(e.what()));
                    continue;
                }
                throw;
            }
        }
    }
    if (groupBroken_) return std::string("database write failed: the transaction of its group was lost");
    try {
        if (!open_) {
            Begin();
            LockWaiting(locks);
        } else if (held_.size() + locks.size() > kMaxHeld || !LockAtOnce(locks)) {
            // Waiting while holding the group's locks could deadlock with another process (and the
            // lock table is bounded): what the group holds so far is committed (not yet
            // acknowledged), and this update starts a transaction of its own.
            CommitOpen();
            Begin();
            LockWaiting(locks);
        }
        // Its own savepoint, so that a refused update is undone alone. (Issued here: libpqxx's
        // subtransaction would open it only at a statement that is not prepared.)
        auto& work = open_->work;
        work.exec("SAVEPOINT one_update");
        current_ = &work;
        auto failure = ApplyWrites(work, writes, guarded, check, mark);
        current_ = nullptr;
        work.exec(failure ? "ROLLBACK TO SAVEPOINT one_update" : "RELEASE SAVEPOINT one_update");
        return failure;
    } catch (const std::exception& e) {
        groupBroken_ = true;
        Drop();
        throw;
    }
}

std::optional<std::string> PgStore::ApplyWrites(pqxx::transaction_base& tx,
                                                const std::vector<DbWrite>& writes,
                                                const std::vector<DbPath>& guarded, const Check& check,
                                                const SequenceMark* mark) {
    std::vector<Json> before;
    before.reserve(guarded.size());
    for (auto& g : guarded) before.push_back(ReadIn(tx, g, 0));

    std::set<std::string> clearedAncestors;
    for (auto& w : writes) {
        if (w.path.IsRoot() && !w.value.is_null() && !w.value.is_object())
            return "the root holds only children";
        std::string p = w.path.ToString();
        if (w.path.IsRoot())
            tx.exec("DELETE FROM node");
        else
            tx.exec_prepared("delete_node", p, RangeLow(p), RangeHigh(p));
        if (w.value.is_null()) continue;
        // A leaf above the new value turns into the object that holds it.
        DbPath ancestor = w.path.Parent();
        while (!ancestor.IsRoot()) {
            std::string a = ancestor.ToString();
            if (!clearedAncestors.insert(a).second) break;
            tx.exec_prepared("delete_leaf", a);
            ancestor = ancestor.Parent();
        }
        // Every leaf in one statement, as a JSON object of path -> value that the server takes apart.
        Json leaves = Json::object();
        store_rows::ForEachLeaf(p, w.value,
                                [&](const std::string& path, const Json& leaf) { leaves[path] = leaf; });
        if (!leaves.empty()) tx.exec_prepared("insert_leaves", leaves.dump());
    }
    if (check) {
        for (size_t i = 0; i < guarded.size(); ++i)
            if (auto error = check(guarded[i], before[i], ReadIn(tx, guarded[i], 0))) return error;
    }
    if (mark) tx.exec_prepared("mark", mark->writer, mark->seq);
    // The other processes' listeners learn of it at commit: origin, then one path a line; past the
    // size a notification may have, no paths (anything may have changed).
    std::string payload = PgChangeFeed::Origin();
    for (auto& w : writes) payload += "\n" + w.path.ToString();
    if (payload.size() > 7000) payload = PgChangeFeed::Origin() + "\n*";
    tx.exec_prepared("notify", payload);
    return std::nullopt;
}

void PgStore::BeginGroup() {
    if (grouping_) return;
    grouping_ = true;
    groupBroken_ = false;
}

std::optional<std::string> PgStore::CommitGroup() {
    if (!grouping_) return std::nullopt;
    grouping_ = false;
    bool broken = std::exchange(groupBroken_, false);
    if (broken) {
        Drop();
        return std::string("database write failed: the transaction of its group was lost");
    }
    try {
        CommitOpen();
        return std::nullopt;
    } catch (const std::exception& e) {
        Drop();
        return std::string("database write failed: ") + Masked(e.what());
    }
}

std::int64_t PgStore::AppliedSequence(const std::string& writer) {
    pqxx::result r;
    if (open_) {
        r = open_->work.exec_prepared("applied", writer);
    } else {
        if (!conn_ || !conn_->is_open()) Connect();
        pqxx::nontransaction n(*conn_);
        r = n.exec_prepared("applied", writer);
    }
    return r.empty() ? 0 : r[0][0].as<std::int64_t>();
}

void PgStore::EnableAudit() {
    if (audit_ || reader_) return;
    if (!conn_ || !conn_->is_open()) Connect();
    pqxx::work w(*conn_);
    w.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    w.exec(
        "CREATE TABLE IF NOT EXISTS audit (id bigserial PRIMARY KEY, account text NOT NULL, leaf text NOT "
        "NULL, "
        "old text NOT NULL, new text NOT NULL, at bigint NOT NULL)");
    w.commit();
    audit_ = true;
}

void PgStore::AppendAudit(const std::string& account, const DbPath& leaf, const Json& before,
                          const Json& after, std::int64_t at) {
    // Called from an update's check: in that update's transaction.
    pqxx::transaction_base& tx = current_ ? *current_ : Tx();
    tx.exec_params("INSERT INTO audit (account, leaf, old, new, at) VALUES ($1, $2, $3, $4, $5)", account,
                   leaf.ToString(), before.dump(), after.dump(), at);
}

const std::string& PgChangeFeed::Origin() {
    static const std::string origin = [] {
        std::random_device random;
        return std::to_string(::getpid()) + "-" + std::to_string(random()) + std::to_string(random());
    }();
    return origin;
}

PgChangeFeed::PgChangeFeed(std::string url, Changed changed)
    : url_(std::move(url)), changed_(std::move(changed)), thread_([this] { Loop(); }) {}

PgChangeFeed::~PgChangeFeed() {
    stop_ = true;
    thread_.join();
}

namespace {
class ChangeReceiver final : public pqxx::notification_receiver {
  public:
    ChangeReceiver(pqxx::connection& c, PgChangeFeed::Changed& changed)
        : pqxx::notification_receiver(c, PgChangeFeed::kChannel), changed_(changed) {}
    void operator()(const std::string& payload, int) override {
        size_t line = payload.find('\n');
        if (payload.compare(0, line, PgChangeFeed::Origin()) == 0) return;
        std::vector<DbPath> paths;
        bool all = line == std::string::npos;
        for (size_t at = line; !all && at != std::string::npos;) {
            size_t next = payload.find('\n', at + 1);
            std::string text =
                payload.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            auto path = DbPath::Parse(text);
            if (text == "*" || !path || path->IsRoot())
                all = true;
            else
                paths.push_back(*path);
            at = next;
        }
        if (all) paths.clear();
        changed_(std::move(paths));
    }

  private:
    PgChangeFeed::Changed& changed_;
};
}  // namespace

void PgChangeFeed::Loop() {
    bool lost = false;
    while (!stop_) {
        try {
            pqxx::connection c(WithConnectTimeout(url_));
            ChangeReceiver receiver(c, changed_);
            if (lost) {
                engine::Log::Info("backend store: the change feed is back");
                changed_({});
            }
            lost = false;
            // Woken by a notification, else every fifth of a second to see whether to stop.
            while (!stop_) c.await_notification(0, 200000);
        } catch (const std::exception& e) {
            if (!lost)
                engine::Log::Warning("backend store: the change feed was lost, reconnecting: {}",
                                     MaskStorePassword(e.what()));
            lost = true;
            for (int i = 0; i < 10 && !stop_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

}  // namespace platform::backend
