#pragma once
#include "platform/render/Drawable.h"
#include "platform/render/Text.h"

namespace platform::render {

// Text in the world at its object's transform, laid out in a rectangle of `size` world units centred on
// the object's position by `pivot` (0.5, 0.5: centred). Sizes are world units. Under a mirrored
// transform the box is mirrored with it, but the text in it always reads from left to right.
class TextRenderer : public Drawable {
  public:
    TextSettings settings = DefaultSettings();
    engine::Vector2 size{4, 1};
    engine::Vector2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;

    void setText(std::string text) { settings.text = std::move(text); }
    const std::string& text() const { return settings.text; }

    void Submit(DrawList& list) override;

  private:
    static TextSettings DefaultSettings() {
        TextSettings s;
        s.size = 0.5f;
        s.align = HorizontalAlign::Center;
        s.verticalAlign = VerticalAlign::Middle;
        return s;
    }
};

}  // namespace platform::render
