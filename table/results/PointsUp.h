#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Label.h"

namespace Varnel::Games {

VN_ENUM(CalcType, std::int32_t, INCREASING = 0, DECREASING = 1)

// A number that counts up or down in steps with a tick each; a count down never goes below 0.
class PointsUp : public platform::engine::Component {
  public:
    static constexpr float kStep = 0.1f;

    CalcType calc = CalcType::INCREASING;
    int currentPoints = 0;
    int pointsToReceive = 0;
    platform::engine::Ref<platform::ui::Label> _text;

    void SetPoints(int current, int toReceive, CalcType type);

  private:
    platform::engine::Routine Count(int steps);
    void Show(int steps);
    platform::engine::RoutineHandle count_;
};

}  // namespace Varnel::Games
