#pragma once
#include <array>

#include "framework/widgets/SliderAnimVN.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/results/GamePlayerPoints.h"

namespace Varnel::Games {

// One player's slot of the results screen: portrait, rank badge, name, the experience won and, on
// the local player's slot, the character's experience bar that books the new level.
class EndSlotButton : public platform::engine::Component {
  public:
    // Level-up pause of the local bar.
    static constexpr float kSecondsPerStep = 0.05f;

    GameTeam _team = GameTeam::TEAM_1;
    platform::engine::Ref<platform::engine::GameObject> mvpObject;
    platform::engine::Ref<platform::ui::Label> _UserName;
    platform::engine::Ref<platform::ui::Image> _UserBadgeImage;
    platform::engine::Ref<platform::ui::Label> _PlayerTier;
    platform::engine::Ref<platform::engine::GameObject> _objTierBadges;
    platform::engine::Ref<platform::engine::GameObject> _objClass;
    platform::engine::Ref<platform::ui::Image> _PlayerImage;
    platform::engine::Ref<platform::ui::Image> _PlayerClassImage;
    platform::engine::Ref<SliderAnimVN> slider;
    platform::engine::Ref<platform::ui::Label> _PlayerExperience;
    platform::engine::Ref<platform::ui::Label> _PlayerRanking;
    platform::engine::Ref<platform::ui::Label> _PlayerExpWon;
    platform::engine::Ref<platform::engine::GameObject> _PlayerExpWonObj;

    bool filled = false;
    bool mvp = false;
    bool isYou = false;
    int playerLevel = 0;
    std::array<int, 5> requiredExp{};
    int totalPoints = 0;
    GamePlayerPoints _GamePlayerPoints;

    // An absent entry (null) is logged and leaves the slot unfilled.
    void UpdateCell(const GamePlayerPoints* gamePlayerPoints);
    void SetMVP(bool active);
    void UpdateClassLevel();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void PlayerPointsLogic();
    platform::engine::Event<>::Token levelUpToken_ = 0;
    platform::engine::Ref<SliderAnimVN> subscribed_;
};

}  // namespace Varnel::Games
