#pragma once
#include <memory>
#include <string>

#include "framework/hub/IInterstitialAds.h"
#include "framework/monetisation/AdUnits.h"
#include "platform/engine/Event.h"

namespace platform::ads {
class InterstitialAd;
}

// Full-screen ads between scenes. One ad is held at a time; a shown ad is consumed and the next one
// loads when it closes or fails to show. A failed load is not retried until the next Request.
class InterstitialController : public HubService<IInterstitialAds> {
  public:
    std::string adUnitAndroid = AdUnits::kInterstitialAndroid;
    std::string adUnitIphone = AdUnits::kInterstitialIphone;

    // A load answered, or a new load started after a close or a failure.
    platform::engine::Event<> OnLoaded;

    void Request();
    bool Available() const override;
    // Nothing to show: OnComplete at once, before returning.
    void Show() override;
    void Hide();
    const std::string& GetAdUnitId() const { return adUnitAndroid; }

    virtual void CallOnCompleted();
    virtual void CallOnLoaded();

    void OnDestroy() override;

  private:
    void Subscribe(platform::ads::InterstitialAd& ad);

    std::shared_ptr<platform::ads::InterstitialAd> _interstitialAd;
};
