#include "platform/backend/PgStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <set>
#include <thread>
#include <utility>

#include "platform/backend/PgChangeFeed.h"
#include "platform/backend/StoreFile.h"
#include "platform/backend/StoreRows.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sanitizers.h"

#if TRUCO_ADDRESS_SANITIZER
// libpqxx 6.4 leaks the result of a statement that finds its connection lost: it asks the dead
// connection for its encoding before it takes the result over. A couple of kilobytes for each lost
// connection, in the library; the leak checker is told so, and reports everything else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpqxx\n";
}
#endif

namespace platform::backend {
namespace {

using store_rows::RangeHigh;
using store_rows::RangeLow;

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

// An array parameter's text: each element quoted, so that no path or value can end it early.
std::string TextArray(const std::vector<std::string>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        text += i ? ",\"" : "\"";
        for (char c : values[i]) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "}";
}

// The rows of a node, path -> value text, in the byte order of the table's "C" collation.
using Rows = std::map<std::string, std::string>;

bool InNode(const std::string& node, const std::string& path) {
    return node.empty() || path == node || (path >= RangeLow(node) && path < RangeHigh(node));
}

// The node `p` ("" the root) from its rows: its own leaf when it has one, else the tree of those under it.
template <typename RowRange>
Json TreeOf(const std::string& p, const RowRange& rows) {
    Json tree;
    const size_t skip = p.empty() ? 0 : p.size() + 1;
    for (const auto& [full, text] : rows) {
        if (!p.empty() && full == p) {
            auto leaf = store_rows::ParseLeaf(p, text);
            return leaf ? *leaf : Json();
        }
    }
    for (const auto& [full, text] : rows) {
        if (full == p) continue;
        if (auto leaf = store_rows::ParseLeaf(full, text))
            store_rows::Place(tree, std::string_view(full).substr(skip), std::move(*leaf));
    }
    return tree;
}

// What the writes of one update do to the rows, as one deletion and one insertion: the same as
// applying them in order, since a row an earlier write put where a later one clears is dropped here.
struct Effect {
    bool all = false;                // every row goes first
    std::set<std::string> exact;     // rows removed by their path
    std::set<std::string> subtrees;  // rows removed at these paths and under them
    Rows leaves;                     // then written

    // Nullopt, or why the writes cannot be applied.
    std::optional<std::string> Add(const DbWrite& w) {
        if (w.path.IsRoot() && !w.value.is_null() && !w.value.is_object())
            return std::string("the root holds only children");
        std::string p = w.path.ToString();
        if (w.path.IsRoot()) {
            all = true;
            exact.clear();
            subtrees.clear();
            leaves.clear();
        } else {
            subtrees.insert(p);
            leaves.erase(p);
            leaves.erase(leaves.lower_bound(RangeLow(p)), leaves.lower_bound(RangeHigh(p)));
        }
        if (w.value.is_null()) return std::nullopt;
        // A leaf above the new value turns into the object that holds it.
        for (DbPath a = w.path; !a.IsRoot();) {
            a = a.Parent();
            if (a.IsRoot()) break;
            std::string text = a.ToString();
            exact.insert(text);
            leaves.erase(text);
        }
        store_rows::ForEachLeaf(
            p, w.value, [&](const std::string& path, const Json& leaf) { leaves[path] = leaf.dump(); });
        return std::nullopt;
    }

