#pragma once
#include <array>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"

namespace Varnel::Games {

// One team's game score. A rise counts up from the score last animated, one point at a time with
// the beans sound; a fall is shown at once.
class PointsPanel : public platform::engine::Component {
  public:
    // Seconds between two points of a count-up.
    static constexpr float kCountStep = 0.15f;

    // The left and the right end of the score's colour gradient.
    std::array<platform::engine::Color, 2> _team1Color{};
    std::array<platform::engine::Color, 2> _team2Color{};
    platform::engine::Ref<platform::ui::Label> _pointsText;
    // The score last animated.
    int teamPoints = 0;

    void Init(GameTeam team);
    void SetPoints(int points);
    // The number in the score text, 0 when it is no number.
    int GetPoints() const;
    bool Counting() const { return countUp_.IsRunning(); }

  private:
    platform::engine::Routine CountUp(int from, int to);
    void Write(int points);

    platform::engine::RoutineHandle countUp_;
};

}  // namespace Varnel::Games
