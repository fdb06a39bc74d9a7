/*
 * Drives the account home and the changes a player can make from it: password, mail address,
 * sign-out and deletion. The home view switches its five objects by number, while the other views
 * act on their own fields and buttons. Password, address and deletion share one path: check the
 * typed input, show a waiting message, then give RunUserChain the current password, the change to
 * make, the failure messages and a success step. That success step updates the screen and clears
 * the typed fields. Sign-out takes no password and skips the chain.
 */
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "menus/account/AccountRules.h"
#include "menus/account/AccountShared.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "playerdata/records/VNProfileController.h"

namespace T = AccountTexts;
namespace backend = platform::backend;
using AccountShared::CloseMessage;
using AccountShared::Judge;
using AccountShared::LeaveAccount;
using AccountShared::Message;
using AccountShared::RunUserChain;
using AccountShared::Text;
using AccountShared::Toast;
using backend::AuthUser;
using MenuParts::PlaySound;
using MenuParts::SetActive;
using MenuParts::SetText;
using platform::engine::Ref;

// --- InfoAccountView -----------------------------------------------------------------------------

void InfoAccountView::Start() {
    // The numbers must match the order of the object arrays in ShowOnly and shownPanel; 1, the
    // home, belongs to the back buttons. The init-capture copies the number, so each handler keeps
    // its own after the loop ends.
    const std::pair<Ref<platform::ui::Button>*, int> buttons[] = {
        {&_ChangePassword, 2}, {&_ChangeEmail, 3}, {&_LoggoutButton, 4}, {&_DeleteButton, 5}};
    for (auto [button, id] : buttons) WireTo(*button, [this, id = id] { ControllerPanel(id); });
    for (const auto& home : _Home) WireTo(home, [this] { ControllerPanel(1); });
    Wire(_changePasswordButton, &InfoAccountView::ChangePasswordButton);
}

// Selects the home before the canvas appears, so a sub-panel left from an earlier visit is not
// shown again. It calls ShowOnly rather than ControllerPanel, which would also play the click
// sound.
void InfoAccountView::OpenPanel() {
    ShowOnly(1);
    SetCanvas(true);
    if (auto* view = accountView.Get()) view->PushTitle("");
}

// Refreshes the address on each showing, since the user may have changed while the canvas was
// hidden. Hiding leaves the field as it is.
void InfoAccountView::SetCanvas(bool active) {
    AccountSubPanel::SetCanvas(active);
    if (active) CheckMail();
}

// With no signed-in user the old text stays. The field is locked either way, because it only
// displays the address; changing it goes through ChangeMailView.
void InfoAccountView::CheckMail() {
    auto* field = _emailInput.Get();
    if (!field) return;
    if (auto user = CurrentUser()) field->setText(user->Email());
    field->setInteractable(false);
}

// Index i stands for panel i + 1, so ShowOnly(3) activates _ChangeEmailObj and deactivates the
// other four. A number outside 1 to 5, such as 0, hides them all.
void InfoAccountView::ShowOnly(int id) {
    const Ref<platform::engine::GameObject>* objects[] = {&_HomeObj, &_ChangePasswordObj, &_ChangeEmailObj,
                                                          &_LoggoutPanelObj, &_DeletePanelObj};
    for (int i = 0; i < 5; ++i) SetActive(*objects[i], id == i + 1);
}

void InfoAccountView::ControllerPanel(int id) {
    ShowOnly(id);
    PlaySound(Sound::Button_click_in);
}

// Reads the state back from the objects instead of a stored number, so it stays right when
// something else toggles them. The array must keep the order used in ShowOnly; if several are
// active, the lowest number wins.
int InfoAccountView::shownPanel() const {
    const Ref<platform::engine::GameObject>* objects[] = {&_HomeObj, &_ChangePasswordObj, &_ChangeEmailObj,
                                                          &_LoggoutPanelObj, &_DeletePanelObj};
    for (int i = 0; i < 5; ++i)
        if (auto* o = objects[i]->Get(); o && o->activeSelf()) return i + 1;
    return 0;
}

// Takes the recovery address from the signed-in user, not from the text in _emailInput.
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
    // Read once and captured by value, so the update gets this text without going back to the
    // input field.
    const auto password = Text(_NewPassrword);
    if (auto* panel = Message()) panel->ShowMessage(T::kChangePasswordHeader, T::kChecking, true);
    // The success step outlives this call's locals, so it captures a Ref by value and resolves it
    // when it runs.
    Ref<ChancePasswordView> self(this);
    RunUserChain(
        self, Text(_Passrword), [password](const AuthUser& user) { return user.UpdatePassword(password); },
        {T::kReauthCancelled, T::kReauthFailed, true, T::kPasswordUpdateCancelled, T::kPasswordUpdateError},
        [self](const AuthUser&) {
            auto* me = self.Get();
            Toast(T::kPasswordUpdated);
            for (auto* field : {&me->_Passrword, &me->_NewPassrword, &me->_ConfirmNewPassrword})
                SetText(*field, "");
            // Returns to the home without the click sound, since no button press caused the
            // switch.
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
            // Keeps the remembered login in step with the account; otherwise it would still hold
            // the old address.
            me->world().prefs().SetString(VNAuth::kRememberLogin, address);
            if (auto* info = me->_InfoAccountView.Get()) {
                // Hiding the canvas below does not run CheckMail, so this text stays until the
                // next showing reads the user again.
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
        // The button is disabled on the first press and not enabled again here, so a second press
        // ends at this check and cannot repeat the sign-out.
        if (!b->interactable()) return;
        b->setInteractable(false);
    }
    // Fetched before LeaveAccount, while the user to be deleted is still the current one.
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
    // An empty string means no complaint, the same convention the AccountRules checks use.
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
            // The password is cleared and the account left before the login scene is requested, so
            // this view's work is done by the time it is replaced.
            SetText(me->_passwordField, "");
            LeaveAccount(me->world(), false);
            if (auto* auth = VNTools::Auth()) auth->CancelAll();
            if (auto* scenes = VNTools::Scene())
                scenes->Load(TrucoScene::LOGIN, LoadingType::fadeLoading, RemoteConfigEnum::none);
        });
}
