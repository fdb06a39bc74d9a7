#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace platform::render {

// A sprite in the world at its object's transform. No sprite draws nothing. The object's world z is its
// depth; a mirrored transform (yaw 180°) draws the sprite flipped.
class SpriteRenderer : public Drawable {
  public:
    std::shared_ptr<Sprite> sprite;
    engine::Color color = engine::Color::White();
    int sortingOrder = 0;
    bool flipX = false, flipY = false;

    // Simple draws the sprite at its own size; Sliced and Tiled draw it at `size` (world units) around
    // the sprite's pivot.
    DrawMode drawMode = DrawMode::Simple;
    engine::Vector2 size() const;
    void setSize(engine::Vector2 size) { size_ = size; }

    // Material properties: "_Alpha" (multiplies the colour's alpha), "_GrayscaleAmount" (0..1); other names
    // are kept but change nothing. Texture scale and offset of "_MainTex" repeat the texture.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    engine::Vector2 mainTextureOffset{0, 0};
    engine::Vector2 mainTextureScale{1, 1};
    // Resets colour and material properties (what a pooled object does when it is returned).
    void ResetLook();

    // The world rectangle the sprite covers (axis-aligned bounds); empty without a sprite.
    Rect WorldBounds() const;

    void Submit(DrawList& list) override;

  private:
    engine::Vector2 size_{0, 0};
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace platform::render
