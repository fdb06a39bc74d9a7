#pragma once
#include <cstdint>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/worldmap/WorldMapRules.h"
#include "progression/worldmap/WorldMapSeams.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace platform::ui
class LevelSettings;
class RewardService;
class WorldMapController;

// One level on the map: its button, the path dots leading to it and its cooldown clock.
class MapLevelButton : public platform::engine::Component {
  public:
    static constexpr float kDotSeconds = 0.3f;

    LevelSelected levelSelected = LevelSelected::none;
    LevelStatus levelStatus = LevelStatus::locked;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<LevelSettings> levelSettings;
    platform::engine::Ref<WorldMapController> worldMap;
    std::vector<platform::engine::Ref<platform::ui::Image>> imgDots;
    platform::engine::Ref<platform::ui::Label> _PuzzleTimeText;
    float timerLeft = -1;
    bool timeChecked = false;
    bool gameCompleted = false;

    // Re-reads the level's cooldown and pieces and moves its status on (stored at once).
    void CheckPuzzleTime();
    // Restarts the path dots (at most one run per button).
    void RunDots();
    void OnClick();
    bool dotsRunning() const { return static_cast<bool>(dots_); }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine Dots();

    platform::engine::RoutineHandle dots_;
    platform::engine::Event<>::Token click_{};
};

// The map screen: the trophy and puzzle levels along a horizontally scrolled path, their sprites
// from the records, the marker on the current level. Registered as the hub's IWorldMapController
// while it lives, so the objective panel refreshes it.
class WorldMapController : public BaseView, public worldmap::IWorldMapController {
  public:
    // The dots' idle and lit colours.
    platform::engine::Color clrDots[2] = {platform::engine::Color::FromRgb(0x5B6B80),
                                          platform::engine::Color::FromRgb(0xFFD24A)};
    platform::engine::Color sprGray = platform::engine::Color::FromRgb(0x8A8F99);
    platform::engine::Color sprGolden = platform::engine::Color::FromRgb(0xF2B632);
    platform::engine::Color sprGreen = platform::engine::Color::FromRgb(0x3CC46B);
    platform::engine::Color sprPurple = platform::engine::Color::FromRgb(0x9B59D6);

    std::vector<platform::engine::Ref<MapLevelButton>> mapLevelButton;
    std::vector<platform::engine::Ref<MapLevelButton>> puzlleLevelButton;
    platform::engine::Ref<platform::ui::RectTransform> contentMapScroll;
    platform::engine::Ref<platform::engine::GameObject> levelMapObj;
    // Set by tests; the hub's service otherwise.
    RewardService* rewardService = nullptr;

    void CheckWorldMap() override;
    RewardService* Rewards() const;
    platform::engine::Color SpriteColor(worldmap::MapSprite sprite) const;
    // The button of a level on the map, if any.
    MapLevelButton* ButtonOf(LevelSelected level) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;
};
