#pragma once
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace platform::ui {

// Children in a column, top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(RectTransform::Axis::Vertical) {}
};

}  // namespace platform::ui
