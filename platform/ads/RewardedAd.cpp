/*
 * Loads and shows a full-screen ad that pays a reward, by handing the FullScreenAd base a
 * callback.
 */
#include "platform/ads/RewardedAd.h"

namespace platform::ads {

RewardedAd::RewardedAd(std::weak_ptr<detail::Core> core, std::string adUnitId)
    : FullScreenAd(std::move(core), std::move(adUnitId), AdPanelKind::Rewarded, "Vídeo premiado") {}

void RewardedAd::Load(AdsService& service, std::string adUnitId, const AdRequest&, LoadCallback onLoaded) {
    LoadInto<RewardedAd>(service, std::move(adUnitId), std::move(onLoaded));
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) {
    // An empty callback is accepted: the ad is presented all the same and the reward goes
    // unreported.
    Present([this, onUserEarnedReward = std::move(onUserEarnedReward)] {
        if (onUserEarnedReward) onUserEarnedReward(GetRewardItem());
    });
}

}  // namespace platform::ads
