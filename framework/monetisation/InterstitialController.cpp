/*
 * Loads an interstitial, shows it and starts the next load once it has closed or failed to show.
 * Request starts a load whose callback stores the ad, subscribes to its events and raises
 * OnLoaded; Show then hands over to the ad, whose close or failure leads back to Request.
 * Callbacks hold a Ref to the controller, since they can arrive after it is destroyed.
 */
#include "framework/monetisation/InterstitialController.h"

#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/engine/Log.h"

using platform::engine::Log;
using platform::engine::Ref;
namespace ads = platform::ads;

void InterstitialController::OnDestroy() {
    Hide();
    HubService<IInterstitialAds>::OnDestroy();
}

void InterstitialController::Request() {
    if (Available()) return;
    // An ad that can no longer be shown is destroyed before its successor is asked for.
    Hide();
    Ref<InterstitialController> self(this);
    ads::InterstitialAd::Load(
        world().Service<ads::AdsService>(), adUnitAndroid, {},
        [self](std::shared_ptr<ads::InterstitialAd> ad, std::optional<ads::LoadAdError> error) {
            auto* c = self.Get();
            if (!c) {
                // With the controller gone, nobody else would destroy the ad that has just
                // arrived.
                if (ad) ad->Destroy();
                return;
            }
            if (!ad) {
                Log::Info("ads: interstitial failed to load: {}", error ? error->message : std::string());
                return;
            }
            c->_interstitialAd = std::move(ad);
            c->Subscribe(*c->_interstitialAd);
            c->CallOnLoaded();
        });
}

void InterstitialController::Subscribe(ads::InterstitialAd& ad) {
    Ref<InterstitialController> self(this);
    ad.OnAdFullScreenContentClosed.Add([self] {
        if (auto* c = self.Get()) {
            // The new load starts before listeners run. OnLoaded here reports that start, so a
            // listener has to ask Available before it offers an ad.
            c->Request();
            c->CallOnLoaded();
            c->CallOnCompleted();
        }
    });
    ad.OnAdFullScreenContentFailed.Add([self](ads::AdError error) {
        Log::Info("ads: interstitial failed to show: {}", error.message);
        if (auto* c = self.Get()) {
            // A failed show completes like a close, so a caller waiting on OnComplete still moves
            // on.
            c->Request();
            c->CallOnLoaded();
            c->CallOnCompleted();
        }
    });
    ad.OnAdPaid.Add([](ads::AdValue value) {
        Log::Info("ads: interstitial paid {} {}", value.valueMicros, value.currencyCode);
    });
    ad.OnAdImpressionRecorded.Add([] { Log::Info("ads: interstitial impression"); });
    ad.OnAdClicked.Add([] { Log::Info("ads: interstitial clicked"); });
    ad.OnAdFullScreenContentOpened.Add([] { Log::Info("ads: interstitial opened"); });
}

bool InterstitialController::Available() const {
    return VNAds::Initialized() && _interstitialAd && _interstitialAd->CanShowAd();
}

void InterstitialController::Show() {
    if (Available()) {
        _interstitialAd->Show();
        return;
    }
    Log::Info("Interstitial ad is not ready yet.");
    // Listeners run inside Show here, so a caller must subscribe before calling it.
    CallOnCompleted();
}

void InterstitialController::Hide() {
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd.reset();
}

void InterstitialController::CallOnCompleted() {
    OnComplete.Invoke();
}

void InterstitialController::CallOnLoaded() {
    OnLoaded.Invoke();
}
