/*
 * A left click reaches onClick through Press, which drops it while the button is inactive,
 * disabled or not interactable.
 */
#include "platform/ui/Button.h"

namespace platform::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left) return;
    Press();
}

}  // namespace platform::ui
