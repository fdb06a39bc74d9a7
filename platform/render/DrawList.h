#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/Text.h"

namespace platform::render {

// Where a draw goes.
//  World: world units (y up), seen through the cameras; sorted by sorting order, then depth (a larger z is
//         farther away and drawn first), then hierarchy order (a later object, e.g. a later sibling, on top),
//         then submission order.
//  UI:    reference-canvas units (origin bottom-left, y up; see Screen); drawn over every camera in
//         submission order, which is the hierarchy order of the canvases and their elements.
enum class DrawLayer : std::uint8_t { World, UI };

enum class DrawMode : std::uint8_t {
    Simple,  // the sprite stretched over the rect
    Sliced,  // nine-slice: corners keep their size, edges and centre stretch
    Tiled,   // the sprite repeated at its own size from the rect's bottom-left corner
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

// Placement and order shared by every draw.
struct DrawPlacement {
    DrawLayer layer = DrawLayer::World;
    engine::Matrix4 matrix;  // local units -> layer units (for World: the object's LocalToWorld)
    Rect rect;               // the drawn rectangle in local units
    int sortingOrder = 0;    // World only
    float depth = 0;         // World only: world z
    int objectLayer = 0;     // World only: matched against each camera's culling mask
};

// A sprite (or, without one, a solid rectangle) drawn into `rect`.
struct SpriteDraw : DrawPlacement {
    std::shared_ptr<const Sprite> sprite;  // null: a filled rectangle of `color`
    DrawMode mode = DrawMode::Simple;
    // Texture pixels per local unit for slice borders and tiles; 0: the sprite's own pixelsPerUnit.
    float pixelsPerUnit = 0;
    engine::Color color = engine::Color::White();
    float alpha = 1;      // multiplied into color.a ("_Alpha")
    float grayscale = 0;  // 0 colour .. 1 fully grey ("_GrayscaleAmount")
    bool flipX = false, flipY = false;
    // Texture scale and offset in sprite-normalised units (Simple mode); the texture repeats outside 0..1.
    engine::Vector2 uvScale{1, 1}, uvOffset{0, 0};
    // Image fill (Simple mode): the part of the sprite shown, from `fillOrigin`
    // (Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial360: 0 bottom, 1 right, 2 top, 3 left).
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

// Text laid out in `rect` (see TextSettings; the size is in local units).
struct TextDraw : DrawPlacement {
    TextSettings settings;
    float alpha = 1;  // multiplied into every glyph
};

// What the renderer draws this frame. Drawables add to it while the renderer walks the scene
// (see Drawable). Clip rectangles (in layer units, axis-aligned after the matrix) nest by intersection and
// apply to the draws added until the matching PopClip.
class DrawList {
  public:
    struct Item {
        enum class Kind : std::uint8_t { Sprite, Text } kind;
        std::uint32_t index;  // into sprites() or texts()
        std::uint32_t hierarchyOrder;
        std::uint32_t sequence;
        std::optional<Rect> clip;  // layer units
    };

    void Add(SpriteDraw draw);
    void Add(TextDraw draw);
    void PushClip(DrawLayer layer, const engine::Matrix4& matrix, Rect localRect);
    void PopClip(DrawLayer layer);

    // Set by the renderer before each drawable submits: its place in the hierarchy walk.
    std::uint32_t hierarchyOrder = 0;

    const std::vector<SpriteDraw>& sprites() const { return sprites_; }
    const std::vector<TextDraw>& texts() const { return texts_; }
    const std::vector<Item>& world() const { return world_; }
    const std::vector<Item>& ui() const { return ui_; }
    const DrawPlacement& placement(const Item& item) const;
    // Sorts the world items into drawing order (the UI stays in submission order).
    void SortWorld();
    void Clear();
    bool empty() const { return world_.empty() && ui_.empty(); }

  private:
    void Push(Item::Kind kind, std::uint32_t index, DrawLayer layer);
    std::vector<SpriteDraw> sprites_;
    std::vector<TextDraw> texts_;
    std::vector<Item> world_, ui_;
    std::vector<Rect> clips_[2];
    std::uint32_t sequence_ = 0;
};

}  // namespace platform::render
