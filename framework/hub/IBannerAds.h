#pragma once
#include "framework/hub/HubService.h"
#include "platform/ads/AdTypes.h"

// The banner ad: at the bottom across the screen or a rectangle in its centre.
class IBannerAds {
  public:
    virtual ~IBannerAds() = default;
    virtual void Show(platform::ads::AdPosition position) = 0;
    virtual void Hide() = 0;
};

// No ads: the banner is never on screen.
class BannerAdsStandIn : public HubService<IBannerAds> {
  public:
    void Show(platform::ads::AdPosition) override { ++shows; }
    void Hide() override { ++hides; }
    int shows = 0;
    int hides = 0;
};
