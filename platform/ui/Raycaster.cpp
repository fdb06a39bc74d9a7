/*
 * Finds which UI graphics lie under a pixel position, topmost first. Screen overlays are tested
 * before world canvases, each in its own coordinates: canvas units for overlays, the camera's
 * world point for the others. Within a canvas, graphics are gathered in hierarchy order and tested
 * backwards, then filtered by rectangle, masks and canvas groups.
 */
#include "platform/ui/Raycaster.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {

// Parents come before their children and earlier siblings before later ones; an inactive object
// drops its whole subtree.
void CollectGraphics(engine::GameObject& object, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) return;
    for (auto* g : object.GetComponents<Graphic>()) out.push_back(g);
    for (int i = 0; i < object.childCount(); ++i) CollectGraphics(*object.GetChild(i), out);
}

// The walk starts at the object itself, so its own mask clips it too. The point must lie inside
// every enabled mask on the way up.
bool InsideMasks(const engine::GameObject& object, engine::Vector2 point) {
    for (auto* go = &object; go; go = go->parent()) {
        auto* mask = go->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (rt && !rt->ContainsWorldPoint(point)) return false;
    }
    return true;
}

void RaycastCanvas(Canvas& canvas, engine::Vector2 point, std::vector<RaycastResult>& out) {
    // Brings the rectangles up to date before they are tested.
    canvas.UpdateLayout();
    std::vector<Graphic*> graphics;
    CollectGraphics(canvas.gameObject(), graphics);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* g = *it;
        if (!g->isActiveAndEnabled() || !g->raycastTarget) continue;
        auto* rt = g->rectTransform();
        if (!rt || !rt->ContainsWorldPoint(point)) continue;
        auto& go = g->gameObject();
        if (!InsideMasks(go, point) || !CanvasGroup::AllowsRaycasts(go)) continue;
        out.push_back({&go, g, &canvas, point});
    }
}

}  // namespace

void Raycaster::RaycastAll(engine::World& world, engine::Vector2 pixels, std::vector<RaycastResult>& out) {
    out.clear();
    auto canvases = world.FindObjectsOfType<Canvas>();
    // Nested canvases are dropped because the walk from their root already reaches their graphics;
    // keeping them would report those twice.
    std::erase_if(canvases, [](Canvas* c) { return !c->isActiveAndEnabled() || !c->isRootCanvas(); });
    auto& screen = world.Service<render::Renderer>().screen();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        if ((*it)->renderMode == Canvas::RenderMode::ScreenSpaceOverlay)
            RaycastCanvas(**it, screen.ScreenToCanvas(pixels), out);

    std::vector<Canvas*> worldCanvases;
    for (auto* c : canvases)
        if (c->renderMode == Canvas::RenderMode::WorldSpace) worldCanvases.push_back(c);
    if (worldCanvases.empty()) return;
    auto* camera = render::Camera::main(world);
    // Without a main camera the overlay hits already in `out` still stand.
    if (!camera) return;
    auto w = camera->ScreenToWorld(pixels, screen);
    // Later canvases of equal order draw on top, so a stable sort on descending order keeps them first
    // after reversing.
    std::reverse(worldCanvases.begin(), worldCanvases.end());
    // Canvases A, B, C with orders 0, 1, 0 are reversed to C, B, A and sorted to B, C, A.
    std::stable_sort(worldCanvases.begin(), worldCanvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    for (auto* c : worldCanvases) RaycastCanvas(*c, {w.x, w.y}, out);
}

RaycastResult Raycaster::RaycastTop(engine::World& world, engine::Vector2 pixels) {
    std::vector<RaycastResult> all;
    RaycastAll(world, pixels, all);
    return all.empty() ? RaycastResult{} : all.front();
}

}  // namespace platform::ui
