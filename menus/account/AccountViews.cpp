#include "menus/account/AccountViews.h"

#include <functional>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/BackendTexts.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/sound/VNSound.h"
#include "framework/time/VNOnlineTime.h"
#include "framework/widgets/SliderVN.h"
#include "menus/EmailPattern.h"
#include "menus/account/AccountRules.h"
#include "menus/account/AccountTexts.h"
#include "platform/backend/AuthError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"

namespace T = AccountTexts;
namespace backend = platform::backend;
using backend::AuthUser;
using backend::AuthUserPtr;
using backend::Task;
using backend::TaskFailure;
using platform::engine::Ref;

namespace {

MessageView* Message() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}

void CloseMessage() {
    if (auto* panel = Message()) panel->CloseMessage(false);
}

void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

void Toast(const std::string& text) {
    VNMessages::ShowToast(text);
}

std::string Text(const Ref<platform::ui::InputField>& field) {
    auto* f = field.Get();
    return f ? f->text() : std::string();
}

void SetText(const Ref<platform::ui::InputField>& field, const std::string& text) {
    if (auto* f = field.Get()) f->setText(text);
}

void SetActive(const Ref<platform::engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

std::string ErrorText(const TaskFailure& failure) {
    if (!failure.errors.empty()) return backend::AuthErrorText(failure.errors.front().code);
    return failure.message;
}

// What a two-step change tells the player on each way it can end early.
struct ChainTexts {
    const char* reauthCancelled;
    const char* reauthFailed;
    bool reauthFailedWithReason;
    const char* changeCancelled;
    const char* changeFailed;
};

// Reauthenticates the signed-in user with its address and `password`, then runs `change`; each step
// tests cancelled before failed, and the message panel closes on every path. `done` runs only when
// both steps completed and `owner` is still there.
void RunUserChain(Ref<platform::engine::Component> owner, const std::string& password,
                  std::function<Task<void>(const AuthUser&)> change, ChainTexts texts,
                  std::function<void(const AuthUser&)> done) {
    auto user = AccountPart::CurrentUser();
    if (!user) {
        CloseMessage();
        Toast(texts.reauthFailedWithReason ? std::string(texts.reauthFailed) + BackendTexts::kNotSignedIn
                                           : std::string(texts.reauthFailed));
        return;
    }
    user->Reauthenticate({user->Email(), password})
        .ContinueWith([owner, user, change, texts, done](const Task<void>& reauth) {
            if (!owner) return;
            if (reauth.IsCancelled() || reauth.IsFailed()) {
                CloseMessage();
                if (reauth.IsCancelled())
                    Toast(texts.reauthCancelled);
                else
                    Toast(texts.reauthFailedWithReason ? texts.reauthFailed + ErrorText(reauth.Failure())
                                                       : std::string(texts.reauthFailed));
                return;
            }
            change(*user).ContinueWith([owner, user, texts, done](const Task<void>& step) {
                if (!owner) return;
                if (step.IsCancelled()) {
                    CloseMessage();
                    Toast(texts.changeCancelled);
                } else if (step.IsFailed()) {
                    CloseMessage();
                    Toast(texts.changeFailed + ErrorText(step.Failure()));
                } else {
                    done(*user);
                }
            });
        });
}

// Leaving the account on this device, after a sign-out or a deletion: the device keeps no player
// data, the presence heartbeat stops and the account service signs out. The records stay in the
// database for the next sign-in.
void LeaveAccount(platform::engine::World& world, bool keepAddress) {
    AccountRules::ResetPreferences(world.prefs(), keepAddress);
    if (auto* sound = VNTools::Sound()) sound->LoadConfig();
    if (auto* analytics = VNTools::Analytics()) {
        analytics->firsOpenWithoutPlay = false;
        analytics->openedWithoutPlay = false;
    }
    if (auto* time = VNTools::OnlineTime()) time->StopRoutine();
    if (auto* profile = VNTools::Profile()) profile->ClearAllData();
}

// A form's check before it sends: a refusal is said with the deny sound, a pass clicks.
bool Judge(std::string_view refusal) {
    if (!refusal.empty()) {
        Toast(std::string(refusal));
        Play(Sound::Button_deny);
        return false;
    }
    Play(Sound::Button_click_out);
    return true;
}

}  // namespace

// --- AccountPart ---------------------------------------------------------------------------------

