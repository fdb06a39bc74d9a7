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

// The sign-in choice: play as a guest, or sign in with a platform account. An account already
// connected needs no choice: opening the panel starts the player's record at once.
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

    void AnonymousClick();
    void PlatformClick();
    bool platformClicked() const { return platformClicked_; }
    bool recordStarted() const { return recordStarted_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override {}

  private:
    void SetButtons(bool interactable);
    void StartRecord();

    bool anonymousOnce_ = false;
    bool platformClicked_ = false;
    bool recordStarted_ = false;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, std::uint64_t>> wired_;
};

}  // namespace Varnel::Games
