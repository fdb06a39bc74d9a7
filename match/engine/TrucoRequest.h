#pragma once
#include "match/engine/AnswerIds.h"
#include "match/engine/BaseTrucoRequest.h"
#include "match/engine/TrucoInfo.h"

namespace Varnel::Games {

// Unanswered, the call is declined.
class TrucoRequest : public BaseTrucoRequest<TrucoInfo, TrucoAnswerId> {
  public:
    explicit TrucoRequest(TrucoInfo info, const platform::engine::Clock* clock = nullptr)
        : BaseTrucoRequest(std::move(info), TrucoAnswerId::DECLINE, clock) {}

    // A raise the payload does not allow is taken as ACCEPT, so no side raises past the top stake.
    void Respond(TrucoAnswerId answer) override;
};

}  // namespace Varnel::Games
