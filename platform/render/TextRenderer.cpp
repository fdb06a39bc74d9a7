#include "platform/render/TextRenderer.h"

#include "platform/engine/GameObject.h"

namespace platform::render {

void TextRenderer::Submit(DrawList& list) {
    if (settings.text.empty()) return;
    TextDraw d;
    d.layer = DrawLayer::World;
    d.matrix = transform().LocalToWorld();
    d.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    // Under a figure turned round (yaw 180 degrees) the figure is mirrored, never its text: the text
    // keeps its box and is flipped back within it, so it reads from left to right.
    const auto& m = d.matrix.m;
    if (m[0] * m[5] - m[1] * m[4] < 0) {
        d.matrix = d.matrix * engine::Matrix4::TRS({}, {}, {-1, 1, 1});
        d.rect.x = -d.rect.xMax();
    }
    d.sortingOrder = sortingOrder;
    d.depth = d.matrix.m[14];
    d.objectLayer = gameObject().layer();
    d.settings = settings;
    list.Add(std::move(d));
}

}  // namespace platform::render
