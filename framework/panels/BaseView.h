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

// A panel: shown and hidden through its canvas group with the open and close clicks, and on the back
// stack while shown, so the back key closes the topmost panel first. Subclasses react in
// CheckOpenPanel and CheckClosePanel; Show and Hide stay as they are.
class BaseView : public platform::engine::Component {
  public:
    using BackEvent = std::shared_ptr<platform::engine::Event<>>;

    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    std::vector<platform::engine::Ref<platform::ui::Button>> _CloseButtons;
    std::vector<platform::engine::Ref<platform::ui::Button>> _OpenButtons;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> _disableObjects;
    // The panel's back action; made by Init.
    BackEvent m_MyEvent;

    // Wires the close and open buttons, hides the extra objects and makes the back action. Runs once.
    void Init();
    void Show();
    void ShowWithoutSound();
    void Hide(bool playCloseSound);
    void BackHide() { Hide(true); }
    // Invisible and untouchable, without the close hook, sound or back stack.
    void JustHideCanvas();
    void SetCanvas(bool active);
    void SetObjects(bool active);
    platform::ui::CanvasGroup* Canvas();
    bool shown() const { return shown_; }

    void OnDestroy() override;

  protected:
    virtual void CheckOpenPanel() = 0;
    virtual void CheckClosePanel() = 0;

  private:
    void Open(bool withSound);

    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    bool initialised_ = false;
    bool shown_ = false;
};
