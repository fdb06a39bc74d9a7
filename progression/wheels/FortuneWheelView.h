#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"
#include "progression/wheels/WheelSlots.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui
class FortuneWheel;
class MenuChain;
class RewardService;

// The trophy-bonus wheel, the menu chain's first step: with trophy points pending it offers one
// spin; its slot's bonus is added to the pending points by the collect button, or twice it after a
// rewarded video (RewardID 3). The plain collect keeps working until a video pays, and the two pay
// at most once between them. Closing runs the chain on, whose next step takes the points in.
class FortuneWheelView : public BaseView, public IPopupChainStep {
  public:
    static constexpr std::int32_t kVideoId = 3;

    bool alreadyChecked = false;
    platform::engine::Ref<platform::ui::Button> _RewardButton, _CollectButton;
    platform::engine::Ref<platform::ui::Label> _textRewardAmount, _textWheelAmount, _TextTrophyAmount;
    platform::engine::Ref<platform::engine::GameObject> _OrText;
    platform::engine::Ref<platform::ui::Button> ButtonClickWheel;
    platform::engine::Ref<FortuneWheel> fortuneWheel;
    std::vector<BonusWheelSlot> slots;
    // Set by tests; the hub's service and the ads' video otherwise.
    RewardService* rewards = nullptr;
    platform::engine::Ref<RewardVideoController> video;
    // The chain it is a step of, left when the panel goes first.
    platform::engine::Ref<MenuChain> menuChain;

    bool collected = false;
    std::int32_t totalTrophyBonus = 0;

    // The chain's step: shows the panel once per scene life while trophy points are pending.
    bool StartIfDue(IMenuController& chain) override;
    bool CheckTrophies(IMenuController& chain) { return StartIfDue(chain); }
    void SpinButton();
    void WheelDone(std::int32_t amount);
    void ActiveButtons(bool active);
    void RewardButton();
    void CollectButton();
    void OnRewardedFinish(std::int32_t id);
    void OnRewardedLoaded();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    RewardService* Rewards() const;
    RewardVideoController* Video() const;
    // Adds `times` the bonus to the pending points, once for both buttons; closes when it went in.
    void Pay(int times);
    void Subscribe();
    void Unsubscribe();

    IMenuController* chain_ = nullptr;
    bool videoAsked_ = false;
    int slot_ = -1;
    std::shared_ptr<bool> paid_ = std::make_shared<bool>(false);
    RewardVideoListener videos_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
