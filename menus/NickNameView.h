#pragma once
#include <functional>

#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class InputField;
class Label;
}  // namespace platform::ui
class ToastView;
class PerfilHeaderView;

// The first-run name prompt the menu shows while the player may still name himself: the current
// nick is accepted, the back button stays blocked until it closes.
class ChangeNameGameView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Button> _ConfirmButton;
    platform::engine::Ref<platform::ui::InputField> _NameInputField;
    platform::engine::Ref<ToastView> _ToastNameView;
    platform::engine::Ref<PerfilHeaderView> perfilHeaderView;

    // Fills the field with the current nick and shows the prompt.
    void Open();
    void ConfirmButton();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override;

  private:
    platform::engine::Event<>::Token confirm_ = 0;
};

// The profile's rename panel: free while the first change is unused, else 50 beans.
class ChangeNameView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::InputField> _inputName;
    platform::engine::Ref<platform::ui::Button> _btnChange;
    platform::engine::Ref<platform::ui::Label> _priceChange;
    platform::engine::Ref<platform::engine::GameObject> _firstFreeText;
    platform::engine::Ref<platform::engine::GameObject> _Beans;
    platform::engine::Ref<ToastView> toastView;
    int price = 0;
    // The profile's nick redraw after a rename, when a profile screen is open.
    std::function<void()> updateNickname;

    void DefinePrice();
    void ChangeNameButton();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override { DefinePrice(); }
    void CheckClosePanel() override;

  private:
    platform::engine::Event<>::Token change_ = 0;
};
