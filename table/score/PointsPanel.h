#pragma once
#include <array>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/results/MoveTowardGameController.h"

namespace Varnel::Games {

// One team's game score. A rise flies one bean per point from `towardsRect` into the score, each
// writing the next value as it lands, from the score last animated; a fall is shown at once.
class PointsPanel : public platform::engine::Component {
  public:
    // The left and the right end of the score's colour gradient.
    std::array<platform::engine::Color, 2> _team1Color{};
    std::array<platform::engine::Color, 2> _team2Color{};
    platform::engine::Ref<platform::ui::Label> _pointsText;
    // The fly-in that counts a rise up; without one a rise is shown at once.
    platform::engine::Ref<MoveTowardGameController> moveTowards;
    platform::engine::Ref<platform::ui::RectTransform> towardsRect;
    // The score last animated.
    int teamPoints = 0;

    void Init(GameTeam team);
    void SetPoints(int points);
    // The number in the score text, 0 when it is no number.
    int GetPoints() const;
    // A rise is still flying in.
    bool Counting() const;

  private:
    void Write(int points);
};

}  // namespace Varnel::Games
