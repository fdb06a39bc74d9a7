#include "platform/backend/StoreFile.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "platform/engine/Paths.h"

namespace platform::backend {
namespace {
namespace fs = std::filesystem;

// SQLite keeps these beside a store; they belong to it and go where it goes.
constexpr std::string_view kJournalSuffixes[] = {"-wal", "-shm", "-journal"};

// A store waits this long for a lock once it is in use; the check on open waits for nothing, so a
// store held by someone else is tried again later on the game's clock instead.
constexpr int kBusyTimeoutMs = 5000;
}  // namespace

StoreFault StoreFaultOf(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
        case SQLITE_OK:
            return StoreFault::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StoreFault::Damaged;
        default:
            return StoreFault::Unavailable;
    }
}

std::unique_ptr<SQLite::Database> OpenStoreFile(const fs::path& file,
                                                const std::function<void(SQLite::Database&)>& setup) {
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw StoreOpenError(StoreFault::Damaged, file.string() + " is not a file");
    try {
        auto db =
            std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db->setBusyTimeout(0);
        std::string verdict = db->execAndGet("PRAGMA integrity_check").getString();
        if (verdict != "ok")
            throw StoreOpenError(StoreFault::Damaged,
                                 file.string() + " failed its integrity check: " + verdict);
        db->exec("BEGIN IMMEDIATE");
        db->exec("ROLLBACK");
        db->setBusyTimeout(kBusyTimeoutMs);
        if (setup) setup(*db);
        return db;
    } catch (const SQLite::Exception& e) {
        throw StoreOpenError(StoreFaultOf(e.getErrorCode()), file.string() + ": " + e.what());
    }
}

std::optional<fs::path> MoveStoreAside(const fs::path& file) {
    auto aside =
        engine::Paths::MoveAside(file, {kJournalSuffixes[0], kJournalSuffixes[1], kJournalSuffixes[2]});
    if (!aside) return std::nullopt;
    // A journal left behind would be played into the new store.
    std::error_code ec;
    for (auto suffix : kJournalSuffixes) {
        auto journal = file;
        journal += std::string(suffix);
        if (fs::exists(fs::symlink_status(journal, ec))) return std::nullopt;
    }
    return aside;
}

}  // namespace platform::backend
