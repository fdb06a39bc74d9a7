#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
}

// A menu side panel's show-and-hide toggle.
class MoreButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> _OpenButton;
    platform::engine::Ref<platform::engine::GameObject> _panel;

    void OpenButton();

    // Wired at the scene's start, once the builder handed over the button.
    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
};
