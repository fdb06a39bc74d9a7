#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Auth.h"
#include "platform/backend/AuthBase.h"
#include "platform/backend/BackendConnection.h"

namespace platform::backend {

struct RemoteAuthOptions {
    std::filesystem::path dataDir;   // the session under backend/
    std::string server;              // the session file belongs to this server
    double requestWaitSeconds = 10;  // how long a request waits for the link to be ready
};

// Accounts kept by a backend server. The signed-in account and its session token persist in
// backend/session.json (user-only), so the first state report comes at once, before the link is
// up; the token is presented on every connection. A signed-out account whose writes are still
// queued keeps its session until they are delivered, and the link signs in as it to deliver them.
// Runs on the main thread.
class RemoteAuth : public AuthBase {
  public:
    using Options = RemoteAuthOptions;

    static std::shared_ptr<RemoteAuth> Create(DispatcherPtr dispatcher,
                                              std::shared_ptr<BackendConnection> connection, Options options);
    ~RemoteAuth() override;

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

    // --- the link's identity, for the remote database -------------------------------------------
    // Once a frame: requests that waited too long for the link fail.
    void Poll();
    // Every sign-in step of a new link is done: requests flow.
    bool ready() const { return ready_; }
    // Whom the link speaks for once what was sent is processed, when no sign-in is under way.
    bool settled() const { return settled_; }
    const std::string& linkUid() const { return linkUid_; }

    // Runs `go` once the link is ready, or `giveUp` when it is not within the wait. With
    // `failWhenOffline`, a link that is waiting to reconnect gives up at once.
    void WhenReady(std::function<void()> go, std::function<void()> giveUp, bool failWhenOffline);

    // Set by the remote database: the link now speaks for `uid` (send its writes); the link's
    // sign-in steps are done (attach the listeners); how many writes of `uid` wait; `uid`'s writes
    // can no longer be delivered (its session is gone).
    std::function<void(const std::string& uid)> linkSignedIn;
    std::function<void()> linkReady;
    std::function<void()> linkLost;
    std::function<std::size_t(const std::string& uid)> queuedWrites;
    std::function<void(const std::string& uid)> writesUndeliverable;
    // The remote database has had writes acknowledged: a signed-out account's session may end.
    void WritesDelivered();

  private:
    struct Session {
        std::string uid;
        std::string token;
    };
    struct Waiter {
        double deadline;
        std::function<void()> go;
        std::function<void()> giveUp;
        bool failWhenOffline;
    };

    RemoteAuth(DispatcherPtr dispatcher, std::shared_ptr<BackendConnection> connection, Options options);
    void Attach();
    void ForgetReplaced(const std::string& uid);
    // A sign-in's answer: the link now speaks for the account it names.
    static void SignedIn(RemoteAuth& self, const Json& value, TaskSource<AuthUserPtr>& source);
    void RestoreSession();
    void SaveSession();
    void RunSteps();
    void BecomeReady();
    void SettleAs(const std::string& uid);
    void MaybeEndRetired();
    void LocalSignOut(bool keepSession);
    void Adopt(const Json& reply);

    // Sends `op` once the link is ready; `done` gets the reply's value. Network trouble fails the
    // task with code 19, a refusal with the server's failure.
    template <class T>
    Task<T> Call(const std::string& op, Json fields, bool changesIdentity,
                 std::function<void(RemoteAuth&, const Json&, TaskSource<T>&)> done);

    std::shared_ptr<BackendConnection> connection_;
    Options options_;
    std::filesystem::path sessionFile_;
    std::string token_;  // the current account's session token
    std::deque<Session> retired_;
    bool ready_ = false;
    bool settled_ = false;
    std::string linkUid_;
    bool ending_ = false;  // a retired session's sign-out is under way
    int changing_ = 0;     // identity requests sent and not yet answered
    std::deque<Waiter> waiters_;
};

}  // namespace platform::backend
