#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class CanvasGroup;
class Button;
}  // namespace platform::ui
namespace platform::engine {
class GameObject;
}

// The connection-error panel: its button restarts the app from the splash scene. One dialog at a
// time: the shared message closes when this panel opens, and this panel when a message opens.
class VNErrorNetworkView : public platform::engine::Component {
  public:
    static constexpr float kProbeTimeout = 10;

    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    platform::engine::Ref<platform::engine::GameObject> panelConnection;
    platform::engine::Ref<platform::ui::Button> _ClickButton;

    void ClickButton();
    void SetCanvas(bool active);
    bool Showing() const { return showing_; }
    void SetPanelConnection(bool active);
    platform::engine::Routine CheckConnection();
    void OnConnected();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::RoutineHandle checking_;
    bool showing_ = false;
};
