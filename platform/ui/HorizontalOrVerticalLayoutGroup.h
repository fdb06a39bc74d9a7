#pragma once
#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

// Lines children up along one axis with a spacing. Controlling a child's size along an axis gives
// the children equal shares of the room (main axis) or all of it (cross axis); otherwise they keep
// their own sizes. Forcing expansion spreads children that keep their size over the room.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    // Children are placed last-to-first.
    bool reverseArrangement = false;

    void Arrange() override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(RectTransform::Axis mainAxis) : main_(mainAxis) {}

  private:
    RectTransform::Axis main_;
};

}  // namespace platform::ui
