/*
 * Loads and shows a full-screen ad that pays nothing: FullScreenAd does the work, and Present gets
 * an empty argument where RewardedAd hands over its reward callback.
 */
#include "platform/ads/InterstitialAd.h"

namespace platform::ads {

InterstitialAd::InterstitialAd(std::weak_ptr<detail::Core> core, std::string adUnitId)
    : FullScreenAd(std::move(core), std::move(adUnitId), AdPanelKind::Interstitial, "Anúncio") {}

void InterstitialAd::Load(AdsService& service, std::string adUnitId, const AdRequest&,
                          LoadCallback onLoaded) {
    LoadInto<InterstitialAd>(service, std::move(adUnitId), std::move(onLoaded));
}

void InterstitialAd::Show() {
    Present({});
}

}  // namespace platform::ads
