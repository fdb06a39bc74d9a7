#pragma once
#include "framework/hub/HubService.h"
#include "platform/engine/Event.h"

namespace platform::ui {
class Canvas;
}

// The bottom banner ad.
class IBannerAds {
  public:
    virtual ~IBannerAds() = default;
    virtual void Hide() = 0;
    // Fits the canvas's second child around the banner on screen.
    virtual void CheckBannerDisplayed(platform::ui::Canvas& canvas) = 0;
    // Raised when a banner is removed or has loaded, so canvases refit.
    platform::engine::Event<> OnShow;
};

// No ads yet: the banner is never on screen and no canvas needs room for it.
class BannerAdsStandIn : public HubService<IBannerAds> {
  public:
    void Hide() override { ++hides; }
    void CheckBannerDisplayed(platform::ui::Canvas&) override {}
    int hides = 0;
};
