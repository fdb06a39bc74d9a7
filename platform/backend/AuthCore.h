#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/backend/AccountStore.h"
#include "platform/backend/Auth.h"
#include "platform/backend/AuthLimits.h"
#include "platform/backend/IdTokenRegistry.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/StoreFile.h"

namespace platform::backend {

class PgIdTokenFeed;

struct AuthCoreOptions {
    std::filesystem::path accountsFile;
    // A PostgreSQL connection string: the accounts, sessions and ID tokens live in that database,
    // shared with every other process on it, and accountsFile is not used. Empty: accountsFile.
    std::string accountsUrl;
    std::filesystem::path outboxDir;           // verification and reset mails
    std::function<std::int64_t()> nowSeconds;  // unix seconds; empty: the system clock
    std::shared_ptr<PasswordHasher> hasher;    // empty: argon2id at interactive strength
    std::int64_t recentLoginSeconds = 300;     // password, e-mail and deletion need a sign-in this recent
    // Wrong passwords from one client address for one e-mail address within the window; the
    // owner's tries from elsewhere are not counted with a stranger's.
    int maxFailedAttempts = 5;
    std::int64_t failureWindowSeconds = 900;
    int accountBackoffFailures = 20;  // see AuthLimitSettings
    std::int64_t idTokenLifetimeSeconds = 3600;
};

// The accounts without a transport: the account store, sessions (only token hashes are kept), ID
// tokens, the wrong-password limit and the mail outbox. Every operation names the account that
// asks; hosts (the device, the server) decide who that is. Password checks come in two halves
// around the costly hash, which runs wherever the host likes (VerifyPassword and HashPassword are
// thread-safe); everything else runs on one thread. No password, token or mail text is logged.
class AuthCore {
  public:
    explicit AuthCore(AuthCoreOptions options);
    ~AuthCore();

    // The account store opened; false with the reason otherwise.
    bool available(std::string* error = nullptr) const;
    // Opens the account store if it is not open yet (the constructor tries once); false with the
    // reason and what kind of fault kept it.
    bool Open(std::string* error = nullptr, StoreFault* fault = nullptr);
    std::int64_t Now() const;
    const AuthCoreOptions& options() const { return options_; }

    static std::string NormalizeEmail(const std::string& email);
    static UserInfo InfoOf(const AccountRecord& record);

    // An account, or the error that kept it.
    struct Outcome {
        AuthError error = AuthError::None;
        std::optional<AccountRecord> record;
        // A wrong password for an account that many wrong guesses have reached lately.
        bool accountUnderAttack = false;
        bool ok() const { return error == AuthError::None; }
    };

    Outcome CreateAnonymous();

    // A password check under way: the e-mail address, the hash it is checked against ("" when the
    // address has no account) and the client address that asks ("" on the device). Until it
    // succeeds it counts as a wrong password of that client address for that e-mail address.
    struct PasswordCheck {
        std::string email;
        std::string hash;
        std::string client;
    };
    AuthError BeginPasswordCheck(const std::string& email, const std::string& password, PasswordCheck& out,
                                 const std::string& client = {});
    // Any thread. An address without an account costs one verification too.
    bool VerifyPassword(const PasswordCheck& check, std::string password) const;
    // Any thread; "" when hashing failed.
    std::string HashPassword(std::string password) const;
    Outcome FinishSignIn(const PasswordCheck& check, bool verified);
    // `uid` is the account re-authenticating; `stillSignedIn` whether it still is.
    AuthError FinishReauthenticate(const PasswordCheck& check, bool verified, const std::string& uid,
                                   bool stillSignedIn);

    AuthError CheckLink(const std::string& uid, const EmailCredential& credential);
    Outcome FinishLink(const std::string& uid, const std::string& email, const std::string& hash);
    AuthError CheckPasswordUpdate(const std::string& uid, const std::string& password);
    // Other sessions of the account than `keepSessionHash` end.
    AuthError FinishPasswordUpdate(const std::string& uid, const std::string& hash,
                                   const std::string& keepSessionHash);
    AuthError CheckEmailUpdate(const std::string& uid, const std::string& email);
    Outcome UpdateEmail(const std::string& uid, const std::string& email);
    AuthError SendVerification(const std::string& uid);
    AuthError CheckPasswordReset(const std::string& email);
    // Writes the mail only when the address has an account.
    void SendPasswordReset(const std::string& email);
    AuthError CheckDelete(const std::string& uid);
    void Delete(const std::string& uid);
    // The account as stored now; disabled or gone is an error.
    Outcome Reload(const std::string& uid);

    // Sessions: a random token for the client, its hash for the store. A new one replaces
    // `replacedHash` when that is not empty.
    struct Session {
        std::string token;
        std::string tokenHash;
    };
    Session StartSession(const std::string& uid, const std::string& replacedHash);
    void EndSession(const std::string& tokenHash);
    // Ends the session and every ID token of the account, so its room connections close too.
    void SignOut(const std::string& uid, const std::string& tokenHash);
    // The enabled account of a session token (and, when given, only if it is `expectedUid`'s).
    std::optional<AccountRecord> ResumeSession(const std::string& token, const std::string* expectedUid,
                                               std::string* tokenHash);

    // ID tokens: random, kept hashed, valid for the lifetime.
    std::string IssueIdToken(const std::string& uid);
    std::optional<std::string> IdTokenUid(const std::string& token) const;
    void RevokeIdToken(const std::string& token);
    // The same tokens for checks on other threads; it lives as long as its last holder.
    std::shared_ptr<const IdTokenRegistry> idTokens() const { return idTokens_; }

    // Developer switches; false when no account has the address.
    bool MarkEmailVerified(const std::string& email);
    bool SetDisabled(const std::string& email, bool disabled);

    AccountStore* store() { return store_.get(); }

  private:
    static std::string FailureKey(const PasswordCheck& check);
    // Counts a wrong password against the account, if there is one; true when the account has had
    // more than the back-off's number of them within the window.
    bool RecordFailure(std::optional<AccountRecord>& record);
    // The account a finished password check names, if its password matched; a wrong one counts
    // against it, and `underAttack` tells whether it has had many lately.
    AuthError MatchedAccount(const PasswordCheck& check, bool verified, std::optional<AccountRecord>& record,
                             bool& underAttack);
    // A password that matched: its failures are forgotten and the account was signed in to now.
    void AcceptPassword(const PasswordCheck& check, AccountRecord& record);
    bool WriteMail(const std::string& to, const std::string& kind, const std::string& subject,
                   const std::string& body);
    AuthError CheckRecentPasswordAccount(const std::string& uid);
    // Every ID token of the account ends, here and in the other processes on a shared store.
    void RevokeAccountTokens(const std::string& uid);

    AuthCoreOptions options_;
    std::unique_ptr<AccountStore> store_;
    std::string storeError_;
    StoreFault storeFault_ = StoreFault::None;
    KeyedLimiter failures_;  // by client address and e-mail address
    std::shared_ptr<IdTokenRegistry> idTokens_;
    std::unique_ptr<PgIdTokenFeed> idTokenFeed_;  // the other processes' tokens, on a shared store
    mutable std::once_flag dummyOnce_;
    mutable std::string dummyHash_;
    std::uint64_t mailCounter_ = 0;
};

}  // namespace platform::backend
