/*
 * Connects the e-mail panel's buttons and fields to the account calls. Start binds the clicks and
 * fills the address box; from then on opening and closing go through SetCanvas, which switches the
 * canvas group and leaves the object itself active. Sign-in and recovery read the fields at the
 * moment of the click, prefer the callbacks set on the view and otherwise ask the hub's VNAuth. A
 * missing button, field, sound or message panel is skipped.
 */
#include "menus/LoginAccountView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAuth.h"
#include "framework/sound/VNSound.h"
#include "menus/EmailPattern.h"
#include "menus/LoginTexts.h"
#include "menus/MenuParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/render/RichText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "table/seats/NickText.h"

namespace T = LoginTexts;

namespace {

MessageView* Message() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}

}  // namespace

void LoginAccountView::Start() {
    // Unset references are passed over. The reference is kept beside its listener token so that
    // OnDestroy can hand both to Unbind; the listener captures this, so it must not outlive the
    // view.
    auto wire = [this](const platform::engine::Ref<platform::ui::Button>& ref,
                       void (LoginAccountView::*method)()) {
        if (auto* b = ref.Get())
            wired_.emplace_back(ref, b->onClick.Add([this, method] { (this->*method)(); }));
    };
    wire(openButon, &LoginAccountView::OpenButton);
    for (const auto& close : closeButon) wire(close, &LoginAccountView::CloseButton);
    wire(loginButton, &LoginAccountView::LoginAccountButton);
    wire(forgotButton, &LoginAccountView::ForgotPasswordButton);
    if (auto* field = emailField.Get()) {
        field->setCharacterLimit(kAddressLimit);
        // Text already in the box wins over the remembered address, and the fill-in raises no
        // change event.
        if (field->text().empty()) field->SetTextWithoutNotify(world().prefs().GetString(kRememberLogin, ""));
    }
    if (auto* field = passwordField.Get()) {
        field->contentType = platform::ui::InputField::ContentType::Password;
        field->setCharacterLimit(kAddressLimit);
    }
}

void LoginAccountView::OnDestroy() {
    MenuParts::Unbind(wired_);
}

// The open state follows the request even when no canvas group is set.
void LoginAccountView::SetCanvas(bool active) {
    open_ = active;
    if (auto* group = canvasGroup.Get()) {
        group->alpha = active ? 1.0f : 0.0f;
        group->interactable = active;
        group->blocksRaycasts = active;
    }
}

void LoginAccountView::OpenButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    SetCanvas(true);
}

void LoginAccountView::CloseButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_out);
    SetCanvas(false);
}

std::string LoginAccountView::Address() const {
    auto* field = emailField.Get();
    return field ? field->text() : std::string();
}

void LoginAccountView::LoginAccountButton() {
    const auto address = Address();
    auto* password = passwordField.Get();
    const std::string typed = password ? password->text() : std::string();
    // The wait goes up before the call, so a sign-in that answers at once is not covered by it.
    if (auto* panel = Message()) panel->ShowMessage(T::kConnecting, T::kCheckingData, true);
    // The account service remembers the address once the sign-in completes; the password is
    // handed on and kept nowhere.
    if (signIn) {
        signIn(address, typed);
    } else if (auto* auth = VNTools::Auth()) {
        auth->SigninWithEmailAsync(address, typed);
    }
}

void LoginAccountView::ForgotPasswordButton() {
    const auto address = Address();
    if (!EmailPattern::Matches(address)) {
        // Nothing goes out for an address that cannot be one.
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_deny);
        VNMessages::ShowToast(std::string(T::kInsertValidMail));
        return;
    }
    if (recoverPassword) {
        recoverPassword(address);
    } else if (auto* auth = VNTools::Auth()) {
        auth->RecoveryPassword(address);
    }
    // Cut first, escape second: escaping lengthens the text with tags, and a cut made afterwards
    // could split one. The account call above got the whole address.
    const auto shown = platform::render::EscapeRichText(Varnel::Games::NickText::Cut(address, kShownAddress));
    if (auto* panel = Message())
        panel->ShowResult(T::kRecoverPassword, std::string(T::kRecoverySent) + shown);
}
