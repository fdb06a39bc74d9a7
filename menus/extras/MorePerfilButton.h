#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Button;
class CanvasGroup;
}  // namespace platform::ui

// The profile header's drop-down of shortcuts, shown and hidden by its animator's "Show" and "Hide".
// A tap while the animator plays the state the last tap entered is ignored.
class MorePerfilButton : public platform::engine::Component {
  public:
    static constexpr const char* kShow = "Show";
    static constexpr const char* kHide = "Hide";

    platform::engine::Ref<platform::anim::Animator> animPerfilMore;
    platform::engine::Ref<platform::ui::Button> _PerfilMoreButton;
    // The drop-down's group: touchable only while it is shown, so its hidden buttons take no tap.
    platform::engine::Ref<platform::ui::CanvasGroup> perfilMoreGroup;
    bool perfilMoreActive = false;
    // A tap is accepted.
    bool controller = false;

    void PerfilMoreButton();
    // Closes it without a sound (another panel takes the screen).
    void ForceHide();

    // Wired at the scene's start, once the builder handed over the button.
    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine Controller();
    void SetTouchable(bool on);

    platform::engine::Event<>::Token click_{};
};
