#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/monetisation/RewardVideoController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Label;
}  // namespace platform::ui

// The menu's daily trophy charge: while today's charge is not taken it offers one charge for one
// rewarded video. The video's reward and the day's mark are one update; a completion counts only
// for a video this button asked for, once per request.
class TrophyChargeButton : public platform::engine::Component {
  public:
    static constexpr float kFirstRefresh = 1;

    platform::engine::Ref<platform::ui::Button> RewardButton;
    platform::engine::Ref<platform::ui::Label> TrophyChargesText;
    platform::engine::Ref<platform::ui::Label> ReceiveChargesText;
    platform::engine::Ref<platform::ui::CanvasGroup> canvasGroup;
    // The videos; the ads front's when empty.
    platform::engine::Ref<RewardVideoController> rewarded;
    int valueCharges = 1;

    // The offer's look from the records and the video's availability.
    void UpdateButton();
    void OnClickReward();
    void OnRewardComplete(std::int32_t id);
    void OnVideoLoaded();
    // True while a video asked for by this button has not paid yet.
    bool Requested() const { return paid_ && !*paid_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    RewardVideoController* Videos();

    std::shared_ptr<bool> paid_;
    int requests_ = 0;
    RewardVideoListener videos_;
    platform::engine::Event<>::Token clickToken_{};
};
