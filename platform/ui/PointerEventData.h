#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::ui {

// One pointer (the mouse, or one finger) as the UI handlers see it. Positions and movements are in
// canvas units with y up. `delta` is the movement since the previous event delivered for this
// pointer, so the deltas of down, drag and up add up to the whole movement of a press.
struct PointerEventData {
    enum class Button { Left, Right, Middle };
    static constexpr int kMousePointerId = -1;

    int pointerId = kMousePointerId;
    Button button = Button::Left;
    engine::Vector2 position;
    engine::Vector2 delta;
    engine::Vector2 pressPosition;
    engine::Vector2 scrollDelta;
    // The topmost raycast target under the pointer at this event.
    engine::Ref<engine::GameObject> pointerCurrentRaycast;
    // What received the press (a down or click handler), the raw object hit at the press, the drag
    // receiver and the hovered object.
    engine::Ref<engine::GameObject> pointerPress;
    engine::Ref<engine::GameObject> rawPointerPress;
    engine::Ref<engine::GameObject> pointerDrag;
    engine::Ref<engine::GameObject> pointerEnter;
    bool dragging = false;
    bool eligibleForClick = false;
    // Clicks in a row (a double tap counts 2).
    int clickCount = 0;
    float clickTime = 0;
};

}  // namespace platform::ui
