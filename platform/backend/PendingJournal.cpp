/*
 * Keeps requests in a SQLite file until they are removed, so they survive a restart. Append stores
 * a request for an account and returns its number, which is the key for Find and Remove, while
 * EntriesOf lists an account's requests in the order they were added. The same file holds an
 * installation id that is made once and then reused. SQLite errors leave these methods as
 * exceptions, since nothing here catches them.
 */
#include "platform/backend/PendingJournal.h"

#include <SQLiteCpp/Statement.h>

#include "platform/backend/Secrets.h"
#include "platform/engine/Log.h"

namespace platform::backend {

PendingJournal::PendingJournal(const std::filesystem::path& file) {
    db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // A lock held by another connection is waited on for up to 5000 milliseconds before a
    // statement fails.
    db_->setBusyTimeout(5000);
    db_->exec("PRAGMA journal_mode=WAL");
    // In WAL mode FULL syncs the log at each commit, so an entry is on disk when Append returns.
    // With NORMAL the latest commits could be lost in a power cut.
    db_->exec("PRAGMA synchronous=FULL");
    db_->exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    // AUTOINCREMENT: a number once given is never given again, even after its entry is deleted.
    db_->exec(
        "CREATE TABLE IF NOT EXISTS pending (seq INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, "
        "request TEXT NOT NULL)");
    SQLite::Statement select(*db_, "SELECT value FROM meta WHERE key = 'installation'");
    if (select.executeStep()) installation_ = select.getColumn(0).getString();
    // An id of any length but 32 counts as missing, so a new file and a damaged row both get a
    // fresh one.
    if (installation_.size() != 32) {
        installation_ = secrets::RandomHex(16);
        SQLite::Statement insert(*db_,
                                 "INSERT OR REPLACE INTO meta (key, value) VALUES ('installation', ?1)");
        insert.bind(1, installation_);
        insert.exec();
    }
}

PendingJournal::~PendingJournal() = default;

std::int64_t PendingJournal::Append(const std::string& uid, const Json& request) {
    SQLite::Statement insert(*db_, "INSERT INTO pending (uid, request) VALUES (?1, ?2)");
    insert.bind(1, uid);
    // The replace handler swaps invalid UTF-8 for a replacement character, where the default would
    // throw and the request would not be stored.
    insert.bind(2, request.dump(-1, ' ', false, Json::error_handler_t::replace));
    insert.exec();
    // The seq column is the table's rowid, so this is the number just given.
    return db_->getLastInsertRowid();
}

// A number that is not in the table deletes nothing and raises no error.
void PendingJournal::Remove(std::int64_t seq) {
    SQLite::Statement remove(*db_, "DELETE FROM pending WHERE seq = ?1");
    remove.bind(1, static_cast<std::int64_t>(seq));
    remove.exec();
}

namespace {
// Expects a statement standing on a row, with seq, uid and request in that order. An unreadable
// row is only skipped and stays in the table.
std::optional<PendingJournal::Entry> Read(SQLite::Statement& select) {
    PendingJournal::Entry entry;
    entry.seq = select.getColumn(0).getInt64();
    entry.uid = select.getColumn(1).getString();
    entry.request = Json::parse(select.getColumn(2).getString(), nullptr, false);
    if (entry.request.is_discarded() || !entry.request.is_object()) {
        engine::Log::Warning("backend: unreadable pending write {} skipped", entry.seq);
        return std::nullopt;
    }
    return entry;
}
}  // namespace

std::vector<PendingJournal::Entry> PendingJournal::EntriesOf(const std::string& uid) {
    SQLite::Statement select(*db_, "SELECT seq, uid, request FROM pending WHERE uid = ?1 ORDER BY seq");
    select.bind(1, uid);
    std::vector<Entry> out;
    while (select.executeStep())
        if (auto entry = Read(select)) out.push_back(std::move(*entry));
    return out;
}

// An empty result means either that there is no such entry or that its request could not be read.
std::optional<PendingJournal::Entry> PendingJournal::Find(std::int64_t seq) {
    SQLite::Statement select(*db_, "SELECT seq, uid, request FROM pending WHERE seq = ?1");
    select.bind(1, static_cast<std::int64_t>(seq));
    if (!select.executeStep()) return std::nullopt;
    return Read(select);
}

// Counts rows without parsing them, so the result can be higher than the number of entries
// EntriesOf returns.
std::size_t PendingJournal::CountOf(const std::string& uid) {
    SQLite::Statement select(*db_, "SELECT count(*) FROM pending WHERE uid = ?1");
    select.bind(1, uid);
    select.executeStep();
    return static_cast<std::size_t>(select.getColumn(0).getInt64());
}

std::size_t PendingJournal::Count() {
    SQLite::Statement select(*db_, "SELECT count(*) FROM pending");
    select.executeStep();
    return static_cast<std::size_t>(select.getColumn(0).getInt64());
}

}  // namespace platform::backend
