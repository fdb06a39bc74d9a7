#pragma once
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace platform::ui {

// Children in a row, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(RectTransform::Axis::Horizontal) {}
};

}  // namespace platform::ui