AuthUserPtr AccountPart::CurrentUser() {
    auto* auth = VNTools::Auth();
    return auth && auth->auth ? auth->auth->CurrentUser() : nullptr;
}

void AccountPart::WireTo(const Ref<platform::ui::Button>& button, std::function<void()> fn) {
    if (auto* b = button.Get()) wired_.emplace_back(button, b->onClick.Add(std::move(fn)));
}

void AccountPart::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    wired_.clear();
}

void AccountSubPanel::SetCanvas(bool active) {
    open_ = active;
    if (auto* group = _canvas.Get()) {
        group->alpha = active ? 1.0f : 0.0f;
        group->interactable = active;
        group->blocksRaycasts = active;
    }
}

// --- ConnectAccountView --------------------------------------------------------------------------

void ConnectAccountView::Start() {
    Wire(_ReggisterButton, &ConnectAccountView::RegisterAccount);
    Wire(_CancelButton, &ConnectAccountView::CancelButton);
}

void ConnectAccountView::OpenPanel() {
    if (auto* view = accountView.Get()) view->PushTitle(T::kConnectTitle);
    SetCanvas(true);
}

void ConnectAccountView::RegisterAccount() {
    if (sending_) return;
    const auto address = Text(_emailInput);
    const auto password = Text(_passwordInput);
    if (!EmailPattern::Matches(address) || password.empty()) {
        Play(Sound::Button_deny);
        Toast(T::kInsertValidMail);
        return;
    }
    auto* auth = VNTools::Auth();
    if (!auth) return;
    if (auto* panel = Message()) panel->ShowMessage(T::kRegisterHeader, T::kCheckingData, true);
    sending_ = true;
    Ref<ConnectAccountView> self(this);
    // The service keeps the password; the panel hands it on and forgets it with the field.
    auth->RegisterNewAccount(address, password).ContinueWith([self](const Task<void>& task) {
        auto* me = self.Get();
        if (!me) return;
        me->sending_ = false;
        // A refusal was told by the service's own message; the inputs stay.
        if (task.IsCompleted()) me->ReggisterComplete();
    });
    Play(Sound::Button_click_out);
}

void ConnectAccountView::ReggisterComplete() {
    if (auto* panel = Message()) panel->ShowResult(T::kRegisterHeader, T::kRegistered);
    change = true;
    SetCanvas(false);
    if (auto* analytics = VNTools::Analytics()) analytics->LogEvent(EnumAnalytics::account_registered);
    SetText(_passwordInput, "");
    if (auto* view = accountView.Get()) {
        view->SetSlider(1);
        view->OnOpenPanel();
    }
}

void ConnectAccountView::CancelButton() {
    Play(Sound::Button_click_out);
    SetText(_emailInput, "");
    SetText(_passwordInput, "");
    change = false;
    if (auto* view = accountView.Get()) view->ClosePanel();
    if (auto* db = VNTools::Get<VNDataBase>()) db->popUpReggister = false;
}

// --- ConfirmMail ---------------------------------------------------------------------------------

void ConfirmMail::Start() {
    WireTo(_yesButton, [this] { SetBox(false); });
    Wire(_noButton, &ConfirmMail::NoButton);
    Wire(_updateButton, &ConfirmMail::UpdateMail);
}

void ConfirmMail::SetBox(bool shown) {
    gameObject().SetActive(shown);
}

void ConfirmMail::ResetInputs() {
    for (auto* field : {_inputNewMail.Get(), _inputPassword.Get()}) {
        if (!field) continue;
        field->setText("");
        field->gameObject().SetActive(false);
    }
    if (auto* b = _updateButton.Get()) b->gameObject().SetActive(false);
    if (auto* b = _yesButton.Get()) b->gameObject().SetActive(true);
    if (auto* b = _noButton.Get()) b->gameObject().SetActive(true);
    if (auto* label = _textButtonYes.Get()) label->setText(T::kYes);
}

void ConfirmMail::NoButton() {
    if (auto* label = _textButtonYes.Get()) label->setText(T::kClose);
    if (auto* b = _noButton.Get()) b->gameObject().SetActive(false);
    if (auto* b = _updateButton.Get()) b->gameObject().SetActive(true);
    for (auto* field : {_inputNewMail.Get(), _inputPassword.Get()}) {
        if (!field) continue;
        field->setText("");
        field->gameObject().SetActive(true);
    }
}

