#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace platform::ads {

class InterstitialAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;

    // Answers after the load delay with an ad or an error, never both.
    static void Load(AdsService& service, std::string adUnitId, const AdRequest& request,
                     LoadCallback onLoaded);

    // Shows it once; a show that cannot happen raises OnAdFullScreenContentFailed.
    void Show();

  private:
    friend class FullScreenAd;
    InterstitialAd(std::weak_ptr<detail::Core> core, std::string adUnitId);
};

}  // namespace platform::ads
