#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/AuthError.h"
#include "platform/backend/Database.h"
#include "platform/backend/Task.h"

namespace platform::backend {

class Auth;

// Provider ids of this backend's accounts.
inline constexpr const char* kEmailProviderId = "email";
inline constexpr const char* kGoogleProviderId = "google";
inline constexpr const char* kAppleProviderId = "apple";

struct UserInfo {
    std::string uid;
    std::string email;  // "" for an anonymous account
    bool anonymous = true;
    bool emailVerified = false;
    std::vector<std::string> providerIds;  // in link order
};

// An e-mail and password credential (for linking and re-authentication).
struct EmailCredential {
    std::string email;
    std::string password;
};

// A signed-in account. The object stays the same while its account is signed in; operations
// update its fields (a reload refreshes the verified flag).
class AuthUser {
  public:
    explicit AuthUser(std::weak_ptr<Auth> auth, UserInfo info)
        : auth_(std::move(auth)), info_(std::move(info)) {}

    const std::string& Uid() const { return info_.uid; }
    const std::string& Email() const { return info_.email; }
    bool IsAnonymous() const { return info_.anonymous; }
    bool IsEmailVerified() const { return info_.emailVerified; }
    const std::vector<std::string>& ProviderIds() const { return info_.providerIds; }
    const UserInfo& info() const { return info_; }

    // Adds an e-mail account to this one; the uid stays.
    Task<std::shared_ptr<AuthUser>> LinkWithEmailCredential(const std::string& email,
                                                            const std::string& password) const;
    Task<void> Reauthenticate(const EmailCredential& credential) const;
    Task<void> UpdatePassword(const std::string& password) const;
    Task<void> UpdateEmail(const std::string& email) const;
    Task<void> SendEmailVerification() const;
    // Deletes the account (not its database records) and signs it out.
    Task<void> Delete() const;
    Task<void> Reload() const;
    Task<std::string> GetIdToken(bool forceRefresh = false) const;

  private:
    friend class Auth;
    std::weak_ptr<Auth> auth_;
    UserInfo info_;
};

using AuthUserPtr = std::shared_ptr<AuthUser>;

// Accounts and sign-in as the app sees them. Every completion and listener report runs on the
// main thread through the world's queue.
class Auth : public std::enable_shared_from_this<Auth> {
  public:
    using Listener = std::function<void(Auth& sender)>;
    virtual ~Auth() = default;

    // The name of the backend app this instance belongs to.
    virtual const std::string& AppName() const = 0;
    // Null while nobody is signed in.
    virtual AuthUserPtr CurrentUser() const = 0;

    // Reports the current state at once (at the next drain), then only when the signed-in
    // account changes: a sign-in of another account, a sign-out or a deletion.
    virtual ListenerHandle AddStateListener(Listener listener) = 0;
    // Reports at once, then on every sign-in, sign-out and new ID token.
    virtual ListenerHandle AddIdTokenListener(Listener listener) = 0;
    virtual void RemoveListener(ListenerHandle handle) = 0;

    virtual Task<AuthUserPtr> SignInAnonymously() = 0;
    virtual Task<AuthUserPtr> SignInWithEmailAndPassword(const std::string& email,
                                                         const std::string& password) = 0;
    // Completes whether or not the address has an account, so that it tells nobody which do.
    virtual Task<void> SendPasswordResetEmail(const std::string& email) = 0;
    // Synchronous: the current user is null on return; the state report follows.
    virtual void SignOut() = 0;

    // The user operations behind AuthUser.
    virtual Task<AuthUserPtr> LinkWithCredential(const AuthUser& user, const EmailCredential& credential) = 0;
    virtual Task<void> Reauthenticate(const AuthUser& user, const EmailCredential& credential) = 0;
    virtual Task<void> UpdatePassword(const AuthUser& user, const std::string& password) = 0;
    virtual Task<void> UpdateEmail(const AuthUser& user, const std::string& email) = 0;
    virtual Task<void> SendEmailVerification(const AuthUser& user) = 0;
    virtual Task<void> DeleteUser(const AuthUser& user) = 0;
    virtual Task<void> Reload(const AuthUser& user) = 0;
    virtual Task<std::string> GetIdToken(const AuthUser& user, bool forceRefresh) = 0;

    // A failure with one inner error of `code` whose message is the code's text.
    static TaskFailure Failure(AuthError code);

  protected:
    static void SetInfo(AuthUser& user, UserInfo info) { user.info_ = std::move(info); }
};

}  // namespace platform::backend
