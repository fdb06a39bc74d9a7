#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/AccountStore.h"
#include "platform/backend/Auth.h"
#include "platform/backend/AuthBase.h"
#include "platform/backend/AuthCore.h"
#include "platform/backend/BackgroundWorker.h"
#include "platform/backend/Secrets.h"

namespace platform::backend {

struct LocalAuthOptions {
    std::filesystem::path dataDir;             // accounts and session under backend/, mails under outbox/
    std::function<std::int64_t()> nowSeconds;  // unix seconds; empty: the system clock
    std::shared_ptr<PasswordHasher> hasher;    // empty: argon2id at interactive strength
    std::int64_t recentLoginSeconds = 300;     // password, e-mail and deletion need a sign-in this recent
    int maxFailedAttempts = 5;                 // wrong passwords per address within the window
    std::int64_t failureWindowSeconds = 900;
    std::int64_t idTokenLifetimeSeconds = 3600;
};

// The on-device accounts: the accounts core over the data folder, asked as the device's signed-in
// account, with a session that survives restarts (a random token in the data folder, only its
// hash in the store). Password checks run on a worker thread; their cost is the same whether or
// not the address has an account, and wrong passwords are limited per address. No password,
// token or mail text is logged.
class LocalAuth : public AuthBase {
  public:
    using Options = LocalAuthOptions;

    // Opens the account store and restores the persisted session.
    static std::shared_ptr<LocalAuth> Create(DispatcherPtr dispatcher, Options options);
    ~LocalAuth() override;

    Task<AuthUserPtr> SignInAnonymously() override;
    Task<AuthUserPtr> SignInWithEmailAndPassword(const std::string& email,
                                                 const std::string& password) override;
    Task<void> SendPasswordResetEmail(const std::string& email) override;
    void SignOut() override;

    Task<AuthUserPtr> LinkWithCredential(const AuthUser& user, const EmailCredential& credential) override;
    Task<void> Reauthenticate(const AuthUser& user, const EmailCredential& credential) override;
    Task<void> UpdatePassword(const AuthUser& user, const std::string& password) override;
    Task<void> UpdateEmail(const AuthUser& user, const std::string& email) override;
    Task<void> SendEmailVerification(const AuthUser& user) override;
    Task<void> DeleteUser(const AuthUser& user) override;
    Task<void> Reload(const AuthUser& user) override;
    Task<std::string> GetIdToken(const AuthUser& user, bool forceRefresh) override;

    // Developer switches: mark an address verified (there is no mail server to click a link in),
    // disable or enable an account. False when no account has the address.
    bool MarkEmailVerified(const std::string& email);
    bool SetDisabled(const std::string& email, bool disabled);

    // The account store opened; false with the reason otherwise.
    bool available(std::string* error = nullptr) const;
    // Opens the account store if it is not open yet (Create tries once) and then restores the
    // saved session; false with the reason and the kind of fault otherwise.
    bool Open(std::string* error = nullptr, StoreFault* fault = nullptr);
    const std::filesystem::path& accountsFile() const { return core_->options().accountsFile; }
    const std::filesystem::path& outboxDir() const { return outboxDir_; }

    static std::string NormalizeEmail(const std::string& email);

  private:
    LocalAuth(DispatcherPtr dispatcher, Options options);
    void Start();
    std::int64_t Now() const { return core_->Now(); }

    void BeginSession(const AccountRecord& record);
    void EndSession();
    void IssueIdToken();
    void WriteSessionFile(const std::string& uid, const std::string& token);
    void RestoreSession();
    // Checks `password` on the worker, then calls `then` on the main thread if this service still
    // exists. Until then the check counts against the address's wrong-password limit.
    void VerifyAsync(AuthCore::PasswordCheck check, std::string password,
                     std::function<void(LocalAuth&, bool)> then);
    void HashAsync(std::string password, std::function<void(LocalAuth&, const std::string&)> then);

    Options options_;
    std::filesystem::path backendDir_;
    std::filesystem::path outboxDir_;
    std::shared_ptr<AuthCore> core_;
    std::string sessionTokenHash_;
    std::int64_t idTokenIssuedAt_ = 0;
    std::unique_ptr<BackgroundWorker> worker_;  // last: joined before the rest goes away
};

}  // namespace platform::backend
