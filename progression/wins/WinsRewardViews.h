#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/wins/WinsRules.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class WonsGameRewardView;

// The menu's wins challenge: the reward of the window, the wins against the wins needed and the
// time left; it opens the panel that collects it.
class GameWinsRewardsButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> winsText;
    platform::engine::Ref<platform::ui::Label> amountText;
    platform::engine::Ref<platform::ui::Label> timeText;
    platform::engine::Ref<platform::ui::Image> rewardPicture;
    platform::engine::Ref<platform::ui::Button> button;
    platform::engine::Ref<platform::ui::Slider> slider;
    // [0] normal, [1] ready to collect: the button's colour.
    platform::engine::Color sprButtons[2] = {platform::engine::Color::FromRgb(0x2B3A52),
                                             platform::engine::Color::FromRgb(0x1F9D55)};
    platform::engine::Ref<WonsGameRewardView> panel;
    double timerLeft = 0;
    bool timerChecked = false;
    int tries = 0;

    // Starts or resumes the window, drawing a new one when it ended.
    void CheckTime();
    // The display from the records.
    void CheckReward();
    void OpenPanel();

    void Start() override;
    void Update() override;
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
};

// The wins reward's panel: collects the window it was opened on, doubled by one video per opening.
class WonsGameRewardView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Button> collectButton;
    platform::engine::Ref<platform::ui::Button> videoButton;
    platform::engine::Ref<platform::ui::Image> pictures[3];
    platform::engine::Ref<platform::ui::Label> amounts[3];
    platform::engine::Ref<GameWinsRewardsButton> menuButton;
    // The videos; the ads front's when empty.
    platform::engine::Ref<RewardVideoController> rewarded;
    WinsRules::WonsRewards wonsRewards, secondReward;
    bool rewardStarted = false;
    int canCollect = 0;
    bool rewarded_ = false;
    WinsRules::Window window;

    // Fills the panel for the window now in the records and shows it.
    void OpenPanel(const WinsRules::Window& opened);
    void Collect();
    void ClickVideo();
    void OnRewardComplete(std::int32_t id);
    void RefreshButtons();

    static GameWinsRewardsButton* Build(platform::engine::World& world,
                                        platform::engine::GameObject& content);
    static std::span<const Varnel::Games::UiRow> ButtonRows();
    static std::span<const Varnel::Games::UiRow> PanelRows();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override;

  private:
    RewardVideoController* Videos();
    void Deny();

    std::shared_ptr<bool> videoOnce_;
    RewardVideoListener videos_;
    platform::engine::Event<>::Token collectClick_{}, videoClick_{};
};
