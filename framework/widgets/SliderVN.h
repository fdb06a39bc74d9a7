#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"

// A plain fill bar: the fill rectangle grows from the left edge of its background.
class SliderVN : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::RectTransform> _bgRectSlider;
    platform::engine::Ref<platform::ui::RectTransform> _fillRectSlider;
    platform::engine::Ref<platform::ui::RectTransform> _originView;

    // Fills the share of current between minimum and next.
    void UpdateSlider(float current, float next, float minimum);
    // Maps value from [valueMin, valueMax] onto [minimum, maximum], held at both ends.
    static float ConvertRangeTo(float value, float valueMax, float valueMin, float maximum, float minimum);
    platform::ui::RectTransform* GetRectOrigin() const { return _originView.Get(); }
};
