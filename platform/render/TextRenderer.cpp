#include "platform/render/TextRenderer.h"

#include "platform/engine/GameObject.h"

namespace platform::render {

void TextRenderer::Submit(DrawList& list) {
    if (settings.text.empty()) return;
    TextDraw d;
    d.layer = DrawLayer::World;
    d.matrix = transform().LocalToWorld();
    d.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    d.sortingOrder = sortingOrder;
    d.depth = d.matrix.m[14];
    d.objectLayer = gameObject().layer();
    d.settings = settings;
    list.Add(std::move(d));
}

}  // namespace platform::render
