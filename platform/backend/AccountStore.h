#pragma once
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform::backend {

struct AccountRecord {
    std::string uid;
    std::string email;         // lower case; "" for an anonymous account
    std::string passwordHash;  // argon2id hash text; "" without a password
    bool anonymous = true;
    bool verified = false;
    bool disabled = false;
    std::int64_t createdAt = 0;    // unix seconds
    std::int64_t lastAuthAt = 0;   // last sign-in or re-authentication with a credential
    std::int32_t failedCount = 0;  // wrong passwords since failedSince
    std::int64_t failedSince = 0;
};

// Accounts and sessions. Only hashes of passwords and of session tokens are kept. Statements take
// bound parameters only; storage failures throw. Used from one thread.
class AccountStore {
  public:
    virtual ~AccountStore() = default;

    virtual std::optional<AccountRecord> FindByUid(const std::string& uid) = 0;
    virtual std::optional<AccountRecord> FindByEmail(const std::string& email) = 0;
    // False when the uid or the e-mail is taken.
    virtual bool Insert(const AccountRecord& record) = 0;
    // Rewrites the record of its uid; false when its e-mail belongs to another account.
    virtual bool Save(const AccountRecord& record) = 0;
    virtual void Delete(const std::string& uid) = 0;

    virtual void AddSession(const std::string& tokenHash, const std::string& uid, std::int64_t createdAt) = 0;
    virtual std::optional<std::string> SessionUid(const std::string& tokenHash) = 0;
    virtual void DeleteSession(const std::string& tokenHash) = 0;
    // Every session of the account except `keepTokenHash`.
    virtual void DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash) = 0;

    // ID tokens, for other processes on the same store: issued and revoked ones are published so
    // that every process's registry honours the same tokens. A store of one process publishes
    // nothing: its registry in memory is the whole truth.
    virtual void PublishIdToken(const std::string& /*tokenHash*/, const std::string& /*uid*/,
                                std::int64_t /*expiresAt*/, std::int64_t /*now*/) {}
    virtual void PublishIdTokenRevoked(const std::string& /*tokenHash*/) {}
    virtual void PublishAccountRevoked(const std::string& /*uid*/) {}
};

// Accounts and sessions in a SQLite file of this process. Throws SQLite::Exception on storage
// failures.
class SqliteAccountStore final : public AccountStore {
  public:
    // Opens (creating) and checks the file; throws StoreOpenError when it cannot be used.
    explicit SqliteAccountStore(const std::filesystem::path& file);

    std::optional<AccountRecord> FindByUid(const std::string& uid) override;
    std::optional<AccountRecord> FindByEmail(const std::string& email) override;
    bool Insert(const AccountRecord& record) override;
    bool Save(const AccountRecord& record) override;
    void Delete(const std::string& uid) override;
    void AddSession(const std::string& tokenHash, const std::string& uid, std::int64_t createdAt) override;
    std::optional<std::string> SessionUid(const std::string& tokenHash) override;
    void DeleteSession(const std::string& tokenHash) override;
    void DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash) override;

  private:
    std::optional<AccountRecord> FindBy(const char* column, const std::string& value);
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace platform::backend
