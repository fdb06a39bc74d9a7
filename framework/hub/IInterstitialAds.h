#pragma once
#include "framework/hub/HubService.h"
#include "platform/engine/Event.h"

// The full-screen ad between scenes.
class IInterstitialAds {
  public:
    virtual ~IInterstitialAds() = default;
    virtual bool Available() const = 0;
    virtual void Show() = 0;
    // Raised when a shown ad is closed, or at once when none could be shown.
    platform::engine::Event<> OnComplete;
};

// No ads yet: showing completes at once.
class InterstitialAdsStandIn : public HubService<IInterstitialAds> {
  public:
    bool Available() const override { return false; }
    void Show() override {
        ++shows;
        OnComplete.Invoke();
    }
    int shows = 0;
};
