#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

class PointsExpPanel;

// Relays the gain display's animation event to the tally, which then counts the gain up.
class ReceiveExpObserver : public platform::engine::Component {
  public:
    platform::engine::Ref<PointsExpPanel> pointsExpPanel;
    void AlertObservers();
};

}  // namespace Varnel::Games
