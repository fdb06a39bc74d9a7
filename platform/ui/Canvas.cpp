/*
 * Lays out a UI tree and feeds it to the draw list depth first, an object's graphics before its
 * children, so that later siblings cover earlier ones. Submit on a root canvas starts the walk and
 * refreshes the layout first, so clips and graphics use current rectangles. Nested canvases submit
 * nothing themselves: their root's walk reaches them like other objects. Alpha, layer and sorting
 * order travel down in a UiDrawContext.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Canvas::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

RectTransform& Canvas::rectTransform() {
    return *gameObject().GetOrAddComponent<RectTransform>();
}

const render::Screen& Canvas::screen() const {
    return world().Service<render::Renderer>().screen();
}

float Canvas::scaleFactor() const {
    return renderMode == RenderMode::WorldSpace ? 1.0f : screen().scaleFactor();
}

engine::Vector2 Canvas::pixelSize() const {
    if (renderMode == RenderMode::WorldSpace) {
        auto* rt = GetComponent<RectTransform>();
        return rt ? engine::Vector2{rt->rect().width, rt->rect().height} : engine::Vector2{};
    }
    auto& s = screen();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

bool Canvas::isRootCanvas() const {
    for (auto* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    auto& rt = rectTransform();
    if (isRootCanvas() && renderMode == RenderMode::ScreenSpaceOverlay) {
        auto size = screen().canvasSize();
        auto& t = transform();
        t.setLocalEulerAngles({});
        t.setLocalScale({1, 1, 1});
        // With a canvas size of 1080 x 1920 the centre lands at (540, 960), which puts the
        // bottom-left corner at the origin. Rotation and scale are reset on each layout too, so
        // changes made to an overlay root's transform do not last.
        rt.Configure({0, 0}, {0, 0}, {0.5f, 0.5f}, size * 0.5f, size);
    } else {
        rt.ApplyLayout();
    }
}

void Canvas::Submit(render::DrawList& list) {
    if (!isRootCanvas()) return;
    UpdateLayout();
    UiDrawContext context;
    // An overlay canvas keeps the context's defaults, so its own sortingOrder has no effect here.
    if (renderMode == RenderMode::WorldSpace) {
        context.layer = render::DrawLayer::World;
        context.sortingOrder = sortingOrder;
    }
    SubmitTree(gameObject(), list, context);
}

void Canvas::SubmitTree(engine::GameObject& object, render::DrawList& list, const UiDrawContext& parent) {
    if (!object.activeInHierarchy()) return;
    // Each object works on its own copy, so a group's alpha reaches its subtree but not its
    // siblings.
    UiDrawContext context = parent;
    for (auto* group : object.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, but 0.5 if it ignores its
        // parents.
        if (group->ignoreParentGroups) context.alpha = 1;
        context.alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
    }
    // Fully transparent subtrees draw nothing; skipping them also keeps hidden panels cheap.
    if (context.alpha <= 0) return;
    auto* mask = object.GetComponent<RectMask2D>();
    auto* rt = object.GetComponent<RectTransform>();
    bool clip = mask && mask->enabled() && rt;
    // Pushed before the object's own graphics, so the mask cuts those as well as the children. The
    // same flag guards the pop, and the early returns all come before the push, which keeps the
    // clip stack balanced.
    if (clip) list.PushClip(context.layer, object.transform().LocalToWorld(), rt->rect());
    for (auto* graphic : object.GetComponents<Graphic>())
        if (graphic->enabled()) graphic->Populate(list, context);
    for (int i = 0; i < object.childCount(); ++i) SubmitTree(*object.GetChild(i), list, context);
    if (clip) list.PopClip(context.layer);
}

}  // namespace platform::ui
