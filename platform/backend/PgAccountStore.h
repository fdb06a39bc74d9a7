#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

#include <pqxx/pqxx>

#include "platform/backend/AccountStore.h"
#include "platform/backend/IdTokenRegistry.h"
#include "platform/backend/PgListener.h"

namespace platform::backend {

// Accounts, sessions and ID tokens in the PostgreSQL database that holds the records, so that
// every backend process on it knows the same accounts and honours the same sessions and tokens.
// Each change is one transaction. ID tokens are kept as hashes with their expiry; an issued or
// revoked one is announced on a notification channel in the same transaction, so that it is
// delivered at commit only. A lost connection fails the call in progress (never reported done) and
// is opened again by the next one. Throws StoreOpenError when it cannot connect at first.
class PgAccountStore final : public AccountStore {
  public:
    // `origin` names this process in its notifications (empty: PgChangeFeed::Origin()).
    explicit PgAccountStore(std::string url, std::string origin = {});
    ~PgAccountStore() override;
    PgAccountStore(const PgAccountStore&) = delete;
    PgAccountStore& operator=(const PgAccountStore&) = delete;

    std::optional<AccountRecord> FindByUid(const std::string& uid) override;
    std::optional<AccountRecord> FindByEmail(const std::string& email) override;
    bool Insert(const AccountRecord& record) override;
    bool Save(const AccountRecord& record) override;
    void Delete(const std::string& uid) override;
    void AddSession(const std::string& tokenHash, const std::string& uid, std::int64_t createdAt) override;
    std::optional<std::string> SessionUid(const std::string& tokenHash) override;
    void DeleteSession(const std::string& tokenHash) override;
    void DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash) override;
    void PublishIdToken(const std::string& tokenHash, const std::string& uid, std::int64_t expiresAt,
                        std::int64_t now) override;
    void PublishIdTokenRevoked(const std::string& tokenHash) override;
    void PublishAccountRevoked(const std::string& uid) override;

    static constexpr const char* kChannel = "truco_id_tokens";

  private:
    pqxx::connection& Connection();
    // Runs `body` in one transaction; a lost connection is dropped so the next call opens another.
    template <class Body>
    auto InTransaction(Body body) -> decltype(body(std::declval<pqxx::work&>()));
    std::optional<AccountRecord> FindBy(const char* column, const std::string& value);

    void Notify(pqxx::work& w, const std::string& change);
    void Remember(const AccountRecord& record);

    std::string url_;
    std::string origin_;
    std::unique_ptr<pqxx::connection> conn_;
    std::unordered_map<std::string, AccountRecord> read_;  // each account as last read or written here
};

// Keeps a process's ID token registry in step with the tokens every process on the database has
// issued and revoked, on a connection and thread of its own, so that the room server's check stays
// a lookup in memory. At start and after a lost connection it reads the table again: accounts whose
// tokens went meanwhile are revoked in the registry, so their room connections close.
class PgIdTokenFeed {
  public:
    // The notifications of `origin` (empty: PgChangeFeed::Origin()) are this process's own, in the
    // registry already, and are passed over.
    PgIdTokenFeed(std::string url, std::shared_ptr<IdTokenRegistry> registry, std::string origin = {});
    PgIdTokenFeed(const PgIdTokenFeed&) = delete;
    PgIdTokenFeed& operator=(const PgIdTokenFeed&) = delete;

    // True once the table was read the first time.
    bool ready() const { return ready_; }

  private:
    void Reload(pqxx::connection& c);
    void Notified(const std::string& payload);
    std::shared_ptr<IdTokenRegistry> registry_;
    std::string origin_;
    std::atomic<bool> ready_{false};
    PgListener listener_;  // last: its thread ends before the rest goes away
};

}  // namespace platform::backend
