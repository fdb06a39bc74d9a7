/*
 * Signs players in and out over the backend's authentication and steers the start-up by the
 * outcome. InitializeAuth subscribes two listeners, and a change of user reported to the state
 * listener leads to the record load or the login scene, so the sign-in methods deal mainly with
 * failures. Requests end later, in continuations that hold a Ref and give up once the component is
 * gone. userByAuth remembers the last user of each app, and loggedOut carries a logout request
 * from CancelAll to the next report.
 */
#include "framework/services/VNAuth.h"

#include "framework/hub/ILogin.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/VNDataBase.h"
#include "framework/settings/NewcomerPrefs.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/rooms/Tls.h"

using namespace platform;
using backend::AuthUserPtr;
using backend::Task;
using backend::TaskFailure;
using engine::Ref;

namespace {
// Null when there is no message service or its panel reference is empty, so callers test the
// result before using it.
MessageView* Message() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}

void ShowMessage(const char* header, const std::string& text) {
    if (auto* panel = Message()) panel->ShowMessage(header, text, false);
}

// Nobody signed in becomes the empty string, which lets AuthStateChanged compare users and their
// absence with one string comparison.
std::string Uid(const AuthUserPtr& user) {
    return user ? user->Uid() : std::string();
}

// The text of a failure's first authentication error, else its message.
std::string FirstErrorText(const TaskFailure& failure) {
    if (!failure.errors.empty()) return backend::AuthErrorText(failure.errors.front().code);
    return failure.message;
}
}  // namespace

void VNAuth::Awake() {
    VNTools::Register<VNAuth>(this);
}

void VNAuth::OnDestroy() {
    // A reloaded splash builds a new VNAuth over the same backend: this one's listeners go with it.
    if (auth && listening_) {
        auth->RemoveListener(stateListener_);
        auth->RemoveListener(tokenListener_);
    }
    listening_ = false;
    VNTools::Unregister<VNAuth>(this);
}

backend::DispatcherPtr VNAuth::Dispatcher() const {
    return backend::Backend::Of(world()).dispatcher();
}

// Subscribes once. A second pair of listeners would handle each report twice and overwrite the
// handles that OnDestroy needs for removing the first pair.
void VNAuth::InitializeAuth() {
    if (listening_) return;
    auth = backend::Backend::Of(world()).auth().shared_from_this();
    // The listeners capture a Ref instead of this, so a report that arrives after the component's
    // end finds null and is dropped.
    Ref<VNAuth> self(this);
    stateListener_ = auth->AddStateListener([self](backend::Auth& sender) {
        if (auto* me = self.Get()) me->AuthStateChanged(sender);
    });
    tokenListener_ = auth->AddIdTokenListener([self](backend::Auth& sender) {
        if (auto* me = self.Get()) me->IdTokenChanged(sender);
    });
    listening_ = true;
}

// Compares the reported user with the remembered one. From nobody to "u1" the records load; "u1"
// reported again, or nobody at the first start, is no change and ends in CheckNeedAsync unless a
// logout is pending.
void VNAuth::AuthStateChanged(backend::Auth& sender) {
    auto it = userByAuth.find(sender.AppName());
    AuthUserPtr remembered = it == userByAuth.end() ? nullptr : it->second;
    auto current = sender.CurrentUser();
    if (&sender == auth.get() && Uid(current) != Uid(remembered)) {
        if (current) {
            // Remembered before the load begins, so that another report of the same user compares
            // equal and does not load the records twice.
            userByAuth[sender.AppName()] = current;
            LoadUser();
            return;
        }
        if (remembered && loggedOut) {
            // The request is used up here; left set, it would send a later unchanged report to the
            // login scene without the newcomer preferences.
            loggedOut = false;
            if (auto* scenes = VNTools::Scene())
                scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
        }
        userByAuth[sender.AppName()] = nullptr;
        return;
    }
    // A logout request without a change of user still opens the login scene, but returns before
    // CheckNeedAsync can write the newcomer preferences.
    if (loggedOut) {
        loggedOut = false;
        if (auto* scenes = VNTools::Scene())
            scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
        return;
    }
    CheckNeedAsync();
}

// Hands over to the ILogin found through VNTools. Without one no records are loaded, and the error
// line is the trace of it.
void VNAuth::LoadUser() {
    if (auto* scenes = VNTools::Scene()) scenes->AddLoadingPercent(1);
    if (auto* login = VNTools::Get<ILogin>())
        login->LoadUser();
    else
        engine::Log::Error("auth: no record loader");
}

// Runs straight through: the preferences are written before the login scene is asked for, and they
// are written even when no scene service exists.
void VNAuth::CheckNeedAsync() {
    auto& prefs = world().prefs();
    NewcomerPrefs::Write(prefs);
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
}

