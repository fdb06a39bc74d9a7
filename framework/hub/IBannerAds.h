#pragma once
#include "framework/hub/HubService.h"

// The bottom banner ad.
class IBannerAds {
  public:
    virtual ~IBannerAds() = default;
    virtual void Hide() = 0;
    virtual void OnShow() = 0;
    virtual bool CheckBannerDisplayed() const = 0;
};

// No ads yet: the banner is never on screen.
class BannerAdsStandIn : public HubService<IBannerAds> {
  public:
    void Hide() override { ++hides; }
    void OnShow() override {}
    bool CheckBannerDisplayed() const override { return false; }
    int hides = 0;
};
