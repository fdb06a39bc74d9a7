/*
 * Holds the colour state shared by drawable UI elements and turns it into draw parameters. Two
 * colours are kept apart: the public one, which clips and tweens write through a registered
 * accessor, and a private tint, which CrossFadeColor sets and Update advances frame by frame.
 * DrawColor multiplies them together with the canvas alpha, while Place fills in the geometry and
 * ordering of a draw.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/anim/ColorAccess.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Clips and tweens change the graphic's own colour (not the button tint), as they would a sprite's.
void RegisterColorAccessorOnce() {
    // A function-local static is initialised once, so constructing many graphics registers a
    // single accessor.
    [[maybe_unused]] static const int id =
        anim::RegisterColorAccessor({[](engine::GameObject& o) -> std::optional<engine::Color> {
                                         if (auto* g = o.GetComponent<Graphic>()) return g->color;
                                         // An empty result here, and false from the setter, tell
                                         // the caller that the object has no graphic.
                                         return std::nullopt;
                                     },
                                     [](engine::GameObject& o, const engine::Color& c) {
                                         auto* g = o.GetComponent<Graphic>();
                                         if (g) g->color = c;
                                         return g != nullptr;
                                     }});
}
}  // namespace

Graphic::Graphic() {
    RegisterColorAccessorOnce();
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Awake() {
    gameObject().GetOrAddComponent<RectTransform>();
}

void Graphic::CrossFadeColor(engine::Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    if (duration <= 0) {
        tint_ = target;
        fading_ = false;
        return;
    }
    // Starts from the tint as it is now, so a fade that interrupts another continues from the
    // current shade without a jump.
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    fading_ = true;
}

void Graphic::Update() {
    if (!fading_) return;
    auto& clock = world().clock();
    fadeElapsed_ += fadeUnscaled_ ? clock.unscaledDeltaTime() : clock.deltaTime();
    // The duration is above zero here because CrossFadeColor handles the rest at once. The cap
    // stops a long frame from overshooting the target.
    float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    tint_ = Lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1) fading_ = false;
}

engine::Color Graphic::DrawColor(const UiDrawContext& context) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * context.alpha};
}

void Graphic::Place(render::DrawPlacement& draw, const UiDrawContext& context) const {
    draw.layer = context.layer;
    draw.matrix = transform().LocalToWorld();
    if (auto* rt = rectTransform()) draw.rect = rt->rect();
    draw.sortingOrder = context.sortingOrder;
    draw.depth = transform().position().z;
    draw.objectLayer = gameObject().layer();
}

}  // namespace platform::ui
