/*
 * Gives layout groups their shared steps: collect the children, turn the alignment into a
 * fraction, and place each child per axis.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/engine/GameObject.h"

namespace platform::ui {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    auto& go = gameObject();
    for (int i = 0; i < go.childCount(); ++i) {
        auto* child = go.GetChild(i);
        if (!child->activeSelf()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

// Relies on the enum running row by row: MiddleRight is 5, so 5 % 3 = 2 gives 1 across and 5 / 3 =
// 1 gives 0.5 down.
float LayoutGroup::AlignmentFraction(RectTransform::Axis axis) const {
    int a = static_cast<int>(childAlignment);
    int index = axis == RectTransform::Axis::Horizontal ? a % 3 : a / 3;
    return index * 0.5f;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, RectTransform::Axis axis, float inset, float size) {
    auto min = child.anchorMin();
    auto max = child.anchorMax();
    auto pos = child.anchoredPosition();
    auto delta = child.sizeDelta();
    auto pivot = child.pivot();
    if (axis == RectTransform::Axis::Horizontal) {
        min.x = max.x = 0;
        pos.x = inset + size * pivot.x;
        delta.x = size;
    } else {
        min.y = max.y = 1;
        // The pivot counts from the bottom but the inset from the top: inset 5, size 50, pivot 0.5
        // gives -30.
        pos.y = -(inset + size * (1 - pivot.y));
        delta.y = size;
    }
    child.SetAnchors(min, max);
    child.setSizeDelta(delta);
    child.setAnchoredPosition(pos);
}

void LayoutGroup::Relayout() {
    if (auto* rt = self()) rt->ApplyLayout();
}

}  // namespace platform::ui
