/*
 * Stores a JSON tree as one SQLite row per leaf and rebuilds subtrees from ranges of paths. Apply
 * runs its writes, checks and sequence mark in one transaction, or in a savepoint while a group is
 * open, and guard objects undo whatever was not explicitly completed. Reads and writes share a few
 * prepared statements, which are reset before each new use. A group runs from BeginGroup to
 * CommitGroup, and if SQLite drops its transaction midway, groupBroken_ makes the remaining
 * updates and the commit fail instead of landing separately.
 */
#include "platform/backend/SqliteStore.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <thread>
#include <utility>

#include "platform/backend/StoreFile.h"
#include "platform/backend/StoreRows.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {

using store_rows::ParseLeaf;
using store_rows::Place;
using store_rows::RangeHigh;
using store_rows::RangeLow;

// SQLite refuses new bindings on a statement that is still mid-step, and an unfinished SELECT
// keeps its read open, so this runs before binding and again after reading.
void Reset(SQLite::Statement& s) {
    s.reset();
    s.clearBindings();
}

// Rolls back on scope exit unless Committed was called, which covers refusals and exceptions
// alike. IMMEDIATE takes the write lock at the start, so that the values read before the writes
// cannot be changed by another connection meanwhile.
class TransactionGuard {
  public:
    explicit TransactionGuard(SQLite::Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~TransactionGuard() {
        if (open_) {
            try {
                db_.exec("ROLLBACK");
            } catch (const std::exception& e) {
                engine::Log::Error("backend store: rollback failed: {}", e.what());
            }
        }
    }
    void Committed() { open_ = false; }

  private:
    SQLite::Database& db_;
    bool open_ = true;
};

// Autocommit is off only inside a transaction. SQLite can end one by itself on errors such as a
// full disk, so this asks the connection instead of trusting our own flags.
bool InTransaction(SQLite::Database& db) {
    return sqlite3_get_autocommit(db.getHandle()) == 0;
}

// One update inside a group's transaction: undone alone unless released.
class SavepointGuard {
  public:
    SavepointGuard(SQLite::Database& db, bool& broken) : db_(db), broken_(broken) {
        db_.exec("SAVEPOINT one_update");
    }
    ~SavepointGuard() {
        if (!open_) return;
        try {
            // With the transaction gone the savepoint is gone too, and so are the group's earlier
            // updates. The flag tells Apply and CommitGroup.
            if (!InTransaction(db_)) {
                broken_ = true;
                return;
            }
            // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; RELEASE then
            // removes it.
            db_.exec("ROLLBACK TO one_update");
            db_.exec("RELEASE one_update");
        } catch (const std::exception& e) {
            broken_ = true;
            engine::Log::Error("backend store: rollback of one update failed: {}", e.what());
        }
    }
    void Release() {
        // Should this throw, open_ is still true and the destructor undoes the update.
        db_.exec("RELEASE one_update");
        open_ = false;
    }

  private:
    SQLite::Database& db_;
    bool& broken_;
    bool open_ = true;
};

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file, bool durable) : file_(file) {
    db_ = OpenStoreFile(file, [&](SQLite::Database& db) {
        db.exec("PRAGMA journal_mode=WAL");
        // WAL keeps every commit atomic across crashes; NORMAL may give back the last commits after a
        // power loss, but never a half-applied one.
        db.exec(durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        // Without a rowid the rows are stored in path order, so a subtree lies together and is
        // read as one range scan.
        db.exec(
            "CREATE TABLE IF NOT EXISTS node (path TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT "
            "ROWID");
        db.exec(
            "CREATE TABLE IF NOT EXISTS applied (writer TEXT PRIMARY KEY NOT NULL, seq INTEGER NOT NULL) "
            "WITHOUT ROWID");
    });
    Prepare();
}

// Sets no journal mode and creates no tables, as the connection is read-only. A file without the
// node table therefore fails in Prepare. A busy database is waited for up to 5000 milliseconds.
SqliteStore::SqliteStore(const std::filesystem::path& file, ReaderTag) : file_(file), reader_(true) {
    try {
        db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READONLY);
        db_->setBusyTimeout(5000);
    } catch (const SQLite::Exception& e) {
        throw StoreOpenError(StoreFaultOf(e.getErrorCode()), file.string() + ": " + e.what());
    }
    Prepare();
}

