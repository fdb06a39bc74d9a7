/*
 * Keeps accounts, sessions and ID tokens in PostgreSQL tables and carries token changes between
 * processes. The store's queries run through InTransaction on one connection, opened when needed;
 * a token change also sends a notification: the sender's origin, a newline, then fields split by
 * tabs, the first of them I, T or A. The feed at the end hears that channel, skips its own origin
 * and applies the change to the registry in memory, which it also fills from the table on each
 * connect. The store's read_ map is what Save compares a record with.
 */
#include "platform/backend/PgAccountStore.h"

#include <chrono>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/JsonStore.h"
#include "platform/backend/PgChangeFeed.h"
#include "platform/backend/PgStore.h"
#include "platform/backend/StoreFile.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {

// Taken by every process that creates the tables, so that two starting at once do not race.
constexpr std::int64_t kAccountSchemaLock = 0x7472'7563'6f00'0002;

// RecordOf's indexes and the parameters $1 to $10 of Insert and Save follow this order, so a new
// column has to be added in all of them.
constexpr const char* kColumns =
    "uid, email, password_hash, anonymous, verified, disabled, created_at, last_auth_at, failed_count, "
    "failed_since";

// NULL for an anonymous account: many of them, each without an address.
std::optional<std::string> EmailParam(const AccountRecord& r) {
    // A UNIQUE column takes many NULLs but only one empty string, so a second anonymous account
    // would be refused if "" were stored.
    if (r.email.empty()) return std::nullopt;
    return r.email;
}

// Reads by position, as kColumns lists them. A NULL address comes back as "", the reverse of
// EmailParam, so that Save finds an anonymous account's address unchanged.
AccountRecord RecordOf(const pqxx::row& row) {
    AccountRecord r;
    r.uid = row[0].as<std::string>();
    r.email = row[1].is_null() ? "" : row[1].as<std::string>();
    r.passwordHash = row[2].as<std::string>();
    r.anonymous = row[3].as<bool>();
    r.verified = row[4].as<bool>();
    r.disabled = row[5].as<bool>();
    r.createdAt = row[6].as<std::int64_t>();
    r.lastAuthAt = row[7].as<std::int64_t>();
    r.failedCount = row[8].as<std::int32_t>();
    r.failedSince = row[9].as<std::int64_t>();
    return r;
}

// PostgreSQL refuses a notification payload of 8000 bytes or more.
constexpr std::size_t kMaxPayload = 7000;

}  // namespace

PgAccountStore::PgAccountStore(std::string url, std::string origin)
    : url_(std::move(url)), origin_(origin.empty() ? PgChangeFeed::Origin() : std::move(origin)) {
    try {
        pqxx::work w(Connection());
        // Held until the transaction ends, by commit or by failure, so it needs no unlocking. A
        // second process waits here and then finds the tables made; IF NOT EXISTS alone can still
        // fail when two sessions create the same table at once.
        w.exec_params("SELECT pg_advisory_xact_lock($1)", kAccountSchemaLock);
        w.exec(
            "CREATE TABLE IF NOT EXISTS account ("
            " uid text PRIMARY KEY, email text UNIQUE, password_hash text NOT NULL,"
            " anonymous boolean NOT NULL, verified boolean NOT NULL, disabled boolean NOT NULL,"
            " created_at bigint NOT NULL, last_auth_at bigint NOT NULL,"
            " failed_count integer NOT NULL, failed_since bigint NOT NULL)");
        w.exec(
            "CREATE TABLE IF NOT EXISTS session (token_hash text PRIMARY KEY, uid text NOT NULL,"
            " created_at bigint NOT NULL)");
        w.exec("CREATE INDEX IF NOT EXISTS session_uid ON session (uid)");
        w.exec(
            "CREATE TABLE IF NOT EXISTS id_token (token_hash text PRIMARY KEY, uid text NOT NULL,"
            " expires_at bigint NOT NULL)");
        w.exec("CREATE INDEX IF NOT EXISTS id_token_uid ON id_token (uid)");
        w.exec("CREATE INDEX IF NOT EXISTS id_token_expiry ON id_token (expires_at)");
        w.commit();
    } catch (const std::exception& e) {
        conn_.reset();
        // The error text may quote the connection string, so the whole message goes through the
        // mask.
        throw StoreOpenError(StoreFault::Unavailable,
                             MaskStorePassword(StoreLocation::Postgres(url_).Describe() + ": " + e.what()));
    }
}

