#pragma once
#include <vector>

#include "framework/widgets/SliderAnimVN.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

namespace Varnel::Games {

// A panel with the account level's experience bar after a match: the experience won, the result
// and the bar filling through the next levels.
class EndGameExperienceController : public platform::engine::Component {
  public:
    static constexpr float kSecondsPerStep = 0.05f;
    static constexpr int kLevelsAhead = 5;
    static constexpr const char* kWon = "Vitória";
    static constexpr const char* kLost = "Derrota";

    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    platform::engine::Ref<platform::ui::Label> _experienceText;
    platform::engine::Ref<platform::ui::Label> _playerLevelText;
    platform::engine::Ref<platform::ui::Label> _sliderExpText;
    platform::engine::Ref<platform::ui::Label> _statusText;
    platform::engine::Ref<SliderAnimVN> slider;
    std::vector<int> requiredExp;
    int totalWon = 0;
    int playerLevel = 0;
    int playerExp = 0;

    void ResetPanel();
    void LoadPlayerInfo(int currentExperience, int currentLevel, int totalExpWon, bool isWon);
    // The level display: the start level plus the bar's level-ups so far.
    void CheckLevelMax(int startLevel);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void LevelUp();
    platform::engine::Event<>::Token token_ = 0;
    platform::engine::Ref<SliderAnimVN> subscribed_;
};

}  // namespace Varnel::Games
