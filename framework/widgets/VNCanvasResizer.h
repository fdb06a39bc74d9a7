#pragma once
#include "framework/hub/HubSubscription.h"
#include "framework/hub/IBannerAds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"

// Fits a canvas to the device: its second child keeps to the safe area, and the canvas makes room
// for the bottom banner whenever the banner comes or goes.
class VNCanvasResizer : public platform::engine::Component {
  public:
    // Found on its own object when unset.
    platform::engine::Ref<platform::ui::Canvas> myCanvas;

    // Anchors the canvas's second child to the safe area.
    void CheckSafeArea();
    // Asks the banner to fit the canvas.
    void UpdateCanvasSize();
    void FixRanking();

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::ui::Canvas* FindCanvas();
    void RefitNextFrame();

    HubSubscription<IBannerAds> bannerShown_{&IBannerAds::OnShow};
};
