#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui
class AlarmView;
class DailyFortuneWheelView;
class RewardService;

// The menu's wheel button: its badge is on while a free spin or a video spin is left; every 8 s it
// shows another of its pictures; a tap opens the shop (when there is one) and the daily wheel over it.
class MenuFreeRewardButton : public platform::engine::Component {
  public:
    static constexpr float kChangeEvery = 8;

    std::vector<platform::engine::Ref<platform::ui::Image>> itemImage;
    std::vector<std::shared_ptr<platform::render::Sprite>> rewards;
    platform::engine::Ref<platform::anim::Animator> animChangeItem;
    platform::engine::Ref<platform::ui::Button> _OpenButton;
    platform::engine::Ref<DailyFortuneWheelView> dailyFortuneWheelView;
    platform::engine::Ref<AlarmView> _alarmView;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    void CheckRewards();
    void UpdateImage();
    void OpenButton();
    void ChangeImageAnimator();
    // The picture shown now (-1 before the first).
    int shownPicture() const { return shown_; }

    void Start() override;
    void OnDestroy() override;

  private:
    int shown_ = -1;
    platform::engine::Event<>::Token click_ = 0;
};
