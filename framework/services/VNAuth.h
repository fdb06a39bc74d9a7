#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Auth.h"
#include "platform/backend/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Event.h"

VN_ENUM(ProviderID, std::int32_t, none = 0, google = 1, apple = 2, email = 3)

// Account sign-in over the backend's authentication; its state listener ends the start-up chain.
class VNAuth : public platform::engine::Component {
  public:
    static constexpr const char* AccountAlreadyRegistered = "Conta já registrada";
    static constexpr const char* ReggisterSuccess = "Registrado com sucesso";
    // The device preference that keeps the last address signed in with (never the password).
    static constexpr const char* kRememberLogin = "RememberLogin";

    std::shared_ptr<platform::backend::Auth> auth;
    std::map<std::string, platform::backend::AuthUserPtr> userByAuth;
    bool fetchingToken = false;
    platform::engine::Event<> CheckLoginAccountView;
    platform::engine::Event<> OnRegisterAccount;
    platform::engine::Event<> OnRegisterAccountComplete;
    // A sign-in that ended without an account (failed or cancelled).
    platform::engine::Event<> OnSignInFailed;
    bool loggedOut = false;

    void InitializeAuth();
    void AuthStateChanged(platform::backend::Auth& sender);
    void LoadUser();
    void CheckNeedAsync();
    void IdTokenChanged(platform::backend::Auth& sender);

    void SigninAnonymouslyAsync();
    void SigninWithEmailAsync(const std::string& email, const std::string& password);
    void CancelAll();
    void SignOut();
    platform::backend::Auth* GetAuth() const { return auth.get(); }

    platform::backend::Task<void> RegisterNewAccount(const std::string& email, const std::string& password);
    platform::backend::Task<void> LinkWithEmailCredentialAsync(const std::string& email,
                                                               const std::string& password);
    platform::backend::Task<void> ReauthenticateAsync(const std::string& email, const std::string& password);
    void ReloadUser();
    void GetUserToken();
    void SendPasswordResetEmail(const std::string& email);
    void RecoveryPassword(const std::string& email);
    ProviderID ConnectedAccount() const;
    // The first provider entry, in order, that is known.
    static ProviderID ProviderOf(const std::vector<std::string>& providerIds);

    // False for a failed task (after one CheckLoginAccountView per inner error), else whether it ended.
    template <class T>
    bool LogTaskCompletion(const platform::backend::Task<T>& task, const std::string& operation);
    platform::engine::Routine CallCheckLoginAccountView();

    void Awake() override;
    void OnDestroy() override;

  private:
    bool LogFailure(const platform::backend::TaskFailure& failure);
    platform::backend::DispatcherPtr Dispatcher() const;
    platform::backend::ListenerHandle stateListener_{}, tokenListener_{};
    bool listening_ = false;
};

template <class T>
bool VNAuth::LogTaskCompletion(const platform::backend::Task<T>& task, const std::string&) {
    if (task.IsFailed()) return LogFailure(task.Failure());
    return task.IsDone();
}
