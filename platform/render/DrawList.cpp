/*
 * Keeps a frame's draws by kind in two arrays and their order as small items in a world or a UI
 * list, so sorting moves items and leaves the draws in place. Both Add overloads end in Push,
 * which stamps the item with the current hierarchyOrder, a running sequence number and its layer's
 * innermost clip. SortWorld belongs after the last Add, and Clear makes the list ready for the
 * next frame.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace platform::render {
namespace {
// Axis-aligned bounds of a local rectangle after a matrix (z dropped).
Rect Bounds(const engine::Matrix4& m, Rect r) {
    // A rotation can make any corner the outermost, so all four are mapped: a unit square turned
    // 45 degrees gets a box about 1.41 wide.
    engine::Vector3 corners[4] = {m.MultiplyPoint({r.x, r.y, 0}), m.MultiplyPoint({r.xMax(), r.y, 0}),
                                  m.MultiplyPoint({r.x, r.yMax(), 0}),
                                  m.MultiplyPoint({r.xMax(), r.yMax(), 0})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void DrawList::Push(Item::Kind kind, std::uint32_t index, DrawLayer layer) {
    auto& clips = clips_[static_cast<int>(layer)];
    Item item{kind, index, hierarchyOrder, sequence_++, std::nullopt};
    // The clip is copied into the item, so a later PopClip does not change draws already added.
    if (!clips.empty()) item.clip = clips.back();
    (layer == DrawLayer::World ? world_ : ui_).push_back(item);
}

void DrawList::Add(SpriteDraw draw) {
    if (!std::isfinite(draw.depth)) draw.depth = 0;  // keeps the sort a strict order
    // Read before the move below, since `draw` is given up there.
    DrawLayer layer = draw.layer;
    sprites_.push_back(std::move(draw));
    Push(Item::Kind::Sprite, static_cast<std::uint32_t>(sprites_.size() - 1), layer);
}

void DrawList::Add(TextDraw draw) {
    if (!std::isfinite(draw.depth)) draw.depth = 0;
    DrawLayer layer = draw.layer;
    texts_.push_back(std::move(draw));
    Push(Item::Kind::Text, static_cast<std::uint32_t>(texts_.size() - 1), layer);
}

void DrawList::PushClip(DrawLayer layer, const engine::Matrix4& matrix, Rect localRect) {
    auto& clips = clips_[static_cast<int>(layer)];
    Rect r = Bounds(matrix, localRect);
    // The top of the stack is already cut by its outer clips, so one intersection is enough: x
    // 0..100, then 50..150, leaves 50..100.
    if (!clips.empty()) r = Rect::Intersect(clips.back(), r);
    clips.push_back(r);
}

void DrawList::PopClip(DrawLayer layer) {
    auto& clips = clips_[static_cast<int>(layer)];
    // A pop without a matching push does nothing.
    if (!clips.empty()) clips.pop_back();
}

const DrawPlacement& DrawList::placement(const Item& item) const {
    if (item.kind == Item::Kind::Sprite) return sprites_[item.index];
    return texts_[item.index];
}

void DrawList::SortWorld() {
    std::stable_sort(world_.begin(), world_.end(), [this](const Item& a, const Item& b) {
        const DrawPlacement& pa = placement(a);
        const DrawPlacement& pb = placement(b);
        if (pa.sortingOrder != pb.sortingOrder) return pa.sortingOrder < pb.sortingOrder;
        if (pa.depth != pb.depth) return pa.depth > pb.depth;  // farther first
        if (a.hierarchyOrder != b.hierarchyOrder) return a.hierarchyOrder < b.hierarchyOrder;
        return a.sequence < b.sequence;
    });
}

void DrawList::Clear() {
    sprites_.clear();
    texts_.clear();
    world_.clear();
    ui_.clear();
    // Clips left open must not cut the next frame's draws.
    clips_[0].clear();
    clips_[1].clear();
    sequence_ = 0;
    hierarchyOrder = 0;
}

}  // namespace platform::render