void ConfirmMail::UpdateMail() {
    const auto address = Text(_inputNewMail);
    if (auto refusal = AccountRules::CheckCorrection(address); !refusal.empty()) {
        Toast(std::string(refusal));
        return;
    }
    if (auto* panel = Message()) panel->ShowMessage(T::kChangeMailHeader, T::kChecking, true);
    Ref<ConfirmMail> self(this);
    RunUserChain(
        self, Text(_inputPassword), [address](const AuthUser& user) { return user.UpdateEmail(address); },
        {T::kCancelled, T::kReauthError, false, T::kMailUpdateCancelled, T::kMailUpdateError},
        [self, address](const AuthUser& user) {
            auto* me = self.Get();
            user.SendEmailVerification();
            Toast(T::kMailUpdated);
            me->world().prefs().SetString(VNAuth::kRememberLogin, address);
            if (auto* verify = me->_VerifiyAccountView.Get()) verify->ShowAddress(address);
            CloseMessage();
            me->SetBox(false);
        });
}

// --- VerifiyAccountView --------------------------------------------------------------------------

void VerifiyAccountView::Start() {
    Wire(_ContinueButton, &VerifiyAccountView::ActiveNextPanel);
    Wire(_ResendValidationButton, &VerifiyAccountView::ResendValidationButton);
    Wire(_CorrectEmail, &VerifiyAccountView::CorrectEmail);
}

void VerifiyAccountView::OpenPanel() {
    if (auto* b = _ContinueButton.Get()) b->setInteractable(false);
    auto user = CurrentUser();
    ShowAddress(user && !user->Email().empty() ? user->Email()
                                               : world().prefs().GetString(VNAuth::kRememberLogin, ""));
    if (auto* view = accountView.Get()) {
        view->PushTitle("");
        view->SetSlider(1);
    }
    if (auto* box = _ConfirmMail.Get()) box->SetBox(false);
    SetCanvas(true);
}

void VerifiyAccountView::SetCanvas(bool active) {
    const bool wasOpen = IsOpen();
    AccountSubPanel::SetCanvas(active);
    if (active && !wasOpen) {
        StartRoutine(WatchVerification());
    } else if (!active) {
        StopAllRoutines();
        reloading_ = false;
    }
}

// The mail's link is followed outside the app: the panel asks the service now and then until it
// reports the address confirmed.
platform::engine::Routine VerifiyAccountView::WatchVerification() {
    while (IsOpen()) {
        auto user = CurrentUser();
        if (user && !reloading_) {
            reloading_ = true;
            Ref<VerifiyAccountView> self(this);
            user->Reload().ContinueWith([self, user](const Task<void>&) {
                auto* me = self.Get();
                if (!me || !me->reloading_) return;
                me->reloading_ = false;
                if (me->IsOpen() && user->IsEmailVerified())
                    if (auto* b = me->_ContinueButton.Get()) b->setInteractable(true);
            });
        }
        co_await platform::engine::WaitForSeconds{kReloadSeconds};
    }
}

void VerifiyAccountView::ShowAddress(const std::string& address) {
    SetText(_emailInput, address);
}

void VerifiyAccountView::ResendValidationButton() {
    Toast(T::kResent);
    Play(Sound::Button_click_out);
    if (auto user = CurrentUser()) user->SendEmailVerification();
}

void VerifiyAccountView::CorrectEmail() {
    auto* box = _ConfirmMail.Get();
    if (!box) return;
    box->SetBox(true);
    SetText(box->_inputMail, Text(_emailInput));
}

void VerifiyAccountView::ActiveNextPanel() {
    if (auto* messages = VNTools::Messages())
        if (auto* load = messages->load.Get()) load->Show();
    change = true;
    const auto address = Text(_emailInput);
    if (auto* view = accountView.Get()) view->ClosePanel();
    Play(Sound::Button_click_out);
    if (auto* info = _InfoAccountView.Get()) SetText(info->_emailInput, address);
}

bool VerifiyAccountView::Verified() {
    auto user = CurrentUser();
    return user && user->IsEmailVerified();
}

// --- InfoAccountView -----------------------------------------------------------------------------

void InfoAccountView::Start() {
    const std::pair<Ref<platform::ui::Button>*, int> buttons[] = {
        {&_ChangePassword, 2}, {&_ChangeEmail, 3}, {&_LoggoutButton, 4}, {&_DeleteButton, 5}};
    for (auto [button, id] : buttons) WireTo(*button, [this, id = id] { ControllerPanel(id); });
    for (const auto& home : _Home) WireTo(home, [this] { ControllerPanel(1); });
    Wire(_changePasswordButton, &InfoAccountView::ChangePasswordButton);
}

