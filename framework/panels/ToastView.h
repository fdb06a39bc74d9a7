#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Label;
}

// A short notice that shows and hides itself (its "Show" clip); a new one starts the clip over.
class ToastView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _DescText;
    platform::engine::Ref<platform::anim::Animator> _toastAnim;

    void ShowMessage(const std::string& text);
};
