#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// Where content sits inside a rectangle that is larger than it.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Places the active child rectangles of its object; runs during the layout pass, after its own
// rectangle is placed and before its children are. Children it places are anchored to the
// upper-left corner.
class LayoutGroup : public engine::Component {
  public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void Arrange() = 0;

    void OnEnable() override { Relayout(); }
    void OnDisable() override { Relayout(); }

  protected:
    RectTransform* self() const { return GetComponent<RectTransform>(); }
    // Active children with a rectangle, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    // 0 for left/top, 0.5 for centre, 1 for right/bottom.
    float AlignmentFraction(RectTransform::Axis axis) const;
    // Puts a child at `inset` from the left edge (horizontal) or the top edge (vertical) with `size`.
    static void SetChildAlongAxis(RectTransform& child, RectTransform::Axis axis, float inset, float size);
    void Relayout();
};

}  // namespace platform::ui
