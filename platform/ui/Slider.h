#pragma once
#include "platform/engine/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

// A value between a minimum and a maximum, shown by a fill rectangle (anchored from the start to the
// value) and a handle (anchored at the value), and set by pressing or dragging along it.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    engine::Ref<RectTransform> fillRect;
    engine::Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    engine::Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    void setValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}

  private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
};

}  // namespace platform::ui
