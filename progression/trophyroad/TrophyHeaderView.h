#pragma once
#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace platform::ui
namespace progression {
class MoveTowardController;
}
class AlarmView;
class MenuChain;
class SliderAnimVN;
class TrophyRoadView;

// The trophy road's button in the menu: points, rank badge, next reward, the rewards waiting, and
// the intake of the trophies a match left pending (the menu chain's step): the points move into
// the player's total in one update, then fly in and fill the slider; the road button turns golden
// at each tier reached.
class TrophyHeaderView : public platform::engine::Component, public IPopupChainStep {
  public:
    static constexpr float kSliderSpeed = 0.04f;

    platform::engine::Ref<platform::ui::Label> pointsText;
    platform::engine::Ref<platform::ui::Image> OpenButon;
    platform::engine::Ref<platform::ui::Button> openButton;
    std::array<platform::engine::Color, 2> ButtonColors = {platform::engine::Color::FromRgb(0x4FA3FF),
                                                           platform::engine::Color::FromRgb(0xFFD24A)};
    platform::engine::Ref<platform::ui::Image> badgeImage;
    platform::engine::Ref<platform::ui::Label> badgeLevelText;
    platform::engine::Ref<platform::engine::GameObject> badgeLevelObj;
    platform::engine::Ref<platform::ui::Image> nextRewardImage;
    platform::engine::Ref<platform::ui::RectTransform> rectStartTrophyPos;
    platform::engine::Ref<SliderAnimVN> sliderPointsAnim;
    platform::engine::Ref<TrophyRoadView> roadView;
    platform::engine::Ref<progression::MoveTowardController> moveTowardsTrophy;
    platform::engine::Ref<AlarmView> alarmView;
    bool golden = false;

    // The text is not used (callers pass what they have).
    void UpdateButtonData(const std::string& text);
    // The chain's step: false when nothing was pending (the map flag is cleared either way).
    bool ReceiveTrophies();
    void UpdateTrophyRoadNormal();
    void UpdateTrophyRoadGolden();
    void UpdateNextReward();
    void UpdateBadgeImage();
    void UpdateNotification();

    bool StartIfDue(IMenuController& chain) override;
    // Joins the menu's chain as its step, and leaves it when destroyed first.
    void JoinChain(MenuChain& chain);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Finished();

    IMenuController* chain_ = nullptr;
    platform::engine::Ref<MenuChain> joined_;
    platform::engine::Event<>::Token levelUpToken_{}, finishToken_{}, openToken_{};
};
