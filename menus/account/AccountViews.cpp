/*
 * Drives the menu's account panel: the account's state picks a sub-panel, and the sub-panels link
 * an address, wait for its confirmation or correct it. AccountView::OnOpenPanel reads the current
 * user and opens the matching sub-panel; a finished link closes its own canvas and runs that
 * choice again. Sub-panels call back into AccountView for title, slider and closing, and leave a
 * change flag that CheckClosePanel clears along with the loading overlay. Answers from the account
 * service arrive later, so the callbacks reach their view through a Ref.
 */
#include "menus/account/AccountViews.h"

#include <functional>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/widgets/SliderVN.h"
#include "menus/EmailPattern.h"
#include "menus/MenuParts.h"
#include "menus/account/AccountRules.h"
#include "menus/account/AccountShared.h"
#include "menus/account/AccountTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"

namespace T = AccountTexts;
namespace backend = platform::backend;
using AccountShared::CloseMessage;
using AccountShared::Message;
using AccountShared::RunUserChain;
using AccountShared::Text;
using AccountShared::Toast;
using backend::AuthUser;
using backend::AuthUserPtr;
using backend::Task;
using MenuParts::PlaySound;
using MenuParts::SetText;
using platform::engine::Ref;

// --- AccountPart ---------------------------------------------------------------------------------

AuthUserPtr AccountPart::CurrentUser() {
    auto* auth = VNTools::Auth();
    return auth && auth->auth ? auth->auth->CurrentUser() : nullptr;
}

// An unset button is skipped. Otherwise the button is stored with what onClick.Add returned, so
// that OnDestroy can take these handlers off again; a handler added without this helper would be
// missing from wired_.
void AccountPart::WireTo(const Ref<platform::ui::Button>& button, std::function<void()> fn) {
    if (auto* b = button.Get()) wired_.emplace_back(button, b->onClick.Add(std::move(fn)));
}

void AccountPart::OnDestroy() {
    MenuParts::Unbind(wired_);
}

// Hides by alpha and leaves the game object active. The three group values change together: an
// invisible group that still blocked raycasts would swallow taps meant for what lies beneath.
// open_ follows the request even when no group is set.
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
    // Up from the send until the answer, whatever its outcome, so a second press cannot send the
    // same link twice and a refused one can be tried again.
    if (sending_) return;
    const auto address = Text(_emailInput);
    const auto password = Text(_passwordInput);
    if (!EmailPattern::Matches(address) || password.empty()) {
        PlaySound(Sound::Button_deny);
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
    PlaySound(Sound::Button_click_out);
}

void ConnectAccountView::ReggisterComplete() {
    if (auto* panel = Message()) panel->ShowResult(T::kRegisterHeader, T::kRegistered);
    change = true;
    // Must come before OnOpenPanel, which opens the panel for the new state but closes none:
    // without it this panel and the verification panel would both be shown.
    SetCanvas(false);
    if (auto* analytics = VNTools::Analytics()) analytics->LogEvent(EnumAnalytics::account_registered);
    SetText(_passwordInput, "");
    if (auto* view = accountView.Get()) {
        view->SetSlider(1);
        view->OnOpenPanel();
    }
}

void ConnectAccountView::CancelButton() {
    PlaySound(Sound::Button_click_out);
    SetText(_emailInput, "");
    SetText(_passwordInput, "");
    change = false;
    if (auto* view = accountView.Get()) view->ClosePanel();
    if (auto* db = VNTools::Get<VNDataBase>()) db->popUpReggister = false;
}

// --- ConfirmMail ---------------------------------------------------------------------------------

void ConfirmMail::Start() {
    // Yes changes nothing about the address: it closes the box, which is why NoButton can relabel
    // the same button as Close.
    WireTo(_yesButton, [this] { SetBox(false); });
    Wire(_noButton, &ConfirmMail::NoButton);
    Wire(_updateButton, &ConfirmMail::UpdateMail);
}

