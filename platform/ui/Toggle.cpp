/*
 * Keeps an on/off state and shows it through the alpha of `graphic`, 1 for on and 0 for off.
 * Clicks go through setIsOn, which notifies listeners only when the value changes.
 */
#include "platform/ui/Toggle.h"

namespace platform::ui {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // State and graphic change first, so listeners already see the new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

// The check mark may be assigned after the toggle woke.
void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (auto* g = graphic.Get(); g && g->tint().a != (isOn_ ? 1.0f : 0.0f)) ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (auto* g = graphic.Get()) g->CrossFadeColor({1, 1, 1, isOn_ ? 1.0f : 0.0f}, 0, true, true);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    setIsOn(!isOn_);
}

}  // namespace platform::ui
