#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/wheels/WheelSlots.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class FortuneWheelReward;
class RewardService;
struct RewardSource;

// The daily wheel: one free spin a server day and four paid by rewarded videos (RewardID 8). A spin
// draws its slot first, pays it in one collect with its cost (the free spin's flag or one video
// spin), and only then turns the wheel; when it stops the reward panel presents the grant.
class DailyFortuneWheelView : public BaseView {
  public:
    static constexpr std::int32_t kVideoId = 8;

    platform::engine::Ref<platform::ui::Button> _RewardSpinButton, _FreeSpinButton;
    platform::engine::Ref<platform::engine::GameObject> insidePanel, wheelObj, wheelBackground;
    platform::engine::Ref<platform::engine::GameObject> _RewardAmountObj, _TextAmountObj;
    platform::engine::Ref<platform::ui::Label> _AmountText, _TimerText;
    platform::engine::Ref<FortuneWheelReward> fortuneWheelReward;
    // The slots, in the spinner's angle order.
    std::vector<DailyWheelSlot> slots;
    // Set by tests; the hub's service and the ads' video otherwise.
    RewardService* rewards = nullptr;
    platform::engine::Ref<RewardVideoController> video;
    // Runs when the panel closes (the menu button recounts its badge).
    std::function<void()> onClosed;

    bool collected = false;
    bool isOpen = false;
    float dailyTimer = 0;
    bool timerDayLoaded = false;

    void FreeSpinButton();
    void RewardSpinButton();
    void OnRewardedFinish(std::int32_t id);
    void OnRewardedLoaded();
    void ReOpenPanel();
    void CheckDailyReward();
    void CheckTimeLeft();
    // The slot the running or last spin pays (-1 before any).
    int paidSlot() const { return paidSlot_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    RewardService* Rewards() const;
    RewardVideoController* Video() const;
    // Draws, pays and turns; false when the source refused (nothing turns then).
    bool PaySpin(const RewardSource& source);
    void Spin(float angle);
    void SpinFinished(int slot);
    void BlockBack(bool blocked);
    void Subscribe();
    void Unsubscribe();

    int paidSlot_ = -1;
    bool videoAsked_ = false;
    bool backBlocked_ = false;
    RewardVideoListener videos_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
