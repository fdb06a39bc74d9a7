#pragma once

class ToastView;
namespace Varnel::Games {
class UiLayout;
}

// Parts the menus' screens build alike.
namespace MenuParts {

// A toast on the layout's `box`, its text in the label `text`, run by the animation `controller`; the
// box lets touches through.
ToastView* AddToast(const Varnel::Games::UiLayout& layout, const char* box, const char* text,
                    const char* controller);

}  // namespace MenuParts
