/*
 * Ties a timed request to the payload that describes the decision, so the seat reads its facts and
 * the wait takes its limit from one object.
 */
#pragma once
#include <utility>

#include "match/engine/AsyncNetRequest.h"
#include "match/engine/IRequestData.h"

namespace Varnel::Games {

// A request whose time limit is its payload's Timer.
template <IRequestData TInfo, class TAnswer>
class BaseTrucoRequest : public AsyncNetRequest<TAnswer> {
  public:
    // The base is initialized before _info, so info.Timer is read before info is moved from.
    BaseTrucoRequest(TInfo info, TAnswer defaultAnswer, const platform::engine::Clock* clock = nullptr)
        : AsyncNetRequest<TAnswer>(std::move(defaultAnswer), info.Timer, clock), _info(std::move(info)) {}

    const TInfo& Info() const { return _info; }

  private:
    const TInfo _info;
};

}  // namespace Varnel::Games
