#pragma once
#include "platform/engine/Component.h"

namespace platform::ui {

// Clips everything under its object to its rectangle, for drawing and for pointer raycasts
// (a scroll view's viewport).
class RectMask2D : public engine::Component {};

}  // namespace platform::ui