std::unique_ptr<SqliteStore> SqliteStore::OpenReader(const std::filesystem::path& file) {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SqliteStore>(new SqliteStore(file, ReaderTag{}));
}

void SqliteStore::Prepare() {
    const auto& file = file_;
    // Prepared once the connection is a member: should one fail, those made are finalized before
    // the connection closes.
    try {
        selectExact_ = std::make_unique<SQLite::Statement>(*db_, "SELECT value FROM node WHERE path = ?1");
        // The range is half-open and ordered by path. It covers what lies below a node, not the
        // node's own row, which is why reads and deletes pair it with an exact statement.
        selectRange_ = std::make_unique<SQLite::Statement>(
            *db_, "SELECT path, value FROM node WHERE path >= ?1 AND path < ?2 ORDER BY path");
        selectAll_ = std::make_unique<SQLite::Statement>(*db_, "SELECT path, value FROM node ORDER BY path");
        deleteExact_ = std::make_unique<SQLite::Statement>(*db_, "DELETE FROM node WHERE path = ?1");
        deleteRange_ =
            std::make_unique<SQLite::Statement>(*db_, "DELETE FROM node WHERE path >= ?1 AND path < ?2");
        insert_ = std::make_unique<SQLite::Statement>(
            *db_, "INSERT OR REPLACE INTO node (path, value) VALUES (?1, ?2)");
    } catch (const SQLite::Exception& e) {
        throw StoreOpenError(StoreFaultOf(e.getErrorCode()), file.string() + ": " + e.what());
    }
}

SqliteStore::~SqliteStore() = default;

Json SqliteStore::Read(const DbPath& path, std::size_t maxBytes) {
    // BEGIN does not nest, so the writing connection, which may be inside a group, reads directly
    // and sees the group's uncommitted updates.
    if (!reader_) return ReadUnlocked(path, maxBytes);
    // A read of a leaf or a subtree takes two statements: one transaction keeps them on one commit.
    db_->exec("BEGIN");
    try {
        Json node = ReadUnlocked(path, maxBytes);
        db_->exec("COMMIT");
        return node;
    } catch (...) {
        // If SQLite has already ended the transaction, a ROLLBACK would throw and hide the first
        // error. If it is still open, leaving it so would make the next BEGIN fail.
        if (InTransaction(*db_)) db_->exec("ROLLBACK");
        throw;
    }
}

// Returns null when nothing is stored at the path. A maxBytes of 0 means no limit; otherwise key
// text below the path and value text both count. Reading "a" with rows "a/b" = 1 and "a/cc" = 22
// charges 2 and then 4 bytes, so a limit of 5 throws at the second row.
Json SqliteStore::ReadUnlocked(const DbPath& path, std::size_t maxBytes) {
    Json tree;
    std::size_t bytes = 0;
    // Counted as the rows come, so that a node too large is refused before it is built whole.
    auto charge = [&](SQLite::Statement& s, std::size_t keyBytes, std::size_t valueBytes) {
        ++rowsRead_;
        bytes += keyBytes + valueBytes;
        if (maxBytes == 0 || bytes <= maxBytes) return;
        Reset(s);
        throw ReadTooLarge("node too large to read (at most " + std::to_string(maxBytes) + " bytes)");
    };
    if (path.IsRoot()) {
        Reset(*selectAll_);
        while (selectAll_->executeStep()) {
            std::string p = selectAll_->getColumn(0).getString();
            std::string text = selectAll_->getColumn(1).getString();
            charge(*selectAll_, p.size(), text.size());
            if (auto leaf = ParseLeaf(p, text)) Place(tree, p, std::move(*leaf));
        }
        Reset(*selectAll_);
        return tree;
    }
    std::string p = path.ToString();
    Reset(*selectExact_);
    selectExact_->bind(1, p);
    // Apply keeps a path from being both a leaf and a parent, so a hit here ends the read without
    // looking at the range.
    if (selectExact_->executeStep()) {
        std::string text = selectExact_->getColumn(0).getString();
        charge(*selectExact_, 0, text.size());
        auto leaf = ParseLeaf(p, text);
        Reset(*selectExact_);
        return leaf ? *leaf : Json();
    }
    Reset(*selectExact_);
    Reset(*selectRange_);
    selectRange_->bind(1, RangeLow(p));
    selectRange_->bind(2, RangeHigh(p));
    // Steps over the path and its slash: for "a/b" it is 4, and the row "a/b/c/d" is placed as
    // "c/d".
    const size_t skip = p.size() + 1;
    while (selectRange_->executeStep()) {
        std::string full = selectRange_->getColumn(0).getString();
        std::string text = selectRange_->getColumn(1).getString();
        charge(*selectRange_, full.size() - std::min(full.size(), skip), text.size());
        if (auto leaf = ParseLeaf(full, text))
            Place(tree, std::string_view(full).substr(skip), std::move(*leaf));
    }
    Reset(*selectRange_);
    return tree;
}