PgAccountStore::~PgAccountStore() = default;

// Takes the caller's transaction, so the announcement and the row change stand or fall together.
// Origin 77-1 and a change of T, tab, h1 travel as two lines, which PgIdTokenFeed::Notified takes
// apart again.
void PgAccountStore::Notify(pqxx::work& w, const std::string& change) {
    // Who sent it, then one change of the registry.
    w.exec_params("SELECT pg_notify($1, $2)", kChannel, origin_ + "\n" + change);
}

pqxx::connection& PgAccountStore::Connection() {
    // A connection found closed is replaced before the transaction starts. The reference returned
    // is good only until conn_ is next reset.
    if (!conn_ || !conn_->is_open()) conn_ = std::make_unique<pqxx::connection>(WithConnectTimeout(url_));
    return *conn_;
}

// The body's result is handed out only after the commit. If the body throws, `w` is destroyed
// uncommitted and the transaction rolls back. Errors other than a broken connection pass through
// with their type, which Save needs to recognise a unique violation. `w` lives inside the try
// block, so it is gone before the handler drops its connection.
template <class Body>
auto PgAccountStore::InTransaction(Body body) -> decltype(body(std::declval<pqxx::work&>())) {
    try {
        pqxx::work w(Connection());
        if constexpr (std::is_void_v<decltype(body(w))>) {
            body(w);
            w.commit();
        } else {
            auto result = body(w);
            w.commit();
            return result;
        }
    } catch (const pqxx::broken_connection& e) {
        // Whether a commit under way went through is unknown: the caller hears of a failure.
        conn_.reset();
        throw std::runtime_error(MaskStorePassword(e.what()));
    }
}

std::optional<AccountRecord> PgAccountStore::FindBy(const char* column, const std::string& value) {
    // `column` is one of two constants, never outside input.
    std::string query = std::string("SELECT ") + kColumns + " FROM account WHERE " + column + " = $1";
    auto found = InTransaction([&](pqxx::work& w) -> std::optional<AccountRecord> {
        auto rows = w.exec_params(query, value);
        if (rows.empty()) return std::nullopt;
        return RecordOf(rows[0]);
    });
    // Both lookups leave their result here, so a later Save knows which values this process
    // started from.
    if (found) Remember(*found);
    return found;
}

std::optional<AccountRecord> PgAccountStore::FindByUid(const std::string& uid) {
    return FindBy("uid", uid);
}

std::optional<AccountRecord> PgAccountStore::FindByEmail(const std::string& email) {
    if (email.empty()) return std::nullopt;
    return FindBy("email", email);
}

bool PgAccountStore::Insert(const AccountRecord& r) {
    // A taken uid or e-mail inserts nothing, in any process.
    std::string query = std::string("INSERT INTO account (") + kColumns +
                        ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING";
    bool inserted = InTransaction([&](pqxx::work& w) {
        // ON CONFLICT names no column, so it covers both the primary key and the unique address.
        // The row count then tells the outcome: 1 when inserted, 0 when either was taken.
        auto result = w.exec_params(query, r.uid, EmailParam(r), r.passwordHash, r.anonymous, r.verified,
                                    r.disabled, r.createdAt, r.lastAuthAt, r.failedCount, r.failedSince);
        return result.affected_rows() == 1;
    });
    if (inserted) Remember(r);
    return inserted;
}

