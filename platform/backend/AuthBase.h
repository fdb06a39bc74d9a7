#pragma once
#include <map>
#include <string>

#include "platform/backend/Auth.h"

namespace platform::backend {

// What the on-device and the server's accounts share: the signed-in account, its ID token, and the
// state and token listeners with their reports on the main thread.
class AuthBase : public Auth {
  public:
    static constexpr const char* kAppName = "default";
    // The signed-in session, under the data folder's backend/.
    static constexpr const char* kSessionFile = "session.json";

    const std::string& AppName() const override;
    AuthUserPtr CurrentUser() const override { return current_; }
    ListenerHandle AddStateListener(Listener listener) override;
    ListenerHandle AddIdTokenListener(Listener listener) override;
    void RemoveListener(ListenerHandle handle) override;

    // The signed-in account's uid, "" for nobody.
    std::string CurrentUid() const { return current_ ? current_->Uid() : ""; }

  protected:
    explicit AuthBase(DispatcherPtr dispatcher) : dispatcher_(std::move(dispatcher)) {}

    template <class T>
    Task<T> Fail(AuthError code) {
        return Task<T>::FromFailure(dispatcher_, Failure(code));
    }
    bool IsCurrent(const AuthUser& user) const { return current_ && current_->Uid() == user.Uid(); }
    bool IsCurrent(const std::string& uid) const { return current_ && current_->Uid() == uid; }
    void NotifyState();
    void NotifyToken();

    DispatcherPtr dispatcher_;
    AuthUserPtr current_;
    std::string idToken_;

  private:
    struct StateListener {
        Listener fn;
        bool reported = false;
        std::string uid;  // the account last reported; "" for nobody
    };
    void PostStateReport(ListenerHandle handle);
    void PostTokenReport(ListenerHandle handle);

    std::map<ListenerHandle, StateListener> stateListeners_;
    std::map<ListenerHandle, Listener> tokenListeners_;
    ListenerHandle nextHandle_ = 1;
};

}  // namespace platform::backend
