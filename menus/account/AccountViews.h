#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/backend/Auth.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class InputField;
class Label;
}  // namespace platform::ui
class AlarmView;
class SliderVN;
class AccountView;
class InfoAccountView;
class VerifiyAccountView;

// What the account screens share: the buttons they wired (unwired when they go), and the signed-in
// user as the hub's VNAuth holds it.
class AccountPart : public platform::engine::Component {
  public:
    static platform::backend::AuthUserPtr CurrentUser();
    void OnDestroy() override;

  protected:
    template <class Self>
    void Wire(const platform::engine::Ref<platform::ui::Button>& button, void (Self::*method)());
    void WireTo(const platform::engine::Ref<platform::ui::Button>& button, std::function<void()> fn);

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
};

// A sub-panel of the account panel, shown and hidden through its own canvas group.
class AccountSubPanel : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    platform::engine::Ref<AccountView> accountView;

    virtual void SetCanvas(bool active);
    bool IsOpen() const { return open_; }

  private:
    bool open_ = false;
};

// Links an address and password to the anonymous account.
class ConnectAccountView : public AccountSubPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _ReggisterButton;
    platform::engine::Ref<platform::ui::Button> _CancelButton;
    platform::engine::Ref<platform::ui::InputField> _emailInput;
    platform::engine::Ref<platform::ui::InputField> _passwordInput;
    // An address was linked while the account panel was open.
    bool change = false;

    void OpenPanel();
    void RegisterAccount();
    void ReggisterComplete();
    void CancelButton();
    bool sending() const { return sending_; }

    void Start() override;

  private:
    bool sending_ = false;
};

// Changes the address of a linked account that is not verified yet. No password is kept on the
// device, so the box asks for the current one.
class ConfirmMail : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::InputField> _inputMail;
    platform::engine::Ref<platform::ui::InputField> _inputNewMail;
    platform::engine::Ref<platform::ui::InputField> _inputPassword;
    platform::engine::Ref<platform::ui::Label> _textButtonYes;
    platform::engine::Ref<platform::ui::Button> _yesButton;
    platform::engine::Ref<platform::ui::Button> _noButton;
    platform::engine::Ref<platform::ui::Button> _updateButton;
    platform::engine::Ref<VerifiyAccountView> _VerifiyAccountView;

    void SetBox(bool shown);
    void ResetInputs();
    void NoButton();
    void UpdateMail();

    void Start() override;
    void OnEnable() override { ResetInputs(); }
    void OnDisable() override { ResetInputs(); }
};

// A linked account whose address waits for its confirmation.
class VerifiyAccountView : public AccountSubPanel {
  public:
    // How often an open panel asks the service whether the address was confirmed.
    static constexpr float kReloadSeconds = 3;

    platform::engine::Ref<platform::ui::InputField> _emailInput;
    platform::engine::Ref<platform::ui::Button> _ContinueButton;
    platform::engine::Ref<platform::ui::Button> _ResendValidationButton;
    platform::engine::Ref<platform::ui::Button> _CorrectEmail;
    platform::engine::Ref<ConfirmMail> _ConfirmMail;
    platform::engine::Ref<InfoAccountView> _InfoAccountView;
    // The player continued from this panel while the account panel was open.
    bool change = false;

    void OpenPanel();
    void ResendValidationButton();
    void CorrectEmail();
    void ActiveNextPanel();
    void ShowAddress(const std::string& address);
    static bool Verified();

    void SetCanvas(bool active) override;
    void Start() override;

  private:
    platform::engine::Routine WatchVerification();
    bool reloading_ = false;
};

// The verified account's home and its five sub-panels (1 home, 2 password, 3 address, 4 sign-out,
// 5 deletion).
class InfoAccountView : public AccountSubPanel {
  public:
    platform::engine::Ref<platform::ui::InputField> _emailInput;
    platform::engine::Ref<platform::ui::Button> _ChangePassword;
    platform::engine::Ref<platform::ui::Button> _ChangeEmail;
    platform::engine::Ref<platform::ui::Button> _LoggoutButton;
    platform::engine::Ref<platform::ui::Button> _DeleteButton;
    platform::engine::Ref<platform::ui::Button> _changePasswordButton;
    // Each sub-panel's way back to the home.
    std::vector<platform::engine::Ref<platform::ui::Button>> _Home;
    platform::engine::Ref<platform::engine::GameObject> _HomeObj;
    platform::engine::Ref<platform::engine::GameObject> _ChangePasswordObj;
    platform::engine::Ref<platform::engine::GameObject> _ChangeEmailObj;
    platform::engine::Ref<platform::engine::GameObject> _LoggoutPanelObj;
    platform::engine::Ref<platform::engine::GameObject> _DeletePanelObj;

    void OpenPanel();
    void ClosePanel() { SetCanvas(false); }
    void SetCanvas(bool active) override;
    void CheckMail();
    void ControllerPanel(int id);
    void ShowOnly(int id);
    // The sub-panel shown, 0 for none.
    int shownPanel() const;
    void ChangePasswordButton();

    void Start() override;
};

// Sets a new password after the service accepted the current one.
class ChancePasswordView : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::InputField> _Passrword;
    platform::engine::Ref<platform::ui::InputField> _NewPassrword;
    platform::engine::Ref<platform::ui::InputField> _ConfirmNewPassrword;
    platform::engine::Ref<InfoAccountView> _InfoAccountView;
    platform::engine::Ref<platform::ui::Button> _ButtonNewPassword;

    bool CheckInfo();
    void ChangePasswordButton();
    void Start() override;
};

// Sets a new address after the service accepted the password.
class ChangeMailView : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::Button> _ChangeMail;
    platform::engine::Ref<platform::ui::InputField> _InputMail;
    platform::engine::Ref<platform::ui::InputField> _InputConfirmMail;
    platform::engine::Ref<platform::ui::InputField> _InputPassword;
    platform::engine::Ref<InfoAccountView> _InfoAccountView;

    bool CheckInfo();
    void ChangeMail();
    void Start() override;
};

// Signs the player out of this device; the records stay for the next sign-in.
class ConfirmLeaveGameView : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::Button> _ConfirmButton;

    void ConfirmButton();
    void Start() override;
};

// Deletes the account at the service (not its records) after the password.
class DeleteAccountView : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::InputField> _passwordField;
    platform::engine::Ref<platform::ui::Button> _deleteButton;

    bool CheckInfo();
    void DeleteButton();
    void Start() override;
};

// The menu's account panel: the sub-panel the account's state calls for, and the badge of the menu
// button while the address is not verified.
class AccountView : public BaseView {
  public:
    platform::engine::Ref<ConnectAccountView> _ConnectAccountView;
    platform::engine::Ref<InfoAccountView> _InfoAccountView;
    platform::engine::Ref<VerifiyAccountView> _VerifyAccount;
    platform::engine::Ref<SliderVN> _slider;
    platform::engine::Ref<AlarmView> _alarmView;

    void OpenPanel() { Show(); }
    void ClosePanel() { Hide(false); }
    void CheckNotification();
    void OnOpenPanel();
    void SetSlider(float value);
    float slider() const { return slider_; }
    // The top bar holds one title of this panel at a time: a newer one replaces it.
    void PushTitle(const std::string& title);

    void Start() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    float slider_ = 0;
    bool titlePushed_ = false;
};

template <class Self>
void AccountPart::Wire(const platform::engine::Ref<platform::ui::Button>& button, void (Self::*method)()) {
    auto* self = static_cast<Self*>(this);
    WireTo(button, [self, method] { (self->*method)(); });
}
