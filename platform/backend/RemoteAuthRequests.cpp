/*
 * Turns account operations into requests to the backend server and applies the answers to the
 * local account state. Requests go through Call, which waits for the link, sends, and hands a good
 * reply to a callback that updates the state and completes the caller's task. Sign-ins and
 * deletion change whom the link speaks for, so Call counts them in changing_ and settles the link
 * again when none is left unanswered. Operations that take a user fail with NoSignedInUser, before
 * anything is sent, when that user is not the current one.
 */
#include <algorithm>

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/RemoteAuth.h"
#include "platform/engine/Log.h"

namespace platform::backend {
namespace {
using engine::Log;
using Outcome = BackendConnection::Outcome;
}  // namespace

// --- requests --------------------------------------------------------------------------------------

template <class T>
Task<T> RemoteAuth::Call(const std::string& op, Json fields, bool changesIdentity,
                         std::function<void(RemoteAuth&, const Json&, TaskSource<T>&)> done) {
    // The source is shared by three paths: the reply handler, a send that fails, and giving up
    // before the link is ready. Copies of it end the one task returned below.
    TaskSource<T> source(dispatcher_);
    // The closures may sit in waiters_, which this object owns, so they hold it weakly; a strong
    // pointer there would keep the object alive through its own queue.
    std::weak_ptr<Auth> weak = weak_from_this();
    auto go = [weak, op, fields = std::move(fields), changesIdentity, done = std::move(done),
               source]() mutable {
        auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
        if (!self) return source.Cancel();
        if (changesIdentity) {
            // Counted only when the request is really sent, not while it waits for the link. Until
            // the answer comes the link's account is uncertain, hence settled_ goes false in the
            // same step.
            ++self->changing_;
            self->settled_ = false;
        }
        bool sent = self->connection_->Send(
            op, std::move(fields),
            [weak, changesIdentity, done, source](Outcome o, const Json& value,
                                                  const TaskFailure& failure) mutable {
                auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
                if (!self) return source.Cancel();
                if (changesIdentity && self->changing_ > 0) --self->changing_;
                // A lost link leaves without settling, since there is no longer a link whose
                // account could be named.
                if (o == Outcome::Lost) return source.Fail(Auth::Failure(AuthError::NetworkRequestFailed));
                if (o == Outcome::Refused) {
                    source.Fail(failure);
                } else {
                    // The callbacks read the reply as JSON and throw when it has another shape,
                    // for example a number where GetIdToken expects a string. Caught here, that
                    // fails the one task instead of escaping into the connection.
                    try {
                        done(*self, value, source);
                    } catch (const std::exception& e) {
                        Log::Error("backend: unreadable answer from the server: {}", e.what());
                        source.Fail(Auth::Failure(AuthError::Failure));
                    }
                }
                // Runs after the callback, because SignedIn and DeleteUser change linkUid_ first;
                // after a refusal it is still the earlier account. With two identity requests
                // under way the count goes 2, 1, 0, and only the second answer settles the link.
                if (changesIdentity && self->changing_ == 0 && !self->settled_ && !self->ending_)
                    self->SettleAs(self->linkUid_);
            });
        if (!sent) {
            if (changesIdentity && self->changing_ > 0) --self->changing_;
            source.Fail(Auth::Failure(AuthError::NetworkRequestFailed));
        }
    };
    auto giveUp = [source]() mutable { source.Fail(Auth::Failure(AuthError::NetworkRequestFailed)); };
    // The last argument makes account requests fail at once while the link waits to reconnect,
    // rather than use up the whole wait.
    WhenReady(std::move(go), std::move(giveUp), true);
    return source.task();
}

// A sign-in on the link replaces the session the link had: a signed-out account waiting on it is
// done once nothing of it is queued.
void RemoteAuth::ForgetReplaced(const std::string& uid) {
    // An empty uid means the link spoke for nobody. When no queuedWrites hook is set, nothing
    // counts as queued and the session is dropped.
    if (uid.empty() || (queuedWrites && queuedWrites(uid) > 0)) return;
    auto size = retired_.size();
    retired_.erase(std::remove_if(retired_.begin(), retired_.end(), [&](auto& s) { return s.uid == uid; }),
                   retired_.end());
    // The file is rewritten only when an entry was really removed.
    if (retired_.size() != size) SaveSession();
}

// Shared by both kinds of sign-in. The link's former account is copied before linkUid_ is
// overwritten, so that its retired session can be dropped once the new account is adopted. The new
// linkUid_ is what Call then settles on.
void RemoteAuth::SignedIn(RemoteAuth& self, const Json& value, TaskSource<AuthUserPtr>& source) {
    std::string previous = self.linkUid_;
    self.Adopt(value);
    self.ForgetReplaced(previous);
    self.linkUid_ = self.CurrentUid();
    source.Complete(self.CurrentUser());
}

Task<AuthUserPtr> RemoteAuth::SignInAnonymously() {
    return Call<AuthUserPtr>("SignInAnonymously", Json::object(), true, &RemoteAuth::SignedIn);
}

Task<AuthUserPtr> RemoteAuth::SignInWithEmailAndPassword(const std::string& email,
                                                         const std::string& password) {
    return Call<AuthUserPtr>("SignInWithEmail", {{"email", email}, {"password", password}}, true,
                             &RemoteAuth::SignedIn);
}

Task<void> RemoteAuth::SendPasswordResetEmail(const std::string& email) {
    return Call<void>("SendPasswordReset", {{"email", email}}, false,
                      [](RemoteAuth&, const Json&, TaskSource<void>& source) { source.Complete(); });
}

// Takes effect locally at once, even without a link, and does nothing when nobody is signed in.
// The session is kept so that queued writes can still go out; it can be ended right away only if
// the link is ready.
void RemoteAuth::SignOut() {
    if (!current_) return;
    LocalSignOut(true);
    if (ready_) MaybeEndRetired();
}

Task<AuthUserPtr> RemoteAuth::LinkWithCredential(const AuthUser& user, const EmailCredential& credential) {
    if (!IsCurrent(user)) return Fail<AuthUserPtr>(AuthError::NoSignedInUser);
    // Not an identity change for the link: linkUid_ stays as it is and the link remains settled
    // while the request runs.
    return Call<AuthUserPtr>("Link", {{"email", credential.email}, {"password", credential.password}}, false,
                             [](RemoteAuth& self, const Json& value, TaskSource<AuthUserPtr>& source) {
                                 self.Adopt(value);
                                 source.Complete(self.CurrentUser());
                             });
}

Task<void> RemoteAuth::Reauthenticate(const AuthUser& user, const EmailCredential& credential) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    return Call<void>("Reauthenticate", {{"email", credential.email}, {"password", credential.password}},
                      false, [](RemoteAuth&, const Json&, TaskSource<void>& source) { source.Complete(); });
}