void VNAuth::IdTokenChanged(backend::Auth& sender) {
    // GetUserToken holds fetchingToken while its own request runs; a token report in that time
    // must not start another.
    if (&sender != auth.get() || fetchingToken) return;
    // The token is only asked for, never used or kept.
    if (auto user = sender.CurrentUser()) user->GetIdToken(false);
}

void VNAuth::SigninAnonymouslyAsync() {
    // The listeners have to be in place before the request, because a success is taken up by
    // AuthStateChanged and not by the continuation.
    if (!auth) InitializeAuth();
    Ref<VNAuth> self(this);
    auth->SignInAnonymously().ContinueWith([self](const Task<AuthUserPtr>& task) {
        if (!self || task.IsCompleted()) return;
        // The player may try again: the fake loading stops and the connection message shows.
        if (auto* scenes = VNTools::Scene()) scenes->HideFakeAnim();
        // A server whose certificate was refused is not a network to check: the player is told so.
        const char* text = backend::Backend::Of(self->world()).secureLinkFailed()
                               ? platform::rooms::kSecureLinkFailedText
                               : BackendTexts::kNoNet;
        if (auto* panel = Message()) panel->ShowResult(BackendTexts::kAttention, text);
        self->OnSignInFailed.Invoke();
    });
}

void VNAuth::SigninWithEmailAsync(const std::string& email, const std::string& password) {
    if (!auth) InitializeAuth();
    Ref<VNAuth> self(this);
    // Only the address is remembered, and only once the sign-in completed; the password is kept nowhere.
    auth->SignInWithEmailAndPassword(email, password)
        .ContinueWith([self, email](const Task<AuthUserPtr>& task) {
            auto* me = self.Get();
            if (!me) return;
            // A cancelled sign-in has its own fixed text; the failed branch words the task's
            // failure. Both raise OnSignInFailed after the message.
            if (task.IsCancelled()) {
                ShowMessage(BackendTexts::kConnecting, BackendTexts::kCancelled);
                me->OnSignInFailed.Invoke();
            } else if (task.IsFailed()) {
                ShowMessage(BackendTexts::kConnecting,
                            BackendTexts::kConnectFailed + FirstErrorText(task.Failure()));
                me->OnSignInFailed.Invoke();
            } else {
                // Loading the records is not done here: the state listener starts it when the new
                // user is reported.
                me->world().prefs().SetString(kRememberLogin, email);
                if (auto* panel = Message()) panel->CloseMessage(false);
            }
        });
}

void VNAuth::CancelAll() {
    // Set before SignOut below, since the report that follows reads it to choose the login scene.
    loggedOut = true;
    StopAllRoutines();
    CancelInvoke();
    // Lowered by hand so that token reports are heard again without waiting for a running request
    // to answer.
    fetchingToken = false;
    if (auth) auth->SignOut();
}

// Leaves loggedOut alone, so the report makes AuthStateChanged forget the user without loading a
// scene, unlike CancelAll.
void VNAuth::SignOut() {
    if (auth) auth->SignOut();
}

// Registering adds an e-mail credential to the user already signed in, so a session, anonymous for
// instance, must exist first.
Task<void> VNAuth::RegisterNewAccount(const std::string& email, const std::string& password) {
    return LinkWithEmailCredentialAsync(email, password);
}

Task<void> VNAuth::LinkWithEmailCredentialAsync(const std::string& email, const std::string& password) {
    auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user) {
        if (auto* panel = Message()) panel->CloseMessage(false);
        return Task<void>::FromFailure(Dispatcher(), TaskFailure{BackendTexts::kNotSignedIn, {}});
    }
    // The caller gets this separate task, which ends after the continuation has shown its messages
    // and, on success, raised its events.
    backend::TaskSource<void> result(Dispatcher());
    Ref<VNAuth> self(this);
    // The password goes to the backend only; nothing here keeps it.
    user->LinkWithEmailCredential(email, password)
        .ContinueWith([self, result, email](const Task<AuthUserPtr>& task) mutable {
            auto* me = self.Get();
            // The caller may still wait although the component is gone, so the result is cancelled
            // and not left open.
            if (!me) return result.Cancel();
            auto* db = VNTools::Get<VNDataBase>();
            // Has to come before LogTaskCompletion, which returns true for a cancelled task; the
            // success steps would run otherwise.
            if (task.IsCancelled()) {
                ShowMessage(BackendTexts::kRegistering, BackendTexts::kCancelled);
                return result.Cancel();
            }
            if (!me->LogTaskCompletion(task, "LinkWithEmailCredentialAsync")) {
                const auto& failure = task.Failure();
                // -1 marks a failure without error codes. It matches none of the four codes below,
                // so the failure's own message is shown; code 8 gives AccountAlreadyRegistered,
                // code 11 its text from AuthErrorText.
                int code = failure.errors.empty() ? -1 : failure.errors.front().code;
                bool registered = code == 6 || code == 8 || code == 10 || code == 15;
                ShowMessage(BackendTexts::kRegistering,
                            registered ? AccountAlreadyRegistered : FirstErrorText(failure));
                // Lowered on failure, so a later success does not raise OnRegisterAccount unless
                // the flag is set again.
                if (db) db->popUpReggister = false;
                return result.Fail(failure);
            }
            if (auto* messages = VNTools::Messages(); messages && messages->toast)
                messages->toast->ShowMessage(ReggisterSuccess);
            // The mail is not waited for: the registration completes whatever becomes of it.
            if (auto current = me->auth->CurrentUser()) current->SendEmailVerification();
            me->world().prefs().SetString(kRememberLogin, email);
            me->OnRegisterAccountComplete.Invoke();
            if (db && db->popUpReggister) me->OnRegisterAccount.Invoke();
            result.Complete();
        });
    return result.task();
}

