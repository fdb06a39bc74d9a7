/*
 * Stands in for the account service: an operation that returns a task builds a text such as "Reset
 * x" and hands it to Ended, which appends it to calls, looks its first word up in outcomes_ and
 * makes the task from the outcome found there. Linking, changing the address and deleting also ask
 * Completes, which reads the same table, and touch current_ only when it agrees. A test therefore
 * signs a user in and scripts the outcomes first, runs the code under test, and then reads calls
 * or Count.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Auth.h"

namespace AccountTesting {

// How one scripted operation ends.
enum class Outcome { Completes, Fails, Cancelled };

// An account service whose every operation ends as the test scripted it and is recorded by name
// (with the address or password it was given), so a test sees what was sent and what was not.
class ScriptedAuth : public platform::backend::Auth {
  public:
    using Auth = platform::backend::Auth;
    using AuthError = platform::backend::AuthError;
    using AuthUserPtr = platform::backend::AuthUserPtr;
    using EmailCredential = platform::backend::EmailCredential;
    using UserInfo = platform::backend::UserInfo;
    template <class T>
    using Task = platform::backend::Task<T>;

    explicit ScriptedAuth(platform::backend::DispatcherPtr dispatcher) : dispatcher_(std::move(dispatcher)) {}

    // Signs `info` in as the current user.
    void SignInAs(UserInfo info) {
        // The user gets a weak pointer back to this service, which is empty unless a shared_ptr
        // already owns the service.
        current_ = std::make_shared<platform::backend::AuthUser>(weak_from_this(), info);
    }
    // The key is the first word of the recorded text, not the method's name: "SignIn", "Reset" or
    // "Delete", for example. An outcome holds for every later call until it is scripted again, and
    // the code matters only for Fails.
    void Script(const std::string& operation, Outcome outcome, AuthError code = AuthError::WrongPassword) {
        outcomes_[operation] = {outcome, code};
    }
    // What the next reload reports as the verified flag.
    bool verifiedOnReload = false;
    std::vector<std::string> calls;

    const std::string& AppName() const override { return name_; }
    AuthUserPtr CurrentUser() const override { return current_; }
    // The listener is discarded and the handle is a fixed number, so changes to current_ made here
    // are not announced through it.
    platform::backend::ListenerHandle AddStateListener(Listener) override { return 1; }
    platform::backend::ListenerHandle AddIdTokenListener(Listener) override { return 2; }
    void RemoveListener(platform::backend::ListenerHandle) override {}

    Task<AuthUserPtr> SignInAnonymously() override {
        return Ended<AuthUserPtr>("SignInAnonymously", current_);
    }
    Task<AuthUserPtr> SignInWithEmailAndPassword(const std::string& email, const std::string&) override {
        return Ended<AuthUserPtr>("SignIn " + email, current_);
    }
    Task<void> SendPasswordResetEmail(const std::string& email) override {
        return Ended<void>("Reset " + email);
    }
    void SignOut() override {
        // With no task to return there is no outcome to look up: signing out is recorded and
        // always clears the user.
        calls.push_back("SignOut");
        current_ = nullptr;
    }

    Task<AuthUserPtr> LinkWithCredential(const platform::backend::AuthUser& user,
                                         const EmailCredential& credential) override {
        // The task takes its copy of the current_ pointer before the change below, but both point
        // to the same user. current_ must be set, because a completed link dereferences it.
        auto task = Ended<AuthUserPtr>("Link " + credential.email + " " + credential.password, current_);
        if (Completes("Link")) {
            // Starts from a copy of the passed user's info, so fields not named here keep their
            // values. The provider is added to those already listed.
            auto info = user.info();
            info.anonymous = false;
            info.email = credential.email;
            info.emailVerified = false;
            info.providerIds.push_back(platform::backend::kEmailProviderId);
            SetInfo(*current_, info);
        }
        return task;
    }
    Task<void> Reauthenticate(const platform::backend::AuthUser&,
                              const EmailCredential& credential) override {
        return Ended<void>("Reauthenticate " + credential.email + " " + credential.password);
    }
    Task<void> UpdatePassword(const platform::backend::AuthUser&, const std::string& password) override {
        return Ended<void>("UpdatePassword " + password);
    }
    Task<void> UpdateEmail(const platform::backend::AuthUser& user, const std::string& email) override {
        auto task = Ended<void>("UpdateEmail " + email);
        // A scripted failure or cancellation leaves the old address and its verified flag in
        // place.
        if (Completes("UpdateEmail")) {
            auto info = user.info();
            info.email = email;
            info.emailVerified = false;
            SetInfo(*current_, info);
        }
        return task;
    }
    Task<void> SendEmailVerification(const platform::backend::AuthUser& user) override {
        return Ended<void>("SendEmailVerification " + user.Email());
    }
    Task<void> DeleteUser(const platform::backend::AuthUser&) override {
        auto task = Ended<void>("Delete");
        // The user stays signed in unless the deletion completes.
        if (Completes("Delete")) current_ = nullptr;
        return task;
    }
    Task<void> Reload(const platform::backend::AuthUser& user) override {
        auto info = user.info();
        info.emailVerified = verifiedOnReload;
        SetInfo(*current_, info);
        return Ended<void>("Reload");
    }
    Task<std::string> GetIdToken(const platform::backend::AuthUser&, bool) override {
        return Ended<std::string>("GetIdToken", std::string("token"));
    }

    // The recorded calls whose name begins with `prefix`.
    int Count(const std::string& prefix) const {
        // Matches plain text, not whole words: "SignIn" also counts "SignInAnonymously", while
        // "SignIn " with the space does not.
        int n = 0;
        for (const auto& call : calls)
            if (call.rfind(prefix, 0) == 0) ++n;
        return n;
    }

  private:
    struct Scripted {
        Outcome outcome = Outcome::Completes;
        AuthError code = AuthError::WrongPassword;
    };
    // "Link x y" gives "Link". Without a space, find returns npos and substr keeps the whole text,
    // so "Delete" stays "Delete".
    static std::string OperationOf(const std::string& call) { return call.substr(0, call.find(' ')); }
    bool Completes(const std::string& operation) const {
        auto it = outcomes_.find(operation);
        // An operation that was not scripted completes, the same default that Ended takes from
        // Scripted{}.
        return it == outcomes_.end() || it->second.outcome == Outcome::Completes;
    }
    // V is empty for Task<void> and holds one value otherwise. The value is used only when the
    // operation completes.
    template <class T, class... V>
    Task<T> Ended(const std::string& call, V... value) {
        // Recorded before the outcome is looked up, so failed and cancelled calls count too.
        calls.push_back(call);
        auto it = outcomes_.find(OperationOf(call));
        const Scripted scripted = it == outcomes_.end() ? Scripted{} : it->second;
        if (scripted.outcome == Outcome::Fails)
            return Task<T>::FromFailure(dispatcher_, Failure(scripted.code));
        if (scripted.outcome == Outcome::Cancelled) return Task<T>::FromCancelled(dispatcher_);
        return Task<T>::FromResult(dispatcher_, value...);
    }

    platform::backend::DispatcherPtr dispatcher_;
    std::string name_ = "scripted";
    AuthUserPtr current_;
    std::map<std::string, Scripted> outcomes_;
};

}  // namespace AccountTesting
