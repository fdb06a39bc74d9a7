/*
 * Measures a label's text and turns it into a draw command, with sizes in canvas units.
 */
#include "platform/ui/Label.h"

#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

engine::Vector2 Label::PreferredSize(bool atCurrentWidth) const {
    auto* rt = rectTransform();
    // Width 0 means unbounded, so a label that does not wrap ignores its rectangle.
    float width = atCurrentWidth && rt && settings_.wrap ? rt->rect().width : 0;
    auto& renderer = world().Service<render::Renderer>();
    return renderer.text().Measure(settings_, width, renderer.screen().scaleFactor());
}

void Label::Populate(render::DrawList& list, const UiDrawContext& context) {
    if (settings_.text.empty()) return;
    render::TextDraw draw;
    Place(draw, context);
    draw.settings = settings_;
    auto c = DrawColor(context);
    // Opacity travels in `alpha` alone; the colour stays opaque.
    draw.settings.color = {c.r, c.g, c.b, 1};
    draw.alpha = c.a;
    if (draw.alpha <= 0) return;
    list.Add(std::move(draw));
}

}  // namespace platform::ui
