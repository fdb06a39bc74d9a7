#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace platform::render {

// Nine-slice borders in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    constexpr bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// A part of a texture drawn as one image: the rectangle (texture pixels, origin top-left), the pivot
// (normalised, (0,0) bottom-left, (0.5,0.5) the centre), pixels per world unit and optional nine-slice
// borders.
class Sprite {
  public:
    static constexpr float kDefaultPixelsPerUnit = 100;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          engine::Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit,
                                          SpriteBorder border = {});
    // The whole texture as a sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          engine::Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit,
                                          SpriteBorder border = {});
    // Loads a PNG file as one sprite; null with `error` set when it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, std::string* error = nullptr,
                                        engine::Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = kDefaultPixelsPerUnit,
                                        SpriteBorder border = {});

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    engine::Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    SpriteBorder border() const { return border_; }
    std::string name;

    // Size in world units at scale 1.
    engine::Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // The drawn rectangle in local world units around the pivot for a drawn size.
    Rect LocalRect(engine::Vector2 drawSize) const {
        return {-pivot_.x * drawSize.x, -pivot_.y * drawSize.y, drawSize.x, drawSize.y};
    }

  private:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, engine::Vector2 pivot, float ppu,
           SpriteBorder border);
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    engine::Vector2 pivot_;
    float pixelsPerUnit_;
    SpriteBorder border_;
};

}  // namespace platform::render
