#pragma once
#include "match/engine/BaseTrucoRequest.h"
#include "match/engine/MatchPointInfo.h"

namespace Varnel::Games {

// True plays the hand of eleven; unanswered, the side declines it.
class MatchPointRequest : public BaseTrucoRequest<MatchPointInfo, bool> {
  public:
    explicit MatchPointRequest(MatchPointInfo info, const platform::engine::Clock* clock = nullptr)
        : BaseTrucoRequest(std::move(info), false, clock) {}
};

}  // namespace Varnel::Games
