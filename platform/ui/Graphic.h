#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/DrawList.h"

namespace platform::ui {

class RectTransform;

// How a canvas asks its elements to draw: the layer, the cascaded canvas-group alpha, and for a
// world-space canvas its sorting order.
struct UiDrawContext {
    render::DrawLayer layer = render::DrawLayer::UI;
    float alpha = 1;
    int sortingOrder = 0;
};

// Something a canvas draws in its rectangle: a colour, a tint that cross-fades (button transitions),
// and whether it catches pointer raycasts.
class Graphic : public engine::Component {
  public:
    // Makes the colour of every graphic reachable by animation clips and colour tweens.
    Graphic();

    engine::Color color = engine::Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Fades the tint (multiplied into the colour) to `target` over `duration` seconds; 0 is instant.
    // Without `useAlpha` the tint's alpha stays as it is.
    void CrossFadeColor(engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    engine::Color tint() const { return tint_; }
    // Colour, tint and canvas-group alpha together, as drawn.
    engine::Color DrawColor(const UiDrawContext& context) const;

    virtual void Populate(render::DrawList& list, const UiDrawContext& context) = 0;

    void Awake() override;
    void Update() override;

  protected:
    // The placement of a draw covering this graphic's rectangle.
    void Place(render::DrawPlacement& draw, const UiDrawContext& context) const;

  private:
    engine::Color tint_ = engine::Color::White();
    engine::Color fadeFrom_, fadeTo_;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    bool fading_ = false, fadeUnscaled_ = true;
};

}  // namespace platform::ui