// Toggling the object runs OnEnable or OnDisable, and both call ResetInputs: a typed password does
// not stay in a closed box, and a reopened one starts at the yes/no question again.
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
    // The typed password reauthenticates the user first, and the address change goes out once that
    // has completed. The texts cover a cancelled and a failed end of either step; the last
    // callback runs after both succeeded.
    RunUserChain(
        self, Text(_inputPassword), [address](const AuthUser& user) { return user.UpdateEmail(address); },
        {T::kCancelled, T::kReauthError, false, T::kMailUpdateCancelled, T::kMailUpdateError},
        [self, address](const AuthUser& user) {
            auto* me = self.Get();
            user.SendEmailVerification();
            Toast(T::kMailUpdated);
            // VerifiyAccountView::OpenPanel falls back to this pref when there is no user, so it
            // has to follow the change or the old address would come back.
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
    // Continue starts inert at each opening; WatchVerification turns it on.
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
    // Read before the base call overwrites open_. It tells a real opening from a repeated
    // SetCanvas(true), which must not start a second watch next to the running one.
    const bool wasOpen = IsOpen();
    AccountSubPanel::SetCanvas(active);
    if (active && !wasOpen) {
        StartRoutine(WatchVerification());
    } else if (!active) {
        StopAllRoutines();
        // A request may still be out when the panel closes. With the flag down, an answer that
        // arrives while closed is dropped by the callback's check, and the next opening can ask at
        // once.
        reloading_ = false;
    }
}

// The mail's link is followed outside the app: the panel asks the service now and then until it
// reports the address confirmed.
platform::engine::Routine VerifiyAccountView::WatchVerification() {
    while (IsOpen()) {
        auto user = CurrentUser();
        // One request at a time. If an answer takes 7 seconds, the rounds at 3 and 6 seconds ask
        // nothing and the one at 9 asks again.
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
    // Said before the request goes out and without waiting for its outcome; with no user the toast
    // still shows and nothing is sent.
    Toast(T::kResent);
    PlaySound(Sound::Button_click_out);
    if (auto user = CurrentUser()) user->SendEmailVerification();
}

void VerifiyAccountView::CorrectEmail() {
    auto* box = _ConfirmMail.Get();
    if (!box) return;
    box->SetBox(true);
    // ResetInputs leaves _inputMail alone, so the address put here is not lost when the box
    // switches to its inputs.
    SetText(box->_inputMail, Text(_emailInput));
}

void VerifiyAccountView::ActiveNextPanel() {
    if (auto* messages = VNTools::Messages())
        if (auto* load = messages->load.Get()) load->Show();
    // Must be set before ClosePanel: CheckClosePanel hides the loading overlay shown above only
    // when one of the change flags is up.
    change = true;
    const auto address = Text(_emailInput);
    if (auto* view = accountView.Get()) view->ClosePanel();
    PlaySound(Sound::Button_click_out);
    if (auto* info = _InfoAccountView.Get()) SetText(info->_emailInput, address);
}

bool VerifiyAccountView::Verified() {
    auto user = CurrentUser();
    return user && user->IsEmailVerified();
}

// --- AccountView ---------------------------------------------------------------------------------

void AccountView::Start() {
    CheckNotification();
    Init();
}

void AccountView::CheckNotification() {
    auto* alarm = _alarmView.Get();
    if (!alarm) return;
    // Verified() is also false without a user, so the badge stays on in that case too.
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
    // The older title goes before the new one is pushed, which keeps this panel at one entry on
    // the bar, so a single HidePanel at closing is enough. An empty title is pushed too and counts
    // as that entry.
    if (titlePushed_) top->HidePanel(false);
    top->ShowPanel(title, HeaderAlign::Center, false);
    titlePushed_ = true;
}

void AccountView::OnOpenPanel() {
    auto user = AccountPart::CurrentUser();
    const auto view = AccountRules::ViewOf(AccountRules::StateOf(user ? &user->info() : nullptr));
    // A view that sets no slider leaves the last value in place.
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
    // The flags last for one opening: they are consumed here, so a later close without a change
    // leaves the loading overlay alone.
    if ((connect && connect->change) || (verify && verify->change)) {
        if (connect) connect->change = false;
        if (verify) verify->change = false;
        if (auto* messages = VNTools::Messages())
            if (auto* load = messages->load.Get()) load->Hide();
    }
    if (connect) connect->SetCanvas(false);
    // The overridden SetCanvas also stops the verification watch, which would otherwise go on
    // asking the service behind a closed panel.
    if (verify) verify->SetCanvas(false);
    if (auto* info = _InfoAccountView.Get()) info->SetCanvas(false);
    // Pops only what PushTitle put there, otherwise a title belonging to another screen would go.
    if (titlePushed_) {
        if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
        titlePushed_ = false;
    }
    if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);
}
