/*
 * Builds sprites that are checked once and then keep their geometry. Loading a file leads to the
 * whole-texture Create, which leads to the rectangle Create, so every path passes the same
 * clipping before the private constructor runs. Failure at any stage comes back as null.
 */
#include "platform/render/Sprite.h"

#include <algorithm>

namespace platform::render {

// A pixels-per-unit value of zero, below zero or NaN becomes the default, which keeps size() from
// dividing by zero.
Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, engine::Vector2 pivot, float ppu,
               SpriteBorder border)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(ppu > 0 ? ppu : kDefaultPixelsPerUnit),
      border_(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, engine::Vector2 pivot,
                                       float pixelsPerUnit, SpriteBorder border) {
    if (!texture) return nullptr;
    // Keep the rectangle inside the texture so a bad atlas entry cannot read outside it.
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    rect = Rect::Intersect(rect, whole);
    if (rect.empty()) return nullptr;
    // Left and bottom are clamped first and the opposite side gets what remains, so borders cannot
    // overlap: width 10 with left 8 and right 5 leaves right 2.
    border.left = std::clamp(border.left, 0.0f, rect.width);
    border.right = std::clamp(border.right, 0.0f, rect.width - border.left);
    border.bottom = std::clamp(border.bottom, 0.0f, rect.height);
    border.top = std::clamp(border.top, 0.0f, rect.height - border.bottom);
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit, border));
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, engine::Vector2 pivot,
                                       float pixelsPerUnit, SpriteBorder border) {
    if (!texture) return nullptr;
    // Measured before the move below empties the pointer.
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, pivot, pixelsPerUnit, border);
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& file, std::string* error,
                                     engine::Vector2 pivot, float pixelsPerUnit, SpriteBorder border) {
    auto texture = Texture::Load(file, error);
    if (!texture) return nullptr;
    auto sprite = Create(std::move(texture), pivot, pixelsPerUnit, border);
    if (sprite) sprite->name = file.stem().string();
    return sprite;
}

}  // namespace platform::render
