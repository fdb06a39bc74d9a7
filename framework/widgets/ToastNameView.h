#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

// The short toast of the name screens: shown for 3 s.
class ToastNameView : public platform::engine::Component {
  public:
    static constexpr float kShowSeconds = 3;

    platform::engine::Ref<platform::ui::CanvasGroup> canvasGroup;
    platform::engine::Ref<platform::ui::Label> _ToastText;

    // Each message schedules its own hide; a newer message does not move an earlier one's.
    void ToastMessage(const std::string& text);
    void Hide();
};
