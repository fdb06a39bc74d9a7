#pragma once
#include "match/engine/BaseTrucoRequest.h"
#include "match/engine/MoveAnswer.h"
#include "match/engine/MoveInfo.h"

namespace Varnel::Games {

// The hand engine picks the default: the seat's first unplayed card, face up.
class MoveRequest : public BaseTrucoRequest<MoveInfo, MoveAnswer> {
  public:
    MoveRequest(MoveInfo info, MoveAnswer defaultAnswer, const platform::engine::Clock* clock = nullptr)
        : BaseTrucoRequest(std::move(info), defaultAnswer, clock) {}
};

}  // namespace Varnel::Games
