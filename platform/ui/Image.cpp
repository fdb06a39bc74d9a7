/*
 * Turns an image's settings into one sprite draw for the canvas. Populate takes placement and
 * colour from the Graphic base, returns early when nothing would show, and then maps the image
 * type to a draw mode.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace platform::ui {
void Image::setFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

float Image::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    // A name that was never set reads as 0, so an image without a grayscale value is drawn in full
    // colour.
    return it == floats_.end() ? 0.0f : it->second;
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!sprite || !rt) return;
    auto r = sprite->rect();
    rt->SetSize({r.width, r.height});
}

void Image::Populate(render::DrawList& list, const UiDrawContext& context) {
    render::SpriteDraw draw;
    Place(draw, context);
    if (draw.rect.empty()) return;
    // The fill amount matters only to the Filled type; other types draw in full even when it is 0.
    if (type == Type::Filled && fillAmount_ <= 0) return;
    draw.sprite = sprite;
    draw.color = DrawColor(context);
    if (draw.color.a <= 0) return;
    draw.grayscale = std::clamp(GetFloat("_GrayscaleAmount"), 0.0f, 1.0f);
    // A UI sprite's borders are in texture pixels, and one canvas unit is one reference pixel.
    draw.pixelsPerUnit = std::max(0.0001f, pixelsPerUnitMultiplier);
    switch (type) {
        case Type::Simple:
            draw.mode = render::DrawMode::Simple;
            break;
        case Type::Sliced:
            // Slicing needs a sprite with at least one border; without that the image is drawn as
            // a plain stretched one.
            draw.mode =
                sprite && sprite->border().any() ? render::DrawMode::Sliced : render::DrawMode::Simple;
            break;
        case Type::Tiled:
            // With no sprite there is nothing to repeat, so the rectangle falls back to the simple
            // mode.
            draw.mode = sprite ? render::DrawMode::Tiled : render::DrawMode::Simple;
            break;
        case Type::Filled:
            draw.mode = render::DrawMode::Simple;
            draw.fill = fillMethod == FillMethod::Horizontal ? render::FillMethod::Horizontal
                        : fillMethod == FillMethod::Vertical ? render::FillMethod::Vertical
                                                             : render::FillMethod::Radial360;
            draw.fillAmount = fillAmount_;
            draw.fillOrigin = fillOrigin;
            draw.fillClockwise = fillClockwise;
            break;
    }
    list.Add(std::move(draw));
}

}  // namespace platform::ui
