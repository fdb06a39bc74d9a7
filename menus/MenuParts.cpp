#include "menus/MenuParts.h"

#include "framework/panels/ToastView.h"
#include "framework/widgets/UiLayout.h"
#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace MenuParts {

ToastView* AddToast(const Varnel::Games::UiLayout& layout, const char* box, const char* text,
                    const char* controller) {
    auto* toast = layout.At(box).AddComponent<ToastView>();
    toast->_DescText = layout.Get<platform::ui::Label>(text);
    layout.Get<platform::ui::Image>(box)->raycastTarget = false;
    toast->_toastAnim = Varnel::Games::UiParts::Animated(layout.At(box), controller);
    return toast;
}

}  // namespace MenuParts
