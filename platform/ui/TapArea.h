#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace platform::ui {

// A rectangle on a world object that can be tapped: pressed and released on the same area. A UI
// control over it that takes presses, clicks or drags takes the touch instead; plain UI over it does
// not block it (switch it off while a panel covers it). A disabled area takes no taps.
// When areas overlap, the nearest (smallest world z) wins, then the later in hierarchy order.
class TapArea : public engine::Component {
  public:
    engine::Vector2 size{1, 1};    // local units
    engine::Vector2 offset{0, 0};  // centre of the rectangle from the object's origin, local units

    engine::Event<> onPressed;
    engine::Event<> onTapped;

    // Whether a world point lies on the area; false when the object is scaled to nothing.
    bool Contains(engine::Vector2 world) const;
};

}  // namespace platform::ui
