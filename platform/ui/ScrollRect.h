#pragma once
#include "platform/engine/Event.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// Content larger than its viewport, moved by dragging (and the mouse wheel). After a release the
// content keeps moving with inertia and slows down; elastic content springs back inside the
// viewport, clamped content never leaves it. Motion runs on game time in LateUpdate.
// The normalised position is 0 at the left / bottom and 1 at the right / top.
class ScrollRect : public engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    engine::Ref<RectTransform> content;
    // Null: this object's rectangle.
    engine::Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // The part of the velocity left after one second.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    engine::Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void setNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
    float verticalNormalizedPosition() const { return NormalizedAlong(1); }
    void setHorizontalNormalizedPosition(float v) { SetNormalizedAlong(0, v); }
    void setVerticalNormalizedPosition(float v) { SetNormalizedAlong(1, v); }

    void LateUpdate() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

  protected:
    // Bounds in the viewport's local space.
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    RectTransform* viewRect() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content must move to be back inside the viewport after moving by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    // Called after the content moved (lists recycle their cells here).
    virtual void OnContentMoved() {}

  private:
    float NormalizedAlong(int axis) const;
    void SetNormalizedAlong(int axis, float value);
    Vector2 CanvasToViewport(Vector2 canvasDelta) const;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_, contentStart_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace platform::ui
