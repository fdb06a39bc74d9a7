/*
 * Turns a value's place within a range into the width of a fill bar, by moving the fill's edges.
 */
#include "framework/widgets/SliderVN.h"

float SliderVN::ConvertRangeTo(float value, float valueMax, float valueMin, float maximum, float minimum) {
    // An empty or reversed range returns here, before the division below could meet a zero.
    if (valueMax <= valueMin || value <= valueMin) return minimum;
    if (value >= valueMax) return maximum;
    return (value - valueMin) * maximum / (valueMax - valueMin) + minimum;
}

void SliderVN::UpdateSlider(float current, float next, float minimum) {
    auto* bg = _bgRectSlider.Get();
    auto* fill = _fillRectSlider.Get();
    if (!bg || !fill) return;
    float width = bg->width();
    float filled = ConvertRangeTo(current, next, minimum, width, 0);
    fill->setOffsetMin({0, fill->offsetMin().y});
    // On a 400 wide background with 200 filled, the right edge moves in by 200.
    fill->setOffsetMax({-(width - filled), fill->offsetMax().y});
}
