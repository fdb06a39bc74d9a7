#pragma once
#include "platform/engine/Component.h"

namespace Varnel::Games {

// The match's achievement flags, applied by the results screen at the end of the match.
class AchievementsController : public platform::engine::Component {
  public:
    bool manilhasEveryTurn = true;
    bool winWithoutManilha = true;
    bool winComingFromBehind = false;
};

}  // namespace Varnel::Games
