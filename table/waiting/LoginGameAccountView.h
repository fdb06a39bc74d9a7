#pragma once
#include <functional>

#include "framework/panels/BaseView.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
}

namespace Varnel::Games {

// The sign-in choice: play as a guest. An account already connected needs no choice: opening the
// panel runs its record load at once. The platform sign-ins are not offered: their buttons stay
// hidden, as a press would lock the guest button for the panel's life.
class LoginGameAccountView : public BaseView {
  public:
    static constexpr const char* kTitle = "Salve seu progresso";
    static constexpr const char* kGuestText = "Jogar como convidado";
    static constexpr const char* kPlatformText = "Entrar com sua conta";

    platform::engine::Ref<platform::ui::Button> _anonymousButton;
    std::vector<platform::engine::Ref<platform::ui::Button>> _platformButtons;

    // Whether the account is already connected, and how the new player's record starts; empty ones
    // ask the hub's sign-in service.
    std::function<bool()> accountConnected;
    std::function<void()> startRecord;
    std::function<void()> fakeLoading;

    static LoginGameAccountView* Build(platform::engine::GameObject& parent);

    // Set by the first press; the guest button does nothing more until a failed sign-in clears it.
    bool clicked = false;

    void AnonymousClick();
    void PlatformClick();
    // The sign-in or the new player's creation failed: the guest button may be pressed again.
    void OnSignInFailed();
    bool recordStarted() const { return recordStarted_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override {}

  private:
    void SetButtons(bool interactable);
    void StartRecord();

    bool recordStarted_ = false;
    platform::engine::Ref<platform::engine::Component> authEvents_;
    std::uint64_t failedToken_ = 0;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, std::uint64_t>> wired_;
};

}  // namespace Varnel::Games