Task<void> RemoteAuth::UpdatePassword(const AuthUser& user, const std::string& password) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    return Call<void>("UpdatePassword", {{"password", password}}, false,
                      [](RemoteAuth&, const Json&, TaskSource<void>& source) { source.Complete(); });
}

Task<void> RemoteAuth::UpdateEmail(const AuthUser& user, const std::string& email) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    return Call<void>("UpdateEmail", {{"email", email}}, false,
                      [](RemoteAuth& self, const Json& value, TaskSource<void>& source) {
                          self.Adopt(value);
                          source.Complete();
                      });
}

Task<void> RemoteAuth::SendEmailVerification(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    return Call<void>("SendVerification", Json::object(), false,
                      [](RemoteAuth&, const Json&, TaskSource<void>& source) { source.Complete(); });
}

Task<void> RemoteAuth::DeleteUser(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    // Copied because the answer comes later, when the reference to the user may no longer be
    // valid.
    std::string uid = user.Uid();
    return Call<void>("Delete", Json::object(), true,
                      [uid](RemoteAuth& self, const Json&, TaskSource<void>& source) {
                          // The queued writes are given up first, while the account is still in
                          // place locally. The sign-out is skipped if another account became
                          // current in the meantime, and linkUid_ is cleared so that Call settles
                          // the link as nobody.
                          if (self.writesUndeliverable) self.writesUndeliverable(uid);
                          if (self.CurrentUid() == uid) self.LocalSignOut(false);
                          self.linkUid_.clear();
                          source.Complete();
                      });
}

Task<void> RemoteAuth::Reload(const AuthUser& user) {
    if (!IsCurrent(user)) return Fail<void>(AuthError::NoSignedInUser);
    std::string uid = user.Uid();
    // A second task wraps the request because a failure has work to do first: the local sign-out
    // comes before the caller's task is failed.
    TaskSource<void> outer(dispatcher_);
    std::weak_ptr<Auth> weak = weak_from_this();
    Call<void>("Reload", Json::object(), false,
               [](RemoteAuth& self, const Json& value, TaskSource<void>& source) {
                   self.Adopt(value);
                   source.Complete();
               })
        .ContinueWith([weak, uid, outer](const Task<void>& task) mutable {
            auto self = std::static_pointer_cast<RemoteAuth>(weak.lock());
            if (task.IsCompleted()) return outer.Complete();
            // A network failure says nothing about the account, so it must not sign the user out;
            // only other failures do, and only if the same account is still current.
            bool network = !task.Failure().errors.empty() &&
                           task.Failure().errors[0].code == static_cast<int>(AuthError::NetworkRequestFailed);
            // The server ends the session of an account that is gone or disabled.
            if (self && !network && self->CurrentUid() == uid) {
                self->LocalSignOut(false);
                self->linkUid_.clear();
            }
            outer.Fail(task.Failure());
        });
    return outer.task();
}

Task<std::string> RemoteAuth::GetIdToken(const AuthUser& user, bool forceRefresh) {
    if (!IsCurrent(user)) return Fail<std::string>(AuthError::NoSignedInUser);
    // The cached token is used only while the link is ready; otherwise, or when a refresh is
    // forced, the server is asked.
    if (!forceRefresh && ready_ && !idToken_.empty())
        return Task<std::string>::FromResult(dispatcher_, idToken_);
    return Call<std::string>("GetIdToken", {{"forceRefresh", forceRefresh}}, false,
                             [](RemoteAuth& self, const Json& value, TaskSource<std::string>& source) {
                                 std::string token = value.get<std::string>();
                                 // Listeners are told only of a token that differs, and after
                                 // idToken_ is stored, so one that reads it back sees the new
                                 // value.
                                 if (token != self.idToken_) {
                                     self.idToken_ = token;
                                     self.NotifyToken();
                                 }
                                 source.Complete(token);
                             });
}

}  // namespace platform::backend