// Clears both forms a node can take, a single leaf row or a range of rows below it. Deleting
// something absent is no error.
void SqliteStore::DeleteSubtree(const DbPath& path) {
    if (path.IsRoot()) {
        db_->exec("DELETE FROM node");
        return;
    }
    std::string p = path.ToString();
    Reset(*deleteExact_);
    deleteExact_->bind(1, p);
    deleteExact_->exec();
    Reset(*deleteRange_);
    deleteRange_->bind(1, RangeLow(p));
    deleteRange_->bind(2, RangeHigh(p));
    deleteRange_->exec();
    Reset(*deleteRange_);
}

void SqliteStore::InsertLeaves(const std::string& prefix, const Json& value) {
    store_rows::ForEachLeaf(prefix, value, [&](const std::string& path, const Json& leaf) {
        Reset(*insert_);
        insert_->bind(1, path);
        insert_->bind(2, leaf.dump());
        insert_->exec();
    });
}

// Returns nothing on success and a refusal when a rule or the check turned the update down. Store
// errors inside ApplyWrites pass through as exceptions, after the guard on the stack has undone
// the update.
std::optional<WriteFailure> SqliteStore::Apply(const std::vector<DbWrite>& writes,
                                               const std::vector<DbPath>& guarded, const Check& check,
                                               const SequenceMark* mark) {
    if (!grouping_) {
        TransactionGuard transaction(*db_);
        if (auto refusal = ApplyWrites(writes, guarded, check, mark)) return WriteFailure::Refusal(*refusal);
        Commit("COMMIT");
        transaction.Committed();
        return std::nullopt;
    }
    // Were the group's transaction gone, this update would commit on its own and before the rest.
    if (groupBroken_ || !InTransaction(*db_)) {
        groupBroken_ = true;
        return WriteFailure::NotCommitted("the transaction of its group was lost");
    }
    SavepointGuard savepoint(*db_, groupBroken_);
    if (auto refusal = ApplyWrites(writes, guarded, check, mark)) return WriteFailure::Refusal(*refusal);
    savepoint.Release();
    return std::nullopt;
}

// The delay falls while the transaction is still open. The count rises only after the statement
// succeeds, so a whole group adds one.
void SqliteStore::Commit(const char* statement) {
    if (commitDelay_.count() > 0) std::this_thread::sleep_for(commitDelay_);
    db_->exec(statement);
    ++commits_;
}

void SqliteStore::BeginGroup() {
    // Groups do not nest: a second call joins the open one, and the first CommitGroup ends it.
    if (grouping_) return;
    db_->exec("BEGIN IMMEDIATE");
    // Set after BEGIN, so a failed start leaves the store ungrouped.
    grouping_ = true;
    groupBroken_ = false;
}

std::optional<WriteFailure> SqliteStore::CommitGroup() {
    if (!grouping_) return std::nullopt;
    // Both flags are cleared before anything can fail, so the store leaves group mode whatever the
    // outcome and a new group can begin.
    grouping_ = false;
    bool broken = std::exchange(groupBroken_, false);
    try {
        if (broken || !InTransaction(*db_)) {
            // The group may be marked broken with its transaction still open, when undoing one
            // update failed. Nothing of it may be committed then.
            if (InTransaction(*db_)) db_->exec("ROLLBACK");
            return WriteFailure::NotCommitted("the transaction of its group was lost");
        }
        Commit("COMMIT");
        return std::nullopt;
    } catch (const std::exception& e) {
        // A failed COMMIT can leave the transaction open, which would block the next BEGIN.
        try {
            if (InTransaction(*db_)) db_->exec("ROLLBACK");
        } catch (const std::exception& again) {
            engine::Log::Error("backend store: rollback failed: {}", again.what());
        }
        return WriteFailure::NotCommitted(e.what());
    }
}

