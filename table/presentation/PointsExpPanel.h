#pragma once
#include <string>

#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"

namespace Varnel::Games {

// The tally of points, tokens and experience at the end of the match. For now it only receives
// the credits the table hands it during play; the results screen will read them.
class PointsExpPanel : public platform::engine::Component {
  public:
    void SetKillCard(ExpStatus status, const std::string& accountUid);
};

}  // namespace Varnel::Games
