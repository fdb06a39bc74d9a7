#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/FullScreenAd.h"

namespace platform::ads {

// A rewarded video: the reward is earned when its countdown runs out (raised just before the close);
// closing it earlier by the close button closes it without a reward.
class RewardedAd : public FullScreenAd {
  public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;

    static void Load(AdsService& service, std::string adUnitId, const AdRequest& request,
                     LoadCallback onLoaded);

    void Show(std::function<void(Reward)> onUserEarnedReward);
    Reward GetRewardItem() const { return {"Reward", 1}; }

  private:
    friend class FullScreenAd;
    RewardedAd(std::weak_ptr<detail::Core> core, std::string adUnitId);
};

}  // namespace platform::ads