    // `rows`, those of node `node`, as they are after the update.
    void ApplyTo(const std::string& node, Rows& rows) const {
        if (all) rows.clear();
        for (auto& e : exact) rows.erase(e);
        for (auto& s : subtrees) {
            rows.erase(s);
            rows.erase(rows.lower_bound(RangeLow(s)), rows.lower_bound(RangeHigh(s)));
        }
        for (auto& [path, text] : leaves)
            if (InNode(node, path)) rows[path] = text;
    }
};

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

// The updates of the transaction not yet sent, as the one statement that writes them all.
struct PgStore::Pending {
    Effect effect;
    std::map<std::string, std::int64_t> marks;  // writer -> highest sequence number
    std::vector<Audit> audits;
    std::vector<std::string> paths;  // written, for the notification
};

PgStore::PgStore(std::string url, bool durable, bool reader)
    : url_(std::move(url)), durable_(durable), reader_(reader) {
    try {
        Connect();
        if (!reader_) CreateSchema();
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

void PgStore::Drop() {
    current_ = nullptr;
    held_.clear();
    known_.clear();
    pending_.reset();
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
    known_.clear();
    pending_.reset();
}

void PgStore::CommitOpen() {
    if (!open_) return;
    Flush();
    if (commitDelay_.count() > 0) std::this_thread::sleep_for(commitDelay_);
    auto open = std::move(open_);
    held_.clear();
    known_.clear();
    pending_.reset();
    open->work.commit();
    ++commits_;
}

Json PgStore::Read(const DbPath& path, std::size_t maxBytes) {
    if (open_) {
        Flush();
        return ReadIn(open_->work, path, maxBytes);
    }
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
    const auto bound = static_cast<std::int64_t>(maxBytes);
    pqxx::result rows = path.IsRoot() ? tx.exec_prepared("read_all", bound)
                                      : tx.exec_prepared("read_node", p, RangeLow(p), RangeHigh(p),
                                                         static_cast<int>(p.size() + 1), bound);
    if (rows.empty()) return Json();
    // Past the bound, one row: the size.
    rowsRead_ += rows[0][1].is_null() ? 0 : rows.size();
    if (maxBytes > 0 && rows[0][0].as<std::int64_t>() > bound)
        throw ReadTooLarge("node too large to read (at most " + std::to_string(maxBytes) + " bytes)");
    std::vector<std::pair<std::string, std::string>> leaves;
    leaves.reserve(rows.size());
    for (const auto& row : rows)
        if (!row[1].is_null()) leaves.emplace_back(row[1].as<std::string>(), row[2].as<std::string>());
    return TreeOf(p, leaves);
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
    std::vector<std::int64_t> keys;
    std::string modes = "{";
    for (auto& [key, exclusive] : locks) {
        modes += std::string(keys.empty() ? "" : ",") + (exclusive ? "t" : "f");
        keys.push_back(key);
    }
    if (keys.empty()) return;
    open_->work.exec_prepared("lock_all", IntArray(keys), modes + "}");
    for (auto& [key, exclusive] : locks) held_[key] = exclusive;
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

std::optional<WriteFailure> PgStore::Apply(const std::vector<DbWrite>& writes,
                                           const std::vector<DbPath>& guarded, const Check& check,
                                           const SequenceMark* mark) {
    if (reader_) return WriteFailure::NotCommitted("a reader's connection");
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
                auto refusal = ApplyWrites(open_->work, writes, guarded, counted, mark);
                current_ = nullptr;
                if (refusal) {
                    Drop();
                    return WriteFailure::Refusal(*refusal);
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
    if (groupBroken_) return WriteFailure::NotCommitted("the transaction of its group was lost");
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
        // A refused update writes nothing (its check runs before any of it is written), so it
        // needs no savepoint to be undone alone.
        auto& work = open_->work;
        current_ = &work;
        auto refusal = ApplyWrites(work, writes, guarded, check, mark);
        current_ = nullptr;
        if (refusal) return WriteFailure::Refusal(*refusal);
        return std::nullopt;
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
    Effect effect;
    for (auto& w : writes)
        if (auto error = effect.Add(w)) return error;

    // The guarded nodes before, in one statement; after, as the effect leaves their rows. Both are
    // what a read would give, since the update's locks keep every other writer of them out.
    // Those an earlier update of this transaction read are known still: the locks it holds keep
    // every other writer out, and its own writes are applied to what it knows.
    std::vector<Rows> before(guarded.size());
    std::vector<std::string> nodes;
    std::vector<std::size_t> unknown;
    for (auto& g : guarded) {
        nodes.push_back(g.ToString());
        if (auto known = known_.find(nodes.back()); known != known_.end())
            before[nodes.size() - 1] = known->second;
        else
            unknown.push_back(nodes.size() - 1);
    }
    if (!unknown.empty()) {
        Flush();
        std::vector<std::string> read, low, high;
        for (auto i : unknown) {
            read.push_back(nodes[i]);
            low.push_back(RangeLow(nodes[i]));
            high.push_back(RangeHigh(nodes[i]));
        }
        for (const auto& row :
             tx.exec_prepared("read_guarded", TextArray(read), TextArray(low), TextArray(high))) {
            auto k = row[0].as<std::size_t>();
            if (k >= 1 && k <= unknown.size())
                before[unknown[k - 1]].emplace(row[1].as<std::string>(), row[2].as<std::string>());
        }
    }
    std::vector<Rows> after = before;
    for (size_t i = 0; i < guarded.size(); ++i) effect.ApplyTo(nodes[i], after[i]);
    audits_.clear();
    if (check) {
        for (size_t i = 0; i < guarded.size(); ++i) {
            if (auto error = check(guarded[i], TreeOf(nodes[i], before[i]), TreeOf(nodes[i], after[i]))) {
                audits_.clear();
                return error;
            }
        }
    }

    // Written with the transaction's next statement: the updates of a group cost no round trip
    // each past the reads they need.
    if (!pending_) pending_ = std::make_unique<Pending>();
    for (auto& w : writes) pending_->effect.Add(w);
    if (mark) {
        auto [at, added] = pending_->marks.emplace(mark->writer, mark->seq);
        if (!added) at->second = std::max(at->second, mark->seq);
    }
    std::move(audits_.begin(), audits_.end(), std::back_inserter(pending_->audits));
    audits_.clear();
    for (auto& w : writes) pending_->paths.push_back(w.path.ToString());
    for (auto& [node, rows] : known_) effect.ApplyTo(node, rows);
    for (size_t i = 0; i < guarded.size(); ++i) known_.emplace(nodes[i], std::move(after[i]));
    return std::nullopt;
}

void PgStore::Flush() {
    if (!pending_ || !open_) return;
    auto pending = std::move(pending_);
    const Effect& effect = pending->effect;
    std::vector<std::string> exact(effect.exact.begin(), effect.exact.end()), low, high;
    for (auto& s : effect.subtrees) {
        exact.push_back(s);
        low.push_back(RangeLow(s));
        high.push_back(RangeHigh(s));
    }
    std::vector<std::string> paths, values;
    for (auto& [path, text] : effect.leaves) {
        paths.push_back(path);
        values.push_back(text);
    }
    std::vector<std::string> writers;
    std::vector<std::int64_t> seqs;
    for (auto& [writer, seq] : pending->marks) {
        writers.push_back(writer);
        seqs.push_back(seq);
    }
    std::vector<std::string> accounts, leaves, olds, news;
    std::vector<std::int64_t> ats;
    for (auto& a : pending->audits) {
        accounts.push_back(a.account);
        leaves.push_back(a.leaf);
        olds.push_back(a.before);
        news.push_back(a.after);
        ats.push_back(a.at);
    }
    // The other processes' listeners learn of it at commit: origin, then one path a line; past the
    // size a notification may have, no paths (anything may have changed).
    std::string payload = PgChangeFeed::Origin();
    for (auto& p : pending->paths) payload += "\n" + p;
    if (payload.size() > 7000) payload = PgChangeFeed::Origin() + "\n*";
    open_->work.exec_prepared("write", effect.all, TextArray(exact), TextArray(low), TextArray(high),
                              TextArray(paths), TextArray(values), TextArray(writers), IntArray(seqs),
                              TextArray(accounts), TextArray(leaves), TextArray(olds), TextArray(news),
                              IntArray(ats), std::string(PgChangeFeed::kChannel), payload);
}

void PgStore::BeginGroup() {
    if (grouping_) return;
    grouping_ = true;
    groupBroken_ = false;
}

std::optional<WriteFailure> PgStore::CommitGroup() {
    if (!grouping_) return std::nullopt;
    grouping_ = false;
    bool broken = std::exchange(groupBroken_, false);
    if (broken) {
        Drop();
        return WriteFailure::NotCommitted("the transaction of its group was lost");
    }
    try {
        CommitOpen();
        return std::nullopt;
    } catch (const std::exception& e) {
        Drop();
        return WriteFailure::NotCommitted(Masked(e.what()));
    }
}

std::int64_t PgStore::AppliedSequence(const std::string& writer) {
    pqxx::result r;
    std::int64_t pending = 0;
    if (open_) {
        // The marks not yet written are known here; nothing else written changes the answer.
        if (pending_)
            if (auto at = pending_->marks.find(writer); at != pending_->marks.end()) pending = at->second;
        r = open_->work.exec_prepared("applied", writer);
    } else {
        if (!conn_ || !conn_->is_open()) Connect();
        pqxx::nontransaction n(*conn_);
        r = n.exec_prepared("applied", writer);
    }
    return std::max(pending, r.empty() ? std::int64_t{0} : r[0][0].as<std::int64_t>());
}

void PgStore::AppendAudit(const std::string& account, const DbPath& leaf, const Json& before,
                          const Json& after, std::int64_t at) {
    // Called from an update's check: written with that update, and only if it is kept.
    if (current_) {
        audits_.push_back({account, leaf.ToString(), before.dump(), after.dump(), at});
        return;
    }
    Flush();
    Tx().exec_params("INSERT INTO audit (account, leaf, old, new, at) VALUES ($1, $2, $3, $4, $5)", account,
                     leaf.ToString(), before.dump(), after.dump(), at);
}

}  // namespace platform::backend
