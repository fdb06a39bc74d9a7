#pragma once
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui::testing {

// A headless world on the default 540 x 960 screen (0.5 pixels per canvas unit, so the canvas is
// exactly 1080 x 1920) with one screen-space canvas, and helpers that build rectangles and feed
// pointer events in canvas units.
class UiTestWorld : public engine::testing::TestWorld {
  public:
    UiTestWorld() {
        canvas = CreateGameObject("Canvas")->AddComponent<Canvas>();
        canvas->UpdateLayout();
    }

    render::Renderer& renderer() { return Service<render::Renderer>(); }
    InputService& input() { return Service<InputService>(); }

    // A rectangle under `parent` (the canvas when null).
    RectTransform* MakeRect(const char* name, engine::GameObject* parent, Vector2 anchorMin,
                            Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 sizeDelta) {
        auto* go = CreateGameObject(name, parent ? parent : &canvas->gameObject());
        auto* rt = go->AddComponent<RectTransform>();
        rt->Configure(anchorMin, anchorMax, pivot, position, sizeDelta);
        return rt;
    }
    // A centred image of `size` whose centre is at canvas point `center` (for a parent that is the canvas).
    Image* MakeImage(const char* name, Vector2 center, Vector2 size, engine::GameObject* parent = nullptr) {
        auto* rt = MakeRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, center, size);
        return rt->gameObject().AddComponent<Image>();
    }

    // Canvas units (y up) to SDL pixels (y down) and back.
    engine::Vector2 ToPixels(Vector2 canvasPoint) {
        auto& screen = renderer().screen();
        auto up = screen.CanvasToScreen(canvasPoint);
        return {up.x, screen.height() - up.y};
    }
    void Down(Vector2 p, int id = 0) { input().PointerDown(id, ToPixels(p)); }
    void Move(Vector2 p, int id = 0) { input().PointerMove(id, ToPixels(p)); }
    void Up(Vector2 p, int id = 0) { input().PointerUp(id, ToPixels(p)); }
    // Down, up and a frame.
    void Tap(Vector2 p, int id = 0) {
        Down(p, id);
        Up(p, id);
        RunFrames(1);
    }

    Canvas* canvas = nullptr;
};

// Corners of a rectangle in world (canvas) units.
inline render::Rect WorldRect(const RectTransform& rt) {
    Vector2 c[4];
    rt.GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

}  // namespace platform::ui::testing
