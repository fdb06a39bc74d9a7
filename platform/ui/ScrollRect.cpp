/*
 * Moves a content rectangle behind a viewport in answer to drags, the wheel, leftover velocity and
 * direct position requests. Input handlers place the content at once, while LateUpdate runs the
 * spring and inertia, measures the drag's speed and reports changes. Nearly all of it rests on
 * ViewBounds and ContentBounds, which give both rectangles in the viewport's space, and on
 * CalculateOffset, which turns them into the correction needed. Whichever path moves the content
 * must then call OnContentMoved, so that subclasses can follow.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace platform::ui {
namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float At(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Turns an overshoot into the smaller distance shown, which grows ever more slowly and stays below
// `viewSize`. With a view of 600, an overshoot of 300 gives (1 - 1 / 1.275) * 600, about 129. The
// sign is kept.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float s = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

// A critically damped spring towards `target` (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below valid when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        // Landing exactly on the target also brings the speed to zero, so the spring does not
        // swing past and back.
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    auto* v = viewRect();
    if (!v) return {};
    auto r = v->rect();
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    auto* c = content.Get();
    auto* v = viewRect();
    if (!c || !v) return {};
    // The content's corners in the viewport's space (content is normally the viewport's child).
    auto r = c->rect();
    auto lp = c->localPosition();
    auto s = c->transform().localScale();
    Bounds b{{lp.x + r.x * s.x, lp.y + r.y * s.y},
             {lp.x + (r.x + r.width) * s.x, lp.y + (r.y + r.height) * s.y}};
    if (c->gameObject().parent() != &v->gameObject()) {
        Vector2 vc[4], cc[4];
        v->GetWorldCorners(vc);
        c->GetWorldCorners(cc);
        // The world position of the viewport's local zero point; subtracting it puts the content's
        // corners relative to that point.
        Vector2 origin = vc[0] - Vector2{v->rect().x, v->rect().y};
        b = {cc[0] - origin, cc[2] - origin};
    }
    // Content smaller than the view counts as the view's size around its pivot, so it rests still.
    auto view = ViewBounds();
    auto pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 500 high, content 300 high and a pivot of 1, the excess of 200 all goes
        // below, so the top edge stays the reference.
        float excess = At(view.size(), axis) - At(b.size(), axis);
        if (excess > 0) {
            float p = At(pivot, axis);
            At(b.min, axis) -= excess * p;
            At(b.max, axis) += excess * (1 - p);
        }
    }
    return b;
}

// Tests each enabled axis for a gap between a content edge and the matching view edge. The left
// and top edges are tested first, so they win if both sides have a gap. Content moved 300 below
// the top of the view gives an offset of +300; gaps within 0.001 count as rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    auto view = ViewBounds();
    auto b = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float min = At(b.min, axis) + At(delta, axis);
        float max = At(b.max, axis) + At(delta, axis);
        float maxOffset = At(view.max, axis) - max;
        float minOffset = At(view.min, axis) - min;
        if (axis == 0) {
            if (minOffset < -0.001f)
                offset.x = minOffset;
            else if (maxOffset > 0.001f)
                offset.x = maxOffset;
        } else {
            if (maxOffset > 0.001f)
                offset.y = maxOffset;
            else if (minOffset < -0.001f)
                offset.y = minOffset;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    auto* c = content.Get();
    if (!c) return;
    auto current = c->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // Without this check OnContentMoved would run for moves that a locked axis has cancelled.
    if (position == current) return;
    c->setAnchoredPosition(position);
    OnContentMoved();
}

// Divides by the viewport's scale, so at scale 2 a pointer move of 100 shifts the content by 50. A
// zero scale gives no movement instead of a division by zero.
Vector2 ScrollRect::CanvasToViewport(Vector2 d) const {
    auto* v = viewRect();
    if (!v) return d;
    auto s = v->transform().lossyScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left) return;
    // Pressing on coasting content stops it, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !content) return;
    // From the press, not from where the threshold was crossed: the content follows the finger exactly.
    pointerStart_ = data.pressPosition;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

// Works from the saved start rather than adding up steps, so errors do not build up and the
// content meets the finger again after an overshoot. The offset first brings the position back to
// the edge; elastic content then gets a damped part of the overshoot back.
void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || !content) return;
    Vector2 position = contentStart_ + CanvasToViewport(data.position - pointerStart_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        auto view = ViewBounds().size();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // The velocity is kept, as LateUpdate uses it to coast after the release.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    Vector2 delta = data.scrollDelta;
    // The wheel moves the view: turning it away from the user shows what is above.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        // On a one-axis view the stronger wheel axis drives the movement, so a sideways wheel can
        // scroll a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Elastic content may land outside here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

// The order matters: the content moves first, then the drag speed is measured from where it ended
// up, and listeners hear of the result last. Moves made by handlers or setters since the last
// frame are reported here too, as one event.
void ScrollRect::LateUpdate() {
    auto* c = content.Get();
    if (!c) return;
    float dt = world().clock().deltaTime();
    Vector2 before = c->anchoredPosition();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = before;
        for (int axis = 0; axis < 2; ++axis) {
            // Outside the bounds the spring takes over the axis, using the remaining velocity as
            // its starting speed.
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(velocity_, axis);
                At(position, axis) =
                    SmoothDamp(At(before, axis), At(before, axis) + At(offset, axis), speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                At(velocity_, axis) = speed;
            } else if (inertia) {
                // The power makes the decay independent of frame rate: two steps of half a second
                // leave 0.367 * 0.367, the same 0.135 as one full second.
                At(velocity_, axis) *= std::pow(decelerationRate, dt);
                if (std::abs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
                At(position, axis) += At(velocity_, axis) * dt;
            } else {
                At(velocity_, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position = position + CalculateOffset(position - before);
        SetContentAnchoredPosition(position);
    }
    Vector2 now = c->anchoredPosition();
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 fresh = (now - prevPosition_) * (1 / dt);
        // Blends over several frames so one uneven frame does not decide the fling. At 60 frames a
        // second each frame counts for a sixth; from 0.1 seconds up the new speed replaces the
        // old.
        float t = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * t;
    }
    if (!hasPrev_ || now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
    // Updated when not dragging as well, so the first drag frame does not count earlier travel as
    // speed.
    prevPosition_ = now;
    hasPrev_ = true;
}

float ScrollRect::NormalizedAlong(int axis) const {
    auto view = ViewBounds();
    auto b = ContentBounds();
    float contentSize = At(b.size(), axis), viewSize = At(view.size(), axis);
    // ContentBounds pads small content to the view's size, so there may be no hidden length to
    // divide by; the answer is then one of the two ends.
    if (contentSize <= viewSize) return At(view.min, axis) > At(b.min, axis) ? 1.0f : 0.0f;
    return (At(view.min, axis) - At(b.min, axis)) / (contentSize - viewSize);
}

// Finds where the content's lower edge must lie and shifts by the difference. With 1400 hidden,
// 0.25 puts that edge 350 below the view's; from the top, where it is 1400 below, the content
// moves by 1050. The value is not clamped, and the `horizontal` and `vertical` switches do not
// block the move.
void ScrollRect::SetNormalizedAlong(int axis, float value) {
    auto* c = content.Get();
    if (!c) return;
    auto view = ViewBounds();
    auto b = ContentBounds();
    float hidden = At(b.size(), axis) - At(view.size(), axis);
    float targetMin = At(view.min, axis) - value * hidden;
    Vector2 position = c->anchoredPosition();
    At(position, axis) += targetMin - At(b.min, axis);
    if (std::abs(At(c->anchoredPosition(), axis) - At(position, axis)) > 0.01f) {
        c->setAnchoredPosition(position);
        OnContentMoved();
    }
    velocity_ = {};
}

// Each axis that changes calls OnContentMoved separately, so it can run twice, the first time with
// only x updated.
void ScrollRect::setNormalizedPosition(Vector2 p) {
    SetNormalizedAlong(0, p.x);
    SetNormalizedAlong(1, p.y);
}

}  // namespace platform::ui
