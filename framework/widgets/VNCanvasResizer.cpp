/*
 * Keeps a canvas's second child anchored to the screen's safe area and has the banner service fit
 * the canvas. Enabling anchors at once, then queues a fit for the next frame, as does each banner
 * event until disabling clears the subscription.
 */
#include "framework/widgets/VNCanvasResizer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"

platform::ui::Canvas* VNCanvasResizer::FindCanvas() {
    if (!myCanvas) myCanvas = GetComponent<platform::ui::Canvas>();
    return myCanvas.Get();
}

void VNCanvasResizer::CheckSafeArea() {
    auto* canvas = FindCanvas();
    if (!canvas || canvas->gameObject().childCount() < 2) return;
    auto* area = canvas->gameObject().GetChild(1)->GetComponent<platform::ui::RectTransform>();
    if (!area) return;
    auto size = canvas->pixelSize();
    if (size.x <= 0 || size.y <= 0) return;
    auto safe = canvas->screen().safeArea();
    // Anchors are fractions of the canvas: safe y 20 and height 900 on 960 pixels give 20/960 and
    // 920/960.
    area->SetAnchors({safe.x / size.x, safe.y / size.y},
                     {(safe.x + safe.width) / size.x, (safe.y + safe.height) / size.y});
}

void VNCanvasResizer::UpdateCanvasSize() {
    auto* banner = VNTools::Get<IBannerAds>();
    if (auto* canvas = FindCanvas(); canvas && banner) banner->CheckBannerDisplayed(*canvas);
}

void VNCanvasResizer::FixRanking() {
    CheckSafeArea();
    UpdateCanvasSize();
}

void VNCanvasResizer::RefitNextFrame() {
    // The pointer is a parameter because the coroutine frame keeps parameters, while captures
    // would die with this temporary lambda, before the resume.
    StartRoutine([](VNCanvasResizer* self) -> platform::engine::Routine {
        co_await platform::engine::NextFrame{};
        self->UpdateCanvasSize();
    }(this));
}

// Shown again, a canvas may have missed a banner change: it refits on the next frame.
void VNCanvasResizer::OnEnable() {
    CheckSafeArea();
    bannerShown_.Add([this] { RefitNextFrame(); });
    RefitNextFrame();
}

void VNCanvasResizer::OnDisable() {
    bannerShown_.Clear();
}
