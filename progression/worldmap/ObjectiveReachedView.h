#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/worldmap/WorldMapProgress.h"
#include "progression/worldmap/WorldMapSeams.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
class Slider;
}  // namespace platform::ui
namespace progression {
class MoveTowardController;
}
class LevelRewardButton;
class RewardService;

// The world map's objective panel. Asked by the menu chain after a match (for the level last
// selected) and by the level panel on opening a level: when the level's objective is reached now it
// stores the level completed with the following levels unlockable and says so; a puzzle level's
// first completion, and a completed trophy level won again, offer 1 or 2 pieces of its character or
// table, doubled by a video. The plain collect stays offered until the video pays. Closing goes on
// with the menu chain, unless the level panel opened it. Registered in the hub as the
// worldmap::IObjectivePanel while it lives.
class ObjectiveReachedView : public BaseView, public worldmap::IObjectivePanel {
  public:
    platform::engine::Ref<platform::ui::Slider> _sliderTotal;
    platform::engine::Ref<platform::ui::Label> _textTotal;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::ui::Label> _MainHeaderText, _GoalText;
    platform::engine::Ref<platform::engine::GameObject> particlesObj;
    platform::engine::Ref<platform::ui::Label> _DescObjectiveCompleted;
    platform::engine::Ref<LevelRewardButton> levelRewardButtonFree, levelRewardButtonReward;
    platform::engine::Ref<platform::engine::GameObject> bottomLevelPanel, bottomPuzzlePanel;
    // The level's table, shown in the level section.
    platform::engine::Ref<platform::ui::Image> levelImage;
    platform::engine::Ref<platform::ui::Button> _RewardPuzzleButton, _PuzzleButton;
    Itens itemReward = Itens::none;
    platform::engine::Ref<platform::ui::RectTransform> rectStartPuzzlePos, rectStartPlayerPos;
    platform::engine::Ref<progression::MoveTowardController> moveTowardsPuzzleLevels,
        moveTowardsPuzzlePlayers;
    LevelSelected levelSelected = LevelSelected::none;
    bool checkedOnce = false;
    bool clickedOnce = false;
    std::int32_t amountToWin = 0;
    std::int32_t puzzleID = 0;
    bool collectedOnce = false;
    bool buttonClick = false;
    // The videos; the ads front's when empty.
    platform::engine::Ref<RewardVideoController> rewarded;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    bool GetWorldMapProgress(LevelSelected level, bool auxButtonClick) override;
    // The level's objective bar: full, "n/n".
    void ShowUnlockedLevel();
    // The table of the level's pieces is complete.
    bool LevelPuzzleBackgroundsUnlocked(LevelSelected level);

    void ClickButton();
    void PuzzleButton();
    void RewardPuzzleButton();
    void OnRewardedFinish(std::int32_t id);
    void CheckRewardButton();

    // The offer of this opening (empty when only the unlock is told).
    const worldmap::ObjectiveOffer& offer() const { return offer_; }
    bool videoPressed() const { return videoPressed_; }

    // Builds the panel and its fly-in layer under `parent`.
    static ObjectiveReachedView& Build(platform::engine::World& world, platform::engine::GameObject& parent);
    static std::span<const Varnel::Games::UiRow> PanelRows();
    static std::span<const Varnel::Games::UiRow> FlyRows();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    RewardService* Rewards() const;
    RewardVideoController* Videos();
    // Stores the level completed and the levels after it unlockable, then refreshes the map.
    bool UnlockNewLevel(worldmap::WorldMapProgress& map);
    void RefreshMap(worldmap::WorldMapProgress& map);
    void ShowOffer();
    void CollectPuzzle(bool doubled);

    worldmap::ObjectiveOffer offer_;
    bool videoPressed_ = false;
    RewardVideoListener videos_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
