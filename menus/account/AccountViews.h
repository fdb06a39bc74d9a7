#pragma once
#include <string>
#include <utility>
#include <vector>

#include "framework/panels/BaseView.h"
#include "menus/account/AccountChangeViews.h"
#include "menus/account/AccountPart.h"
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
