#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"

namespace platform::ui {
class Image;
class Label;
class RectTransform;
}  // namespace platform::ui
namespace progression {
class MoveTowardController;
}
class AlarmView;
class MenuChain;
class RewardService;
class SliderAnimVN;
class SeasonPassView;

// The menu's season button: the level, the tokens towards the next tier, the rewards waiting and
// the time left. As the menu chain's step it takes the tokens the last matches left pending into
// the season in one update, then flies them in and fills the slider tier by tier; when the season's
// time runs out with the menu open it rolls the player over to the next season.
class SeasonPassButton : public platform::engine::Component, public IPopupChainStep {
  public:
    static constexpr float kSliderSpeed = 0.05f;

    platform::engine::Ref<platform::ui::Label> LevelPassText;
    platform::engine::Ref<platform::ui::Label> ExperiencePassText;
    platform::engine::Ref<SliderAnimVN> sliderPointsAnim;
    platform::engine::Ref<AlarmView> alarmView;
    // The two images that light up ([1]) while rewards wait or a tier is reached.
    std::array<platform::engine::Ref<platform::ui::Image>, 2> buttonImages;
    std::array<platform::engine::Color, 2> spriteButton = {platform::engine::Color::FromRgb(0x4FA3FF),
                                                           platform::engine::Color::FromRgb(0xFFD24A)};
    platform::engine::Ref<platform::ui::Label> timerText;
    platform::engine::Ref<platform::ui::RectTransform> rectStartTokensPos;
    platform::engine::Ref<progression::MoveTowardController> moveTowardsTokens;
    // The new-season notice: shown once after a roll-over (may be absent).
    platform::engine::Ref<platform::engine::GameObject> newSeasonPanel;
    platform::engine::Ref<platform::ui::Label> newSeasonText;
    // The pass screen: its countdown follows the button's, and a roll-over while it is open reloads
    // the menu.
    platform::engine::Ref<SeasonPassView> passView;

    float timeSeason = 0;
    bool timerChecked = false;
    bool seasonReloaded = false;
    int basePlayerExp = 0;

    void UpdateButtonData();
    void CheckItensAvailables();
    // The chain's step: false when no tokens were pending.
    bool ReceiveTokens();
    // Shows the new-season notice when due and restarts the countdown.
    void CheckRemoteSeasonTime();

    bool StartIfDue(IMenuController& chain) override;
    // Joins the menu's chain as its step, and leaves it when destroyed first.
    void JoinChain(MenuChain& chain);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Light(bool on);
    void LevelUp();
    void Finished();
    std::int64_t NowTicks() const;

    IMenuController* chain_ = nullptr;
    platform::engine::Ref<MenuChain> joined_;
    platform::engine::Event<>::Token levelUpToken_{}, finishToken_{};
    int shownLevel_ = 0;
};