void InfoAccountView::OpenPanel() {
    ShowOnly(1);
    SetCanvas(true);
    if (auto* view = accountView.Get()) view->PushTitle("");
}

void InfoAccountView::SetCanvas(bool active) {
    AccountSubPanel::SetCanvas(active);
    if (active) CheckMail();
}

void InfoAccountView::CheckMail() {
    auto* field = _emailInput.Get();
    if (!field) return;
    if (auto user = CurrentUser()) field->setText(user->Email());
    field->setInteractable(false);
}

void InfoAccountView::ShowOnly(int id) {
    const Ref<platform::engine::GameObject>* objects[] = {&_HomeObj, &_ChangePasswordObj, &_ChangeEmailObj,
                                                          &_LoggoutPanelObj, &_DeletePanelObj};
    for (int i = 0; i < 5; ++i) SetActive(*objects[i], id == i + 1);
}

void InfoAccountView::ControllerPanel(int id) {
    ShowOnly(id);
    Play(Sound::Button_click_in);
}

int InfoAccountView::shownPanel() const {
    const Ref<platform::engine::GameObject>* objects[] = {&_HomeObj, &_ChangePasswordObj, &_ChangeEmailObj,
                                                          &_LoggoutPanelObj, &_DeletePanelObj};
    for (int i = 0; i < 5; ++i)
        if (auto* o = objects[i]->Get(); o && o->activeSelf()) return i + 1;
    return 0;
}

void InfoAccountView::ChangePasswordButton() {
    auto user = CurrentUser();
    if (auto* auth = VNTools::Auth(); auth && user) auth->RecoveryPassword(user->Email());
    if (auto* panel = Message()) panel->ShowResult(T::kRecoverHeader, T::kRecoverSent);
}

// --- ChancePasswordView --------------------------------------------------------------------------

void ChancePasswordView::Start() {
    Wire(_ButtonNewPassword, &ChancePasswordView::ChangePasswordButton);
}

bool ChancePasswordView::CheckInfo() {
    return Judge(
        AccountRules::CheckPassword(Text(_Passrword), Text(_NewPassrword), Text(_ConfirmNewPassrword)));
}

void ChancePasswordView::ChangePasswordButton() {
    if (!CheckInfo()) return;
    const auto password = Text(_NewPassrword);
    if (auto* panel = Message()) panel->ShowMessage(T::kChangePasswordHeader, T::kChecking, true);
    Ref<ChancePasswordView> self(this);
    RunUserChain(
        self, Text(_Passrword), [password](const AuthUser& user) { return user.UpdatePassword(password); },
        {T::kReauthCancelled, T::kReauthFailed, true, T::kPasswordUpdateCancelled, T::kPasswordUpdateError},
        [self](const AuthUser&) {
            auto* me = self.Get();
            Toast(T::kPasswordUpdated);
            for (auto* field : {&me->_Passrword, &me->_NewPassrword, &me->_ConfirmNewPassrword})
                SetText(*field, "");
            if (auto* info = me->_InfoAccountView.Get()) info->ShowOnly(1);
            CloseMessage();
        });
}

// --- ChangeMailView ------------------------------------------------------------------------------

void ChangeMailView::Start() {
    Wire(_ChangeMail, &ChangeMailView::ChangeMail);
}

bool ChangeMailView::CheckInfo() {
    return Judge(
        AccountRules::CheckAddressChange(Text(_InputPassword), Text(_InputMail), Text(_InputConfirmMail)));
}

void ChangeMailView::ChangeMail() {
    if (!CheckInfo()) return;
    const auto address = Text(_InputMail);
    if (auto* panel = Message()) panel->ShowMessage(T::kChangeEmailHeader, T::kChecking, true);
    Ref<ChangeMailView> self(this);
    RunUserChain(
        self, Text(_InputPassword), [address](const AuthUser& user) { return user.UpdateEmail(address); },
        {T::kReauthCancelled, T::kReauthFailed, true, T::kMailUpdateCancelled, T::kMailUpdateError},
        [self, address](const AuthUser& user) {
            auto* me = self.Get();
            me->world().prefs().SetString(VNAuth::kRememberLogin, address);
            if (auto* info = me->_InfoAccountView.Get()) {
                SetText(info->_emailInput, address);
                // Unverified again: the next opening shows the verification panel.
                info->SetCanvas(false);
                info->ShowOnly(1);
            }
            user.SendEmailVerification();
            Toast(T::kMailSent);
            CloseMessage();
            for (auto* field : {&me->_InputMail, &me->_InputConfirmMail, &me->_InputPassword})
                SetText(*field, "");
        });
}

