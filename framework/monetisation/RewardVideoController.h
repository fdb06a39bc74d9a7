#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/hub/HubService.h"
#include "framework/monetisation/AdUnits.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ads {
class RewardedAd;
}

// Rewarded videos: the caller passes its RewardID and gets it back in OnComplete when the player
// earned the reward, or in OnRewardCanceled when the video closed (or failed to show) without it.
// With no video loaded, Show does nothing, so callers offer one only while Available holds (and
// look again on OnLoaded).
class RewardVideoController : public platform::engine::Component {
  public:
    // The player earned the reward of the video shown with that id.
    platform::engine::Event<std::int32_t> OnComplete;
    platform::engine::Event<> OnLoaded;
    // The video shown with that id ended without the reward.
    platform::engine::Event<std::int32_t> OnRewardCanceled;
    std::string adUnitAndroid = AdUnits::kRewardedAndroid;
    std::string adUnitIphone = AdUnits::kRewardedIphone;

    void Request();
    bool Available() const;
    void Show(std::int32_t id);
    void Hide();
    const std::string& GetAdUnitId() const { return adUnitAndroid; }

    virtual void CallOnComplete(std::int32_t id);
    virtual void CallOnLoaded();
    virtual void CallOnRewardCanceled(std::int32_t id);

    void OnDestroy() override;

  private:
    void Subscribe(platform::ads::RewardedAd& ad);
    // The show in progress ended: its id back through OnRewardCanceled unless it paid.
    void EndShow();

    std::shared_ptr<platform::ads::RewardedAd> _rewardedAd;
    std::optional<std::int32_t> showing_;
    bool earned_ = false;
};

// A screen's hold on a video controller's events (the cancel one optional): listening again to the same
// controller does nothing, to another one lets the first go; reset or destroyed, it lets go. The handlers
// must not outlive the screen that holds the listener.
class RewardVideoListener {
  public:
    RewardVideoListener() = default;
    RewardVideoListener(const RewardVideoListener&) = delete;
    RewardVideoListener& operator=(const RewardVideoListener&) = delete;
    ~RewardVideoListener() { Reset(); }

    void Listen(RewardVideoController* video, std::function<void(std::int32_t)> complete,
                std::function<void()> loaded, std::function<void(std::int32_t)> canceled = {});
    void Reset();
    RewardVideoController* video() const { return video_.Get(); }

  private:
    platform::engine::Ref<RewardVideoController> video_;
    platform::engine::Event<std::int32_t>::Token complete_{};
    platform::engine::Event<>::Token loaded_{};
    std::optional<platform::engine::Event<std::int32_t>::Token> canceled_;
};