Task<void> VNAuth::ReauthenticateAsync(const std::string& email, const std::string& password) {
    auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user) return Task<void>::FromFailure(Dispatcher(), TaskFailure{BackendTexts::kNotSignedIn, {}});
    Ref<VNAuth> self(this);
    // One task serves two sides: the continuation raises CheckLoginAccountView for its errors, and
    // the caller receives the same task to follow.
    auto task = user->Reauthenticate({email, password});
    task.ContinueWith([self](const Task<void>& t) {
        if (auto* me = self.Get()) me->LogTaskCompletion(t, "ReauthenticateAsync");
    });
    return task;
}

void VNAuth::ReloadUser() {
    auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user) return;
    Ref<VNAuth> self(this);
    user->Reload().ContinueWith([self](const Task<void>& t) {
        if (auto* me = self.Get()) me->LogTaskCompletion(t, "ReloadUser");
    });
}

void VNAuth::GetUserToken() {
    auto user = auth ? auth->CurrentUser() : nullptr;
    if (!user) return;
    // Raised before the request and lowered in the continuation whatever the outcome, as a flag
    // left up would make IdTokenChanged ignore reports. The token itself is not kept.
    fetchingToken = true;
    Ref<VNAuth> self(this);
    user->GetIdToken(false).ContinueWith([self](const Task<std::string>& t) {
        if (auto* me = self.Get()) {
            me->fetchingToken = false;
            me->LogTaskCompletion(t, "GetUserToken");
        }
    });
}

void VNAuth::SendPasswordResetEmail(const std::string& email) {
    if (!auth) return;
    Ref<VNAuth> self(this);
    auth->SendPasswordResetEmail(email).ContinueWith([self](const Task<void>& t) {
        if (auto* me = self.Get()) me->LogTaskCompletion(t, "SendPasswordResetEmail");
    });
}

// Makes the same request as SendPasswordResetEmail, but a failure goes to the toast as text
// instead of raising CheckLoginAccountView.
void VNAuth::RecoveryPassword(const std::string& email) {
    if (!auth) return;
    Ref<VNAuth> self(this);
    auth->SendPasswordResetEmail(email).ContinueWith([self](const Task<void>& t) {
        if (!self || !t.IsFailed()) return;
        // The screen already said the mail went out; a failure still tells why.
        if (auto* messages = VNTools::Messages(); messages && messages->toast)
            messages->toast->ShowMessage(FirstErrorText(t.Failure()));
    });
}

ProviderID VNAuth::ConnectedAccount() const {
    auto user = auth ? auth->CurrentUser() : nullptr;
    return user ? ProviderOf(user->ProviderIds()) : ProviderID::none;
}

ProviderID VNAuth::ProviderOf(const std::vector<std::string>& providerIds) {
    // The order of the list decides, not that of the tests: "apple" before "google" gives apple,
    // and an unknown entry is passed over.
    for (const auto& id : providerIds) {
        if (id == backend::kGoogleProviderId) return ProviderID::google;
        if (id == backend::kEmailProviderId) return ProviderID::email;
        if (id == backend::kAppleProviderId) return ProviderID::apple;
    }
    return ProviderID::none;
}

// A failure without inner errors raises nothing. The constant false is what LogTaskCompletion
// passes on as its answer.
bool VNAuth::LogFailure(const TaskFailure& failure) {
    for (std::size_t i = 0; i < failure.errors.size(); ++i) CheckLoginAccountView.Invoke();
    return false;
}

engine::Routine VNAuth::CallCheckLoginAccountView() {
    CheckLoginAccountView.Invoke();
    co_await engine::NextFrame{};
}