bool PgAccountStore::Save(const AccountRecord& r) {
    // Only the fields changed since this process read the record are written, so that another
    // process's change of the others (a new password while a wrong one is counted here) stays.
    auto seen = read_.find(r.uid);
    // Takes a pointer to a member and compares that one field. For an account not in read_ it is
    // true for every field, so the whole record is written. Example: read with failedCount 0 and
    // saved with 1, only $18 is true, and a password hash replaced elsewhere meanwhile is kept.
    auto changed = [&](auto field) { return seen == read_.end() || seen->second.*field != r.*field; };
    try {
        InTransaction([&](pqxx::work& w) {
            w.exec_params(
                "UPDATE account SET email = CASE WHEN $11 THEN $2 ELSE email END,"
                " password_hash = CASE WHEN $12 THEN $3 ELSE password_hash END,"
                " anonymous = CASE WHEN $13 THEN $4 ELSE anonymous END,"
                " verified = CASE WHEN $14 THEN $5 ELSE verified END,"
                " disabled = CASE WHEN $15 THEN $6 ELSE disabled END,"
                " created_at = CASE WHEN $16 THEN $7 ELSE created_at END,"
                " last_auth_at = CASE WHEN $17 THEN $8 ELSE last_auth_at END,"
                " failed_count = CASE WHEN $18 THEN $9 ELSE failed_count END,"
                " failed_since = CASE WHEN $19 THEN $10 ELSE failed_since END"
                " WHERE uid = $1",
                r.uid, EmailParam(r), r.passwordHash, r.anonymous, r.verified, r.disabled, r.createdAt,
                r.lastAuthAt, r.failedCount, r.failedSince, changed(&AccountRecord::email),
                changed(&AccountRecord::passwordHash), changed(&AccountRecord::anonymous),
                changed(&AccountRecord::verified), changed(&AccountRecord::disabled),
                changed(&AccountRecord::createdAt), changed(&AccountRecord::lastAuthAt),
                changed(&AccountRecord::failedCount), changed(&AccountRecord::failedSince));
        });
    } catch (const pqxx::unique_violation&) {
        // The new address belongs to another account. The update was rolled back and read_ is
        // untouched, so the next Save still sees the same differences.
        return false;
    }
    // Last, because it may clear the map that `seen` points into. The record as given becomes the
    // new baseline: a field another process changed still equals it here, and so stays unwritten.
    Remember(r);
    return true;
}

void PgAccountStore::Remember(const AccountRecord& r) {
    constexpr std::size_t kRemembered = 1024;
    // Before a new account would exceed 1024 entries the whole map is emptied; one already in it
    // is just replaced. Forgetting an account loses no data, but its next Save writes all fields.
    if (read_.size() >= kRemembered && !read_.contains(r.uid)) read_.clear();
    read_[r.uid] = r;
}

void PgAccountStore::Delete(const std::string& uid) {
    // Harmless if the deletion then fails: a later Save merely finds no baseline.
    read_.erase(uid);
    InTransaction([&](pqxx::work& w) {
        w.exec_params("DELETE FROM account WHERE uid = $1", uid);
        w.exec_params("DELETE FROM session WHERE uid = $1", uid);
    });
}

void PgAccountStore::AddSession(const std::string& tokenHash, const std::string& uid,
                                std::int64_t createdAt) {
    InTransaction([&](pqxx::work& w) {
        w.exec_params("INSERT INTO session (token_hash, uid, created_at) VALUES ($1, $2, $3)", tokenHash, uid,
                      createdAt);
    });
}

std::optional<std::string> PgAccountStore::SessionUid(const std::string& tokenHash) {
    return InTransaction([&](pqxx::work& w) -> std::optional<std::string> {
        auto rows = w.exec_params("SELECT uid FROM session WHERE token_hash = $1", tokenHash);
        if (rows.empty()) return std::nullopt;
        return rows[0][0].as<std::string>();
    });
}

void PgAccountStore::DeleteSession(const std::string& tokenHash) {
    InTransaction(
        [&](pqxx::work& w) { w.exec_params("DELETE FROM session WHERE token_hash = $1", tokenHash); });
}

void PgAccountStore::DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash) {
    InTransaction([&](pqxx::work& w) {
        // When keepTokenHash matches none of the account's sessions, all of them go.
        w.exec_params("DELETE FROM session WHERE uid = $1 AND token_hash <> $2", uid, keepTokenHash);
    });
}

void PgAccountStore::PublishIdToken(const std::string& tokenHash, const std::string& uid,
                                    std::int64_t expiresAt, std::int64_t now) {
    InTransaction([&](pqxx::work& w) {
        // Expired tokens are cleared on each issue, so the table needs no cleanup job. With `now`
        // 100, a token expiring at 100 goes and one expiring at 101 stays; both times must be in
        // the same unit.
        w.exec_params("DELETE FROM id_token WHERE expires_at <= $1", now);
        w.exec_params(
            "INSERT INTO id_token (token_hash, uid, expires_at) VALUES ($1, $2, $3) ON CONFLICT (token_hash) "
            "DO UPDATE SET uid = excluded.uid, expires_at = excluded.expires_at",
            tokenHash, uid, expiresAt);
        Notify(w, "I\t" + tokenHash + "\t" + uid + "\t" + std::to_string(expiresAt));
    });
}

