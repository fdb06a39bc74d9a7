/*
 * Keeps a number within two bounds and mirrors it in the anchors of a fill and a handle. Setters
 * and pointer input all end in Set, which clamps, stores, redraws and then notifies. Pointer
 * positions become a fraction of the track first, and the direction is applied only there and when
 * drawing, so the stored value does not depend on it.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace platform::ui {

void Slider::setMinValue(float v) {
    min_ = v;
    // A changed bound can move the value and notify: from the defaults, a minimum of 10 gives
    // bounds of 1 to 10 and lifts the value from 0 to 1.
    Set(value_, true);
    UpdateVisuals();
}
void Slider::setMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}
void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // The bounds may be given in either order, but std::clamp needs the lower one first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    // Comes last, so listeners see the new value and anchors, and setting the same value again
    // from a listener does not loop.
    if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (auto* fill = fillRect.Get()) {
        Vector2 min{0, 0}, max{1, 1};
        float* lo = axis == 0 ? &min.x : &min.y;
        float* hi = axis == 0 ? &max.x : &max.y;
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the other axis stays fully
        // stretched.
        if (reversed())
            *lo = 1 - t;
        else
            *hi = t;
        fill->SetAnchors(min, max);
    }
    if (auto* handle = handleRect.Get()) {
        Vector2 min = handle->anchorMin(), max = handle->anchorMax();
        float at = reversed() ? 1 - t : t;
        if (axis == 0)
            min.x = max.x = at;
        else
            min.y = max.y = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    // The area the value spans: the fill's or the handle's parent, else the slider itself.
    RectTransform* area = nullptr;
    // The handle is visited last, so its parent takes precedence over the fill's.
    for (auto* r : {fillRect.Get(), handleRect.Get()})
        if (r && r->gameObject().parent()) area = r->gameObject().parent()->GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vector2 c[4];
    area->GetWorldCorners(c);
    float from = horizontal() ? c[0].x : c[0].y;
    float to = horizontal() ? c[2].x : c[2].y;
    if (to - from <= 0) return;
    float p = horizontal() ? data.position.x : data.position.y;
    // On a track from 100 to 300, a press at 150 gives 0.25, or 0.75 when reversed; positions
    // beyond the ends stick to them.
    float t = std::clamp((p - from) / (to - from), 0.0f, 1.0f);
    setNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != PointerEventData::Button::Left || !IsInteractable()) return;
    SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !IsInteractable()) return;
    SetFromPointer(data);
}

}  // namespace platform::ui
