#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/worldmap/WorldMapProgress.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class LevelSettings;
class MapLevelButton;
class WorldMapController;

// How a map level is played.
enum class GameType : std::int16_t { Offline = 0, Online = 1 };

// A reward icon with its amount.
class LevelRewardButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _AmountText;
    platform::engine::Ref<platform::ui::Image> _ImageItem;
};

// The offline or online choice of the level panel.
class GameTypeButton : public platform::engine::Component {
  public:
    GameType gameType = GameType::Offline;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::engine::GameObject> _focus;
    platform::engine::Ref<LevelSettings> levelSettings;

    // Wired on waking: the panel may hide the online choice before its first frame.
    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
};

// The truco variant and team size of the panel's match: kept in MainConfig in memory only (the
// player's saved choice is not changed by a map match).
class GamePreferencesController : public platform::engine::Component {
  public:
    struct Choice {
        platform::engine::Ref<platform::ui::Button> button;
        platform::engine::Ref<platform::engine::GameObject> focus;
        std::int16_t value = 0;
    };
    std::vector<Choice> selectTrucoModeButton;
    std::vector<Choice> selectPlayersAmountButton;
    platform::engine::Ref<LevelSettings> levelSettings;
    // Set when the menu's option buttons forward the taps here; the controller then only marks them.
    bool forwardedBySelectors = false;

    void ChangeTrucoMode(TrucoMode mode);
    void ChangeTeamMode(TeamMode mode);
    void CheckTrucoModeButtons();
    // While the castle shows, the team size stays on teams of two.
    void CheckTeamModeButtons();

    void Start() override;
    void OnDestroy() override;

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};

// The level panel: a map level's objective, progress and rewards, its unlock (coins or a video),
// the skip of its cooldown, and its play. Purchases go through WorldMapProgress, one update each.
class LevelSettings : public BaseView {
  public:
    platform::engine::Ref<platform::engine::GameObject> leftPanel, rightPanel, unlockedPanel, lockedPanel,
        buttonsBuyPanel, objectivePanel;
    platform::engine::Ref<platform::ui::Label> _MainHeaderText, _ObjectiveText, _SliderText;
    platform::engine::Ref<platform::ui::Slider> _SliderTrophy;
    platform::engine::Ref<platform::ui::Button> _PlayButton, _BuyLevelButton, _BuyLevelRewardedButton;
    platform::engine::Ref<platform::ui::Label> _LevelPriceText, _LevelNameText, _PuzzleTimeText;
    platform::engine::Ref<platform::engine::GameObject> _PuzzleTimePanel;
    platform::engine::Ref<platform::ui::Button> _PuzzleButtonBuyTime;
    platform::engine::Ref<platform::ui::Image> _levelImage;
    platform::engine::Ref<LevelRewardButton> rewardTrophy, rewardPuzzle, rewardPuzzleLevel;
    std::vector<platform::engine::Ref<GameTypeButton>> gameTypeButton;
    platform::engine::Ref<GamePreferencesController> gamePreferencesController;
    platform::engine::Ref<WorldMapController> worldMapController;
    // The videos; the ads front's when empty.
    platform::engine::Ref<RewardVideoController> rewarded;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    LevelSelected levelSelected = LevelSelected::none;
    LevelStatus levelStatus = LevelStatus::locked;
    GameType gameType = GameType::Offline;
    platform::engine::Ref<MapLevelButton> mapLevelButton;
    bool panelAlreadyOpened = false;
    bool gameCompleted = false;
    bool castleEvent = false;

    void OpenLevel(LevelSelected level, LevelStatus status, MapLevelButton* button);
    void PlayButton();
    void BuyLevelButton();
    void BuyLevelRewardedButton();
    void BuyTimePuzzle();
    void ChangeGameType(GameType type);
    // The online choice needs the quick match; without it only the offline play is offered.
    static bool OnlineOffered();
    void OpenCastleEvent();
    void PlayCastleEvent();
    void OnRewardedFinish(std::int32_t id);
    // True while the unlock video asked for by this panel has not paid yet.
    bool VideoRequested() const { return paid_ && !*paid_; }

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    RewardService* Rewards() const;
    RewardVideoController* Videos() const;
    void Toast(const char* text);
    void UpdateVideoButton();
    void Reopen(LevelStatus status);
    void Refresh();

    std::shared_ptr<bool> paid_;
    RewardVideoListener videos_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