void PgAccountStore::PublishIdTokenRevoked(const std::string& tokenHash) {
    InTransaction([&](pqxx::work& w) {
        // The notification goes out even when no row matched.
        w.exec_params("DELETE FROM id_token WHERE token_hash = $1", tokenHash);
        Notify(w, "T\t" + tokenHash);
    });
}

void PgAccountStore::PublishAccountRevoked(const std::string& uid) {
    InTransaction([&](pqxx::work& w) {
        // The tokens that end are named, so that one the account gets right after (on any process)
        // is not taken with them when the notification arrives late.
        std::string change = "A\t" + uid;
        // RETURNING deletes and lists in one statement, so the tokens announced are exactly those
        // removed.
        for (auto row : w.exec_params("DELETE FROM id_token WHERE uid = $1 RETURNING token_hash", uid))
            change += "\t" + row[0].as<std::string>();
        // With hashes of 64 characters and a uid of 20, 107 tokens make 22 + 107 * 65 = 6977 bytes
        // and are still named. One more passes 7000, and the short form revokes the whole account
        // instead. The gap up to 8000 leaves room for the origin that Notify puts in front.
        if (change.size() > kMaxPayload) change = "A\t" + uid;
        Notify(w, change);
    });
}

// --- the feed ------------------------------------------------------------------------------------

namespace {
// Splits at each tab and keeps empty fields. Text without a tab gives one field, so the result is
// never empty and fields[0] can be read.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t tab; (tab = text.find('\t', at)) != std::string::npos; at = tab + 1)
        out.push_back(text.substr(at, tab - at));
    out.push_back(text.substr(at));
    return out;
}

}  // namespace

// The listener's thread starts while listener_ is being constructed and may call Reload at once,
// so the members it uses have to be initialised before it.
PgIdTokenFeed::PgIdTokenFeed(std::string url, std::shared_ptr<IdTokenRegistry> registry, std::string origin)
    : registry_(std::move(registry)),
      origin_(origin.empty() ? PgChangeFeed::Origin() : std::move(origin)),
      listener_(std::move(url), PgAccountStore::kChannel, "backend: the ID token feed",
                {[this](pqxx::connection& c, bool) { Reload(c); },
                 [this](const std::string& payload) { Notified(payload); }}) {}

void PgIdTokenFeed::Reload(pqxx::connection& c) {
    std::map<std::string, IdTokenRegistry::Known> known;
    // Taken before the table is read, so the mark is never later than the rows handed over with
    // it.
    std::uint64_t mark = registry_->Mark();
    {
        pqxx::read_transaction r(c);
        for (auto row : r.exec("SELECT token_hash, uid, expires_at FROM id_token"))
            known[row[0].as<std::string>()] = {row[1].as<std::string>(), row[2].as<std::int64_t>()};
    }
    // The read transaction is closed by now: libpqxx delivers no notifications while one is open
    // on the connection.
    registry_->Reload(std::move(known), mark);
    ready_ = true;
}

void PgIdTokenFeed::Notified(const std::string& payload) {
    size_t line = payload.find('\n');
    // This process's own changes are in its registry already.
    if (line == std::string::npos || payload.compare(0, line, origin_) == 0) return;
    // After the origin's line, I, h1, u1 and 900 become four fields, and the registry learns token
    // h1 of account u1 with expiry 900. An A with only a uid revokes the whole account; with
    // hashes behind it, just those tokens.
    auto fields = Fields(payload.substr(line + 1));
    try {
        if (fields.size() == 4 && fields[0] == "I")
            registry_->Learn(fields[1], fields[2], std::stoll(fields[3]));
        else if (fields.size() == 2 && fields[0] == "T")
            registry_->ForgetHash(fields[1]);
        else if (fields.size() == 2 && fields[0] == "A")
            registry_->RevokeAccount(fields[1]);
        else if (fields.size() > 2 && fields[0] == "A")
            registry_->RevokeAccount(fields[1], {fields.begin() + 2, fields.end()});
        else
            engine::Log::Warning("backend: an ID token notification of an unknown form was ignored");
    } catch (const std::exception&) {
        // stoll throws on an expiry that is no number. Let out of here, the exception would reach
        // PgListener::Loop, which takes any for a lost connection and reconnects.
        engine::Log::Warning("backend: an ID token notification of an unknown form was ignored");
    }
}

}  // namespace platform::backend
