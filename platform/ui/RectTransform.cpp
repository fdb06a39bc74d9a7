/*
 * Turns anchors, pivot, anchored position and size into transform positions, parent before child.
 * Setters first adopt any move made on the transform, then store their value and call ApplyLayout,
 * which runs LayoutTree from this object down. LayoutTree places an object, lets its layout group
 * arrange, then descends with the object's own rectangle as the parent rectangle. A thread-local
 * depth counter keeps setters called during a pass from starting another one. Rectangles are not
 * cached: rect() is computed from the chain of parents each time.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutGroup.h"

namespace platform::ui {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 MinOf(const Rect& r) {
    return {r.x, r.y};
}
Vector2 SizeOf(const Rect& r) {
    return {r.width, r.height};
}
Vector2 Xy(engine::Vector3 v) {
    return {v.x, v.y};
}
// Inside a layout pass, setters leave the placing to the pass (which reaches every node once).
thread_local int tLayoutDepth = 0;
// Counts up for the lifetime of one LayoutTree call and down on any exit from it. A counter rather
// than a flag, because LayoutTree recurses and an inner call must not end the outer pass.
struct LayoutPass {
    LayoutPass() { ++tLayoutDepth; }
    ~LayoutPass() { --tLayoutDepth; }
};
}  // namespace

void RectTransform::setAnchorMin(Vector2 v) {
    Adopt();
    anchorMin_ = v;
    ApplyLayout();
}
void RectTransform::setAnchorMax(Vector2 v) {
    Adopt();
    anchorMax_ = v;
    ApplyLayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Adopt();
    anchorMin_ = min;
    anchorMax_ = max;
    ApplyLayout();
}
void RectTransform::Configure(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                              Vector2 sizeDelta) {
    Adopt();
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    ApplyLayout();
}

void RectTransform::setPivot(Vector2 v) {
    Adopt();
    pivot_ = v;
    ApplyLayout();
}
void RectTransform::setAnchoredPosition(Vector2 v) {
    Adopt();
    // Adopt has just set written_ to the transform's current position, so the Adopt inside Place
    // finds no difference. Without it, an earlier direct move of 30 would be added on top of the
    // new value.
    anchoredPosition_ = v;
    ApplyLayout();
}
void RectTransform::setSizeDelta(Vector2 v) {
    Adopt();
    sizeDelta_ = v;
    ApplyLayout();
}

// The pivot sits at the anchored position, and the lower-left corner lies size times pivot before
// it. With position 0, sizeDelta (-20, -40) and a centred pivot this gives (10, 20).
Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(sizeDelta_, pivot_);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(sizeDelta_, Vector2{1, 1} - pivot_);
}

// Moves the lower-left corner and leaves offsetMax as it was. With pivot 0.25 and a change of 10,
// the size shrinks by 10 and the position grows by 7.5: the lower offset gains 7.5 + 2.5 = 10, the
// upper one 7.5 - 7.5 = 0.
void RectTransform::setOffsetMin(Vector2 v) {
    Adopt();
    Vector2 change = v - offsetMin();
    sizeDelta_ = sizeDelta_ - change;
    anchoredPosition_ = anchoredPosition_ + Mul(change, Vector2{1, 1} - pivot_);
    ApplyLayout();
}

void RectTransform::setOffsetMax(Vector2 v) {
    Adopt();
    Vector2 change = v - offsetMax();
    sizeDelta_ = sizeDelta_ + change;
    anchoredPosition_ = anchoredPosition_ + Mul(change, pivot_);
    ApplyLayout();
}

// Without a parent that has a RectTransform the result is a default Rect. Otherwise the call
// climbs through rect() to the top of the chain, so its cost grows with depth.
Rect RectTransform::ParentRect() const {
    auto* parent = gameObject().parent();
    auto* rt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    return RectIn(ParentRect());
}

// Anchors that span the parent make the size follow it: a parent width of 1080, a span of 1 and a
// sizeDelta of -20 give 1060. The corner is negative for a positive pivot because the origin is
// the pivot.
Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 size = Mul(SizeOf(parent), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Solves the size formula of RectIn for sizeDelta: a width of 300 in a parent 1080 wide, with
// anchors spanning it fully, stores -780.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Adopt();
    Rect parent = ParentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    ApplyLayout();
}

void RectTransform::SetSize(Vector2 size) {
    Adopt();
    Rect parent = ParentRect();
    sizeDelta_ = size - Mul(SizeOf(parent), anchorMax_ - anchorMin_);
    ApplyLayout();
}

Vector2 RectTransform::localPosition() const {
    Rect parent = ParentRect();
    Vector2 refMin = MinOf(parent) + Mul(SizeOf(parent), anchorMin_);
    Vector2 refMax = MinOf(parent) + Mul(SizeOf(parent), anchorMax_);
    return refMin + Mul(refMax - refMin, pivot_) + anchoredPosition();
}

Vector2 RectTransform::anchoredPosition() const {
    // Before the first placement written_ holds no layout result, so a difference from it would
    // mean nothing.
    if (!placed_) return anchoredPosition_;
    auto current = transform().localPosition();
    return anchoredPosition_ + (Xy(current) - written_);
}

// The order matters: the move is measured against the old written_, which then advances so that
// the same move is not counted twice.
void RectTransform::Adopt() {
    anchoredPosition_ = anchoredPosition();
    if (placed_) written_ = Xy(transform().localPosition());
}

void RectTransform::setLocalPosition(Vector2 p) {
    Adopt();
    anchoredPosition_ = anchoredPosition_ + (p - localPosition());
    ApplyLayout();
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = rect();
    auto m = transform().LocalToWorld();
    out[0] = Xy(m.MultiplyPoint({r.x, r.y, 0}));
    out[1] = Xy(m.MultiplyPoint({r.x, r.y + r.height, 0}));
    out[2] = Xy(m.MultiplyPoint({r.x + r.width, r.y + r.height, 0}));
    out[3] = Xy(m.MultiplyPoint({r.x + r.width, r.y, 0}));
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    auto m = transform().LocalToWorld();
    // A z-scale of 0 makes the 3D matrix singular although the 2D mapping is fine: invert the 2D part.
    float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
    // The 2D part is inverted by hand through its determinant. With a scale of 1.5 about (100,
    // 100), world x 125 maps back to 25 / 1.5, about 16.7. A determinant near zero has no usable
    // inverse and counts as a miss.
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    float px = world.x - m.m[12], py = world.y - m.m[13];
    Vector2 local{(d * px - b * py) / det, (-c * px + a * py) / det};
    return rect().Contains(local);
}

void RectTransform::Place(const Rect& parentRect) {
    // Someone (a tween, a script) moved the transform itself since the last layout: keep that move.
    Adopt();
    auto& t = transform();
    auto current = t.localPosition();
    Vector2 refMin = MinOf(parentRect) + Mul(SizeOf(parentRect), anchorMin_);
    Vector2 refMax = MinOf(parentRect) + Mul(SizeOf(parentRect), anchorMax_);
    Vector2 pos = refMin + Mul(refMax - refMin, pivot_) + anchoredPosition_;
    // The layout is 2D, so z keeps whatever value the transform had.
    t.setLocalPosition({pos.x, pos.y, current.z});
    written_ = pos;
    placed_ = true;
    Vector2 size = SizeOf(RectIn(parentRect));
    // lastSize_ is updated before the handlers run. They run inside the layout pass, so a
    // RectTransform setter called there stores its value without starting a new layout.
    if (size != lastSize_) {
        lastSize_ = size;
        onSizeChanged.Invoke(size);
    }
}

void RectTransform::ApplyLayout() {
    if (tLayoutDepth > 0) return;
    LayoutTree(gameObject(), ParentRect());
}

// An object without a RectTransform ends the descent, so rectangles below it are not reached from
// here. The group arranges after its own object is placed and before the children are: the setters
// it calls on them just store values, which the loop below then places.
void RectTransform::LayoutTree(engine::GameObject& root, const Rect& parentRect) {
    auto* rt = root.GetComponent<RectTransform>();
    if (!rt) return;
    LayoutPass pass;
    rt->Place(parentRect);
    if (auto* group = root.GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled())
        group->Arrange();
    // Computed after Arrange, so the children are placed against the size as it stands then.
    Rect own = rt->RectIn(parentRect);
    for (int i = 0; i < root.childCount(); ++i) LayoutTree(*root.GetChild(i), own);
}

}  // namespace platform::ui
