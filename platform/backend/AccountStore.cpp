#include "platform/backend/AccountStore.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include "platform/backend/StoreFile.h"

namespace platform::backend {
namespace {
constexpr const char* kColumns =
    "uid, email, password_hash, anonymous, verified, disabled, created_at, last_auth_at, failed_count, "
    "failed_since";

void Bind(SQLite::Statement& s, const AccountRecord& r) {
    s.bind(1, r.uid);
    if (r.email.empty())
        s.bind(2);  // NULL: many anonymous accounts, each without an address
    else
        s.bind(2, r.email);
    s.bind(3, r.passwordHash);
    s.bind(4, r.anonymous ? 1 : 0);
    s.bind(5, r.verified ? 1 : 0);
    s.bind(6, r.disabled ? 1 : 0);
    s.bind(7, static_cast<int64_t>(r.createdAt));
    s.bind(8, static_cast<int64_t>(r.lastAuthAt));
    s.bind(9, r.failedCount);
    s.bind(10, static_cast<int64_t>(r.failedSince));
}

bool IsConstraint(const SQLite::Exception& e) {
    return (e.getErrorCode() & 0xFF) == SQLITE_CONSTRAINT;
}
}  // namespace

SqliteAccountStore::SqliteAccountStore(const std::filesystem::path& file) {
    db_ = OpenStoreFile(file, [](SQLite::Database& db) {
        db.exec("PRAGMA journal_mode=WAL");
        db.exec(
            "CREATE TABLE IF NOT EXISTS account ("
            " uid TEXT PRIMARY KEY NOT NULL, email TEXT UNIQUE, password_hash TEXT NOT NULL,"
            " anonymous INTEGER NOT NULL, verified INTEGER NOT NULL, disabled INTEGER NOT NULL,"
            " created_at INTEGER NOT NULL, last_auth_at INTEGER NOT NULL,"
            " failed_count INTEGER NOT NULL, failed_since INTEGER NOT NULL)");
        db.exec(
            "CREATE TABLE IF NOT EXISTS session (token_hash TEXT PRIMARY KEY NOT NULL, uid TEXT NOT NULL,"
            " created_at INTEGER NOT NULL)");
    });
}

std::optional<AccountRecord> SqliteAccountStore::FindBy(const char* column, const std::string& value) {
    // `column` is one of two constants, never outside input.
    SQLite::Statement s(*db_, std::string("SELECT ") + kColumns + " FROM account WHERE " + column + " = ?1");
    s.bind(1, value);
    if (!s.executeStep()) return std::nullopt;
    AccountRecord r;
    r.uid = s.getColumn(0).getString();
    r.email = s.getColumn(1).isNull() ? "" : s.getColumn(1).getString();
    r.passwordHash = s.getColumn(2).getString();
    r.anonymous = s.getColumn(3).getInt() != 0;
    r.verified = s.getColumn(4).getInt() != 0;
    r.disabled = s.getColumn(5).getInt() != 0;
    r.createdAt = s.getColumn(6).getInt64();
    r.lastAuthAt = s.getColumn(7).getInt64();
    r.failedCount = s.getColumn(8).getInt();
    r.failedSince = s.getColumn(9).getInt64();
    return r;
}

std::optional<AccountRecord> SqliteAccountStore::FindByUid(const std::string& uid) {
    return FindBy("uid", uid);
}
std::optional<AccountRecord> SqliteAccountStore::FindByEmail(const std::string& email) {
    if (email.empty()) return std::nullopt;
    return FindBy("email", email);
}

bool SqliteAccountStore::Insert(const AccountRecord& record) {
    SQLite::Statement s(*db_, std::string("INSERT INTO account (") + kColumns +
                                  ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    Bind(s, record);
    try {
        s.exec();
    } catch (const SQLite::Exception& e) {
        if (IsConstraint(e)) return false;
        throw;
    }
    return true;
}

bool SqliteAccountStore::Save(const AccountRecord& record) {
    SQLite::Statement s(
        *db_,
        "UPDATE account SET email = ?2, password_hash = ?3, anonymous = ?4, verified = ?5,"
        " disabled = ?6, created_at = ?7, last_auth_at = ?8, failed_count = ?9, failed_since = ?10"
        " WHERE uid = ?1");
    Bind(s, record);
    try {
        s.exec();
    } catch (const SQLite::Exception& e) {
        if (IsConstraint(e)) return false;
        throw;
    }
    return true;
}

void SqliteAccountStore::Delete(const std::string& uid) {
    SQLite::Transaction transaction(*db_);
    SQLite::Statement a(*db_, "DELETE FROM account WHERE uid = ?1");
    a.bind(1, uid);
    a.exec();
    SQLite::Statement s(*db_, "DELETE FROM session WHERE uid = ?1");
    s.bind(1, uid);
    s.exec();
    transaction.commit();
}

void SqliteAccountStore::AddSession(const std::string& tokenHash, const std::string& uid,
                                    std::int64_t createdAt) {
    SQLite::Statement s(*db_, "INSERT INTO session (token_hash, uid, created_at) VALUES (?1, ?2, ?3)");
    s.bind(1, tokenHash);
    s.bind(2, uid);
    s.bind(3, static_cast<int64_t>(createdAt));
    s.exec();
}

std::optional<std::string> SqliteAccountStore::SessionUid(const std::string& tokenHash) {
    SQLite::Statement s(*db_, "SELECT uid FROM session WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    if (!s.executeStep()) return std::nullopt;
    return s.getColumn(0).getString();
}

void SqliteAccountStore::DeleteSession(const std::string& tokenHash) {
    SQLite::Statement s(*db_, "DELETE FROM session WHERE token_hash = ?1");
    s.bind(1, tokenHash);
    s.exec();
}

void SqliteAccountStore::DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash) {
    SQLite::Statement s(*db_, "DELETE FROM session WHERE uid = ?1 AND token_hash <> ?2");
    s.bind(1, uid);
    s.bind(2, keepTokenHash);
    s.exec();
}

}  // namespace platform::backend
