/*
 * Works out which visual state a control is in and fades its graphic to that state's tint. Pointer
 * events and setInteractable change a flag and call Refresh, which asks Evaluate for the state and
 * starts a transition only when it differs. LateUpdate repeats this each frame to catch changes
 * that send no event here, such as a new selection. Enabling and starting force the tint at once,
 * without a fade.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputService.h"

namespace platform::ui {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::setInteractable(bool value) {
    interactable_ = value;
    Refresh(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnEnable() {
    Refresh(true);
}

// Colours and the target graphic are usually set up after the control woke.
void Selectable::Start() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Refresh(true);
}

// Clears the pointer flags so the control does not come back pressed or highlighted. It skips
// Refresh, since Evaluate could still answer Selected or Disabled.
void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    state_ = SelectionState::Normal;
    DoStateTransition(SelectionState::Normal, true);
}

// Canvas groups above can change at any time: the state is checked every frame.
void Selectable::LateUpdate() {
    Refresh(false);
}

// The order of the tests is the priority. A held control stays Pressed after the pointer leaves
// it, and a selected one does not show Highlighted.
Selectable::SelectionState Selectable::Evaluate() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    auto* input = world().FindService<InputService>();
    if (input && input->selected() == &gameObject()) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Refresh(bool instant) {
    auto next = Evaluate();
    // `applied_` lets the first transition through even though `state_` already starts as Normal.
    if (applied_ && next == state_ && !instant) return;
    state_ = next;
    applied_ = true;
    DoStateTransition(next, instant);
}

engine::Color Selectable::TintFor(SelectionState state) const {
    engine::Color c;
    switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha too, and nothing is clamped here: 0.784 times 2 gives 1.568.
    float m = colors.colorMultiplier;
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    auto* graphic = targetGraphic.Get();
    if (!graphic) return;
    graphic->CrossFadeColor(TintFor(state), instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left) return;
    // Set even while the control is not interactable; Evaluate still answers Disabled, as it tests
    // that first.
    pointerDown_ = true;
    Refresh(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left) return;
    pointerDown_ = false;
    Refresh(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    Refresh(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    Refresh(false);
}

}  // namespace platform::ui
