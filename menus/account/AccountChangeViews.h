#pragma once
#include <string>

#include "menus/account/AccountPart.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class InputField;
class Label;
}  // namespace platform::ui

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
