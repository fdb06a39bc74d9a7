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

// Accounts and sessions in SQLite. Only hashes of passwords and of session tokens are kept.
// Statements take bound parameters only. Throws SQLite::Exception on storage failures.
class AccountStore {
  public:
    // Opens (creating) and checks the file; throws StoreOpenError when it cannot be used.
    explicit AccountStore(const std::filesystem::path& file);

    std::optional<AccountRecord> FindByUid(const std::string& uid);
    std::optional<AccountRecord> FindByEmail(const std::string& email);
    // False when the uid or the e-mail is taken.
    bool Insert(const AccountRecord& record);
    // Rewrites the record of its uid; false when its e-mail belongs to another account.
    bool Save(const AccountRecord& record);
    void Delete(const std::string& uid);

    void AddSession(const std::string& tokenHash, const std::string& uid, std::int64_t createdAt);
    std::optional<std::string> SessionUid(const std::string& tokenHash);
    void DeleteSession(const std::string& tokenHash);
    // Every session of the account except `keepTokenHash`.
    void DeleteOtherSessions(const std::string& uid, const std::string& keepTokenHash);

  private:
    std::optional<AccountRecord> FindBy(const char* column, const std::string& value);
    std::unique_ptr<SQLite::Database> db_;
};

}  // namespace platform::backend
