#pragma once
#include "platform/render/Drawable.h"
#include "platform/render/Screen.h"

namespace platform::ui {

class RectTransform;
struct UiDrawContext;

// The root of a UI tree. A screen-space canvas covers the screen in canvas units (the 1080 x 1920
// reference scaled to the window; origin bottom-left, y up) and draws over the world in hierarchy
// order. A world-space canvas keeps the rectangle it is given, in world units, and is sorted with
// the world's sprites by `sortingOrder`. A canvas under another canvas is part of its parent.
class Canvas : public render::Drawable {
  public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    RectTransform& rectTransform();
    // Pixels per canvas unit (1 for a world-space canvas).
    float scaleFactor() const;
    // The canvas size in output pixels.
    engine::Vector2 pixelSize() const;
    const render::Screen& screen() const;
    bool isRootCanvas() const;

    // Places the canvas on the screen and lays out everything under it.
    void UpdateLayout();

    void Awake() override;
    void Submit(render::DrawList& list) override;
    bool SubmitsChildren() const override { return true; }

  private:
    void SubmitTree(engine::GameObject& object, render::DrawList& list, const UiDrawContext& parent);
};

}  // namespace platform::ui
