#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/render/Rect.h"

namespace platform::ui {

using engine::Vector2;
using render::Rect;

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent), a
// pivot (fraction of its own rectangle), and a position and size relative to the anchors. It keeps
// the object's transform local position in step, so world matrices, tweens and hit tests see the
// layout; a local position written to the transform directly is taken over as a move of the
// anchored position.
class RectTransform : public engine::Component {
  public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vector2 v);
    void setAnchorMax(Vector2 v);
    void setPivot(Vector2 v);
    void setAnchoredPosition(Vector2 v);
    void setSizeDelta(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Everything at once, laid out once.
    void Configure(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                   Vector2 sizeDelta);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);

    // The rectangle in local space: origin at the pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Sets the size along one axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vector2 size);

    // The pivot's position in the parent's local space, as the layout puts it.
    Vector2 localPosition() const;
    // Moves the pivot to a local position (changes the anchored position).
    void setLocalPosition(Vector2 p);
    // The rectangle's four corners in world space (canvas units for a screen canvas):
    // lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector2 out[4]) const;
    // Whether a world point lies inside the rectangle; false when the object is scaled to nothing.
    bool ContainsWorldPoint(Vector2 world) const;

    // Raised with the new size whenever the layout finds the rectangle's size changed.
    engine::Event<Vector2> onSizeChanged;

    // Re-lays out this object and every rectangle under it (layout groups included).
    void ApplyLayout();
    // Lays out a whole tree top-down from `root`, whose parent rectangle is `parentRect`.
    static void LayoutTree(engine::GameObject& root, const Rect& parentRect);

    void Awake() override { ApplyLayout(); }

  private:
    Rect ParentRect() const;
    Rect RectIn(const Rect& parentRect) const;
    void Place(const Rect& parentRect);
    // Takes over a move made on the transform itself since the last layout.
    void Adopt();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 lastSize_{};
    Vector2 written_{};
    bool placed_ = false;
};

}  // namespace platform::ui