// Works in a fixed order: read the guarded nodes, apply the writes in sequence, let the check
// compare before with after, then record the mark. A refusal may come after rows have changed, so
// the caller must hold a guard that undoes them.
std::optional<std::string> SqliteStore::ApplyWrites(const std::vector<DbWrite>& writes,
                                                    const std::vector<DbPath>& guarded, const Check& check,
                                                    const SequenceMark* mark) {
    std::vector<Json> before;
    before.reserve(guarded.size());
    for (auto& g : guarded) before.push_back(ReadUnlocked(g));

    std::set<std::string> clearedAncestors;
    for (auto& w : writes) {
        // A leaf row needs a path, and the root has none to store a scalar under.
        if (w.path.IsRoot() && !w.value.is_null() && !w.value.is_object())
            return "the root holds only children";
        DeleteSubtree(w.path);
        if (w.value.is_null()) continue;
        // A leaf above the new value turns into the object that holds it.
        DbPath ancestor = w.path.Parent();
        while (!ancestor.IsRoot()) {
            std::string a = ancestor.ToString();
            // Ancestors already cleared in this call are remembered. Finding one means those above
            // it are clear as well: after "a/b/c", a write to "a/b/d" stops at "a/b".
            if (!clearedAncestors.insert(a).second) break;
            Reset(*deleteExact_);
            deleteExact_->bind(1, a);
            deleteExact_->exec();
            ancestor = ancestor.Parent();
        }
        std::string p = w.path.ToString();
        InsertLeaves(p, w.value);
        // What it wrote may be a later write's ancestor, a leaf to clear again.
        if (w.path.IsRoot()) {
            clearedAncestors.clear();
        } else {
            clearedAncestors.erase(p);
            clearedAncestors.erase(clearedAncestors.lower_bound(RangeLow(p)),
                                   clearedAncestors.lower_bound(RangeHigh(p)));
        }
    }
    if (check) {
        // The check sees the combined result of all writes, not each step. The first error ends
        // the update.
        for (size_t i = 0; i < guarded.size(); ++i)
            if (auto error = check(guarded[i], before[i], ReadUnlocked(guarded[i]))) return error;
    }
    // Written in the same transaction as the data, so the recorded number and the writes it stands
    // for are kept or lost together. The max keeps a late, lower number from moving it back: 7
    // stays 7 when 5 arrives.
    if (mark) {
        SQLite::Statement record(*db_,
                                 "INSERT INTO applied (writer, seq) VALUES (?1, ?2) ON CONFLICT(writer) DO "
                                 "UPDATE SET seq = max(seq, excluded.seq)");
        record.bind(1, mark->writer);
        record.bind(2, static_cast<std::int64_t>(mark->seq));
        record.exec();
    }
    return std::nullopt;
}

std::int64_t SqliteStore::AppliedSequence(const std::string& writer) {
    SQLite::Statement select(*db_, "SELECT seq FROM applied WHERE writer = ?1");
    select.bind(1, writer);
    // A writer with no record yields 0.
    return select.executeStep() ? select.getColumn(0).getInt64() : 0;
}

// Must have run on this file before AppendAudit, whose INSERT cannot be prepared without the
// table. Repeating it is harmless.
void SqliteStore::EnableAudit() {
    db_->exec(
        "CREATE TABLE IF NOT EXISTS audit (id INTEGER PRIMARY KEY, account TEXT NOT NULL, leaf TEXT NOT "
        "NULL, "
        "old TEXT NOT NULL, new TEXT NOT NULL, at INTEGER NOT NULL)");
}

// Opens no transaction of its own: inside a group's transaction the row is kept or dropped with
// the group, otherwise the INSERT commits by itself. An absent value is stored as the text "null",
// which satisfies NOT NULL.
void SqliteStore::AppendAudit(const std::string& account, const DbPath& leaf, const Json& before,
                              const Json& after, std::int64_t at) {
    SQLite::Statement insert(*db_,
                             "INSERT INTO audit (account, leaf, old, new, at) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(1, account);
    insert.bind(2, leaf.ToString());
    insert.bind(3, before.dump());
    insert.bind(4, after.dump());
    insert.bind(5, static_cast<std::int64_t>(at));
    insert.exec();
}

}  // namespace platform::backend
