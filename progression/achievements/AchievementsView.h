#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "progression/achievements/AchievementRules.h"
#include "progression/achievements/AchievementTexts.h"
#include "progression/menu/HeaderAlign.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class AchievementsView;
class AlarmView;

// One cell of the achievements screen; rebuilt from the records whenever the screen opens or the
// cell is claimed.
class AchievementButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> button;
    platform::engine::Ref<platform::ui::Label> nameText;
    platform::engine::Ref<platform::ui::Label> AmountText;
    platform::engine::Ref<platform::ui::Image> picture;
    platform::engine::Ref<platform::ui::Slider> slider;
    platform::engine::Ref<platform::engine::GameObject> BalloonReward;
    platform::engine::Ref<platform::ui::Image> rewardPicture;
    platform::engine::Ref<platform::ui::Label> rewardAmountText;
    AchievementsEnum achievement = AchievementsEnum::None;
    AchievementsView* view = nullptr;
    bool canCollect = false;
    AchievementRules::Cell cell;

    void ConstructCell(AchievementsEnum value, AchievementsView& owner);
    void ClickButton();
    // Coloured when a tier was reached, greyed otherwise.
    void SetUnlock(bool on);

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
    std::optional<platform::engine::Color> baseColour_;
};

// The achievements screen: a pool of 31 cells made once, the listed achievements shown in order;
// a cell with a reached tier claims it through the hub's reward service.
class AchievementsView : public BaseView {
  public:
    platform::engine::Ref<platform::engine::GameObject> content;
    platform::engine::Ref<AlarmView> alarmView;
    std::string titleHeader = std::string(AchievementTexts::kTitle);
    bool showCurrencies = false;
    HeaderAlign headerAlign = HeaderAlign::Center;
    bool achievementsInit = false;
    std::vector<AchievementButton*> pool;
    std::vector<AchievementButton*> objItens;

    static int GetAmount() { return AchievementRules::kAmount; }
    // The alarm: listed achievements with a tier left to claim.
    void CheckNotification();
    // The slider maximum of a listed cell, 0 when absent.
    int GetMaxValue(AchievementsEnum value) const;
    // Claims a cell's next tier and opens the reward panel for it; false when refused.
    bool Claim(AchievementButton& cell);
    void ShowDescription(const AchievementButton& cell);

    // Builds the screen, its menu button and alarm on `content`.
    static AchievementsView* Build(platform::engine::World& world, platform::engine::GameObject& content);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> CellRows();

    void Awake() override;
    void Start() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void BuildPool();
    void Place(AchievementButton& cell, int slot);
};
