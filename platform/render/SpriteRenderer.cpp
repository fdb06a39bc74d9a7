/*
 * Turns a component's public look and its object's transform into one SpriteDraw per Submit call.
 * Named floats live in a map and are read back through GetFloat, which supplies the defaults for
 * names never set. Submit and WorldBounds take their rectangle from the same size() and pivot, so
 * the bounds match what is drawn.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform::render {
namespace {
constexpr const char* kAlpha = "_Alpha";
constexpr const char* kGrayscale = "_GrayscaleAmount";
}  // namespace

// In Simple mode a size given to setSize is kept but has no effect until the mode changes.
engine::Vector2 SpriteRenderer::size() const {
    if (drawMode != DrawMode::Simple) return size_;
    return sprite ? sprite->size() : engine::Vector2{};
}

void SpriteRenderer::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
}

float SpriteRenderer::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    if (it != floats_.end()) return it->second;
    // An unset alpha must read as opaque, or new sprites would be invisible.
    return name == kAlpha ? 1.0f : 0.0f;
}

// The sprite, flips, sorting order, draw mode and stored size are left alone.
void SpriteRenderer::ResetLook() {
    color = engine::Color::White();
    floats_.clear();
    mainTextureOffset = {0, 0};
    mainTextureScale = {1, 1};
}

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite) return {};
    Rect local = sprite->LocalRect(size());
    auto m = transform().LocalToWorld();
    // All four corners are needed because rotation can make any of them the extreme one.
    engine::Vector3 c[4] = {
        m.MultiplyPoint({local.x, local.y, 0}), m.MultiplyPoint({local.xMax(), local.y, 0}),
        m.MultiplyPoint({local.x, local.yMax(), 0}), m.MultiplyPoint({local.xMax(), local.yMax(), 0})};
    // Starting from a corner, not from zero, keeps the origin out of the bounds.
    float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Submit(DrawList& list) {
    if (!sprite) return;
    SpriteDraw d;
    d.layer = DrawLayer::World;
    d.matrix = transform().LocalToWorld();
    d.rect = sprite->LocalRect(size());
    d.sortingOrder = sortingOrder;
    // Element 14 is the z translation.
    d.depth = d.matrix.m[14];
    d.objectLayer = gameObject().layer();
    d.sprite = sprite;
    d.mode = drawMode;
    d.color = color;
    // Clamped only here; GetFloat still returns the value as it was set.
    d.alpha = std::clamp(GetFloat(kAlpha), 0.0f, 1.0f);
    d.grayscale = GetFloat(kGrayscale);
    d.flipX = flipX;
    d.flipY = flipY;
    d.uvScale = mainTextureScale;
    d.uvOffset = mainTextureOffset;
    list.Add(std::move(d));
}

}  // namespace platform::render
