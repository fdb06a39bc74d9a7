#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class CanvasGroup;
}

// The full-screen blocking overlay; the back key does nothing while it is up.
class LoadingView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;

    void Show() { Set(true); }
    void Hide() { Set(false); }
    bool shown() const { return shown_; }

  private:
    void Set(bool shown);
    bool shown_ = false;
};
