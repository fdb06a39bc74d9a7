#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class CanvasGroup;
}  // namespace platform::ui

// The dialog that asks before the app quits. Its opening is the back stack's bottom action, so the
// back key on the home screen with no panel open brings it up; while it shows, the back key closes
// it as it closes any panel. The banner ad sits in the centre while it shows.
class ExitGameView : public platform::engine::Component {
  public:
    using BackEvent = std::shared_ptr<platform::engine::Event<>>;

    platform::engine::Ref<platform::ui::CanvasGroup> _exitGameGroup;
    std::vector<platform::engine::Ref<platform::ui::Button>> _CloseButton;
    platform::engine::Ref<platform::ui::Button> _ReturnButton;

    void OpenPanel();
    void OnClose();
    void OnExit();
    void SetCanvas(bool b);
    bool IsOpen() const { return open_; }

    // Wired at the scene's start, once the builder handed over the buttons.
    void Start() override;
    void OnDestroy() override;

  private:
    BackEvent openEvent_;
    BackEvent closeEvent_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    bool open_ = false;
};
