#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/hub/HubService.h"
#include "framework/monetisation/AdUnits.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace platform::ads {
class RewardedAd;
}

// Rewarded videos: the caller passes its RewardID and gets it back in OnComplete when the player
// earned the reward. With no video loaded, Show does nothing, so callers offer one only while
// Available holds (and look again on OnLoaded).
class RewardVideoController : public platform::engine::Component {
  public:
    // The player earned the reward of the video shown with that id.
    platform::engine::Event<std::int32_t> OnComplete;
    platform::engine::Event<> OnLoaded;
    std::string adUnitAndroid = AdUnits::kRewardedAndroid;
    std::string adUnitIphone = AdUnits::kRewardedIphone;

    void Request();
    bool Available() const;
    void Show(std::int32_t id);
    void Hide();
    const std::string& GetAdUnitId() const { return adUnitAndroid; }

    virtual void CallOnComplete(std::int32_t id);
    virtual void CallOnLoaded();

    void OnDestroy() override;

  private:
    void Subscribe(platform::ads::RewardedAd& ad);

    std::shared_ptr<platform::ads::RewardedAd> _rewardedAd;
};
