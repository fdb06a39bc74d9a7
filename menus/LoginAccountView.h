#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/services/VNAuth.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class InputField;
}  // namespace platform::ui

// The login scene's e-mail sign-in panel, shown and hidden through its own canvas group: the
// address (pre-filled with the remembered one), the masked password, the sign-in and the
// password reset.
class LoginAccountView : public platform::engine::Component {
  public:
    // The preference that keeps the address of the last completed e-mail sign-in (never a password).
    static constexpr const char* kRememberLogin = VNAuth::kRememberLogin;
    // The longest address the field takes.
    static constexpr int kAddressLimit = 254;
    // A shown address is cut to this many characters.
    static constexpr int kShownAddress = 20;

    platform::engine::Ref<platform::ui::Button> openButon;
    std::vector<platform::engine::Ref<platform::ui::Button>> closeButon;
    platform::engine::Ref<platform::ui::CanvasGroup> canvasGroup;
    platform::engine::Ref<platform::ui::InputField> emailField;
    platform::engine::Ref<platform::ui::InputField> passwordField;
    platform::engine::Ref<platform::ui::Button> loginButton;
    platform::engine::Ref<platform::ui::Button> forgotButton;

    // The account service's calls; empty ones ask the hub's VNAuth.
    std::function<void(const std::string& email, const std::string& password)> signIn;
    std::function<void(const std::string& email)> recoverPassword;

    void SetCanvas(bool active);
    bool IsOpen() const { return open_; }

    void OpenButton();
    void CloseButton();
    void LoginAccountButton();
    void ForgotPasswordButton();

    void Start() override;
    void OnDestroy() override;

  private:
    std::string Address() const;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    bool open_ = false;
};
