#pragma once
#include "framework/hub/HubService.h"
#include "platform/ads/AdTypes.h"
#include "platform/engine/Event.h"

namespace platform::ui {
class Canvas;
}

// The banner ad: at the bottom across the screen or a rectangle in its centre.
class IBannerAds {
  public:
    virtual ~IBannerAds() = default;
    virtual void Show(platform::ads::AdPosition position) = 0;
    virtual void Hide() = 0;
    // Fits the canvas's second child around the banner on screen.
    virtual void CheckBannerDisplayed(platform::ui::Canvas& canvas) = 0;
    // Raised when a banner is removed or has loaded, so canvases refit.
    platform::engine::Event<> OnShow;
};

// No ads: the banner is never on screen and no canvas needs room for it.
class BannerAdsStandIn : public HubService<IBannerAds> {
  public:
    void Show(platform::ads::AdPosition) override { ++shows; }
    void Hide() override { ++hides; }
    void CheckBannerDisplayed(platform::ui::Canvas& canvas) override {
        ++fits;
        lastFitted = &canvas;
    }
    int shows = 0;
    int hides = 0;
    int fits = 0;
    platform::ui::Canvas* lastFitted = nullptr;
};
