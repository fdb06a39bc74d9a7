/*
 * Lays children out along one main axis for both rows and columns. Everything that depends on
 * direction is first resolved into main and cross values, then the main sizes are measured or
 * shared out, and a final pass walks a running position along the axis placing each child.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

namespace platform::ui {

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto* rt = self();
    if (!rt) return;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (children.empty()) return;

    using Axis = RectTransform::Axis;
    const bool horizontal = main_ == Axis::Horizontal;
    const Axis cross = horizontal ? Axis::Vertical : Axis::Horizontal;
    const Rect r = rt->rect();
    const float mainRoom = horizontal ? r.width - padding.horizontal() : r.height - padding.vertical();
    const float crossRoom = horizontal ? r.height - padding.vertical() : r.width - padding.horizontal();
    const float mainStart = horizontal ? padding.left : padding.top;
    const float crossStart = horizontal ? padding.top : padding.left;
    const bool controlMain = horizontal ? childControlWidth : childControlHeight;
    const bool controlCross = horizontal ? childControlHeight : childControlWidth;
    const bool expandMain = horizontal ? childForceExpandWidth : childForceExpandHeight;
    const int n = static_cast<int>(children.size());

    auto sizeOf = [&](RectTransform* c, Axis axis) {
        Rect cr = c->rect();
        return axis == Axis::Horizontal ? cr.width : cr.height;
    };

    std::vector<float> sizes(n);
    float total = spacing * (n - 1);
    for (int i = 0; i < n; ++i) {
        // Controlled children split what is left after the gaps: a room of 320 with spacing 10 and
        // three children gives (320 - 20) / 3 = 100 each. The floor at zero covers gaps wider than
        // the room.
        sizes[i] =
            controlMain ? std::max(0.0f, (mainRoom - spacing * (n - 1)) / n) : sizeOf(children[i], main_);
        total += sizes[i];
    }
    float extra = mainRoom - total;
    // Spare room is shared out as wider slots, not bigger children. Three children of 60 in a room
    // of 300 without spacing leave 120, so each slot grows by 40.
    float slotExtra = (!controlMain && expandMain && extra > 0) ? extra / n : 0;
    float pos = mainStart;
    // Without slot growth the line is aligned as one block; otherwise each child is aligned within
    // its own slot in the loop below.
    if (slotExtra == 0) pos += (mainRoom - total) * AlignmentFraction(main_);

    const float crossAlign = AlignmentFraction(cross);
    for (int i = 0; i < n; ++i) {
        auto* c = children[i];
        float crossSize = controlCross ? crossRoom : sizeOf(c, cross);
        // Both sizes are read before the child is moved: setting the main axis may change the cross one.
        SetChildAlongAxis(*c, main_, pos + slotExtra * AlignmentFraction(main_), sizes[i]);
        SetChildAlongAxis(*c, cross, crossStart + (crossRoom - crossSize) * crossAlign, crossSize);
        pos += sizes[i] + slotExtra + spacing;
    }
}

}  // namespace platform::ui