// --- ConfirmLeaveGameView ------------------------------------------------------------------------

void ConfirmLeaveGameView::Start() {
    Wire(_ConfirmButton, &ConfirmLeaveGameView::ConfirmButton);
}

void ConfirmLeaveGameView::ConfirmButton() {
    if (auto* b = _ConfirmButton.Get()) {
        if (!b->interactable()) return;
        b->setInteractable(false);
    }
    auto user = CurrentUser();
    // An anonymous account has no way back in once signed out.
    if (user && user->IsAnonymous()) user->Delete();
    LeaveAccount(world(), true);
    if (auto* auth = VNTools::Auth()) auth->CancelAll();
}

// --- DeleteAccountView ---------------------------------------------------------------------------

void DeleteAccountView::Start() {
    Wire(_deleteButton, &DeleteAccountView::DeleteButton);
}

bool DeleteAccountView::CheckInfo() {
    return Judge(Text(_passwordField).empty() ? T::kTypePassword : "");
}

void DeleteAccountView::DeleteButton() {
    if (!CheckInfo()) return;
    if (auto* panel = Message()) panel->ShowMessage(T::kDeleteHeader, T::kChecking, true);
    Ref<DeleteAccountView> self(this);
    RunUserChain(
        self, Text(_passwordField), [](const AuthUser& user) { return user.Delete(); },
        {T::kReauthCancelled, T::kReauthFailed, true, T::kDeleteCancelled, T::kDeleteError},
        [self](const AuthUser&) {
            auto* me = self.Get();
            Toast(T::kDeleted);
            CloseMessage();
            SetText(me->_passwordField, "");
            LeaveAccount(me->world(), false);
            if (auto* auth = VNTools::Auth()) auth->CancelAll();
            if (auto* scenes = VNTools::Scene())
                scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
        });
}

// --- AccountView ---------------------------------------------------------------------------------

void AccountView::Start() {
    CheckNotification();
    Init();
}

void AccountView::CheckNotification() {
    auto* alarm = _alarmView.Get();
    if (!alarm) return;
    if (VerifiyAccountView::Verified())
        alarm->SetAlarmDisabled();
    else
        alarm->SetAlarmActive();
}

void AccountView::SetSlider(float value) {
    slider_ = value;
    if (auto* s = _slider.Get()) s->UpdateSlider(value, 1, 0);
}

void AccountView::PushTitle(const std::string& title) {
    auto* top = VNTools::Get<IMainTopView>();
    if (!top) return;
    if (titlePushed_) top->HidePanel(false);
    top->ShowPanel(title, HeaderAlign::Center, false);
    titlePushed_ = true;
}

void AccountView::OnOpenPanel() {
    auto user = AccountPart::CurrentUser();
    const auto view = AccountRules::ViewOf(AccountRules::StateOf(user ? &user->info() : nullptr));
    if (view.setsSlider) SetSlider(view.slider);
    switch (view.panel) {
        case AccountRules::Panel::Link:
            if (auto* p = _ConnectAccountView.Get()) p->OpenPanel();
            break;
        case AccountRules::Panel::Home:
            if (auto* p = _InfoAccountView.Get()) p->OpenPanel();
            break;
        case AccountRules::Panel::Verify:
            if (auto* p = _VerifyAccount.Get()) p->OpenPanel();
            break;
    }
}

void AccountView::CheckOpenPanel() {
    CheckNotification();
    OnOpenPanel();
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Hide();
}

void AccountView::CheckClosePanel() {
    CheckNotification();
    auto* connect = _ConnectAccountView.Get();
    auto* verify = _VerifyAccount.Get();
    if ((connect && connect->change) || (verify && verify->change)) {
        if (connect) connect->change = false;
        if (verify) verify->change = false;
        if (auto* messages = VNTools::Messages())
            if (auto* load = messages->load.Get()) load->Hide();
    }
    if (connect) connect->SetCanvas(false);
    if (verify) verify->SetCanvas(false);
    if (auto* info = _InfoAccountView.Get()) info->SetCanvas(false);
    if (titlePushed_) {
        if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
        titlePushed_ = false;
    }
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);
}
