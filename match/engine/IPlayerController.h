#pragma once
#include <functional>

#include "match/engine/AnswerIds.h"
#include "match/engine/MatchPointInfo.h"
#include "match/engine/MoveAnswer.h"
#include "match/engine/MoveInfo.h"
#include "match/engine/TrucoInfo.h"
#include "match/rules/CardData.h"

namespace Varnel::Games {

class NetTrucoPlayer;

// The decision maker of a seat: the local player's controls on the local seat, a bot elsewhere.
// Each request callback is called at most once; the engine applies the default answer when the
// time runs out.
class IPlayerController {
  public:
    virtual ~IPlayerController() = default;

    virtual NetTrucoPlayer* Player() const = 0;
    // Called by the seat when the controller is attached.
    virtual void SetPlayer(NetTrucoPlayer* player) = 0;
    // A dealt card was put into hand slot index (only on the client that owns the seat).
    virtual void OnReceiveCard(int index, CardData card) = 0;
    virtual void OnUseCard(int index) = 0;
    // Answer with a slot whose card is unplayed, TRUCO only when info.CanTruco and Cover only when
    // info.CanCover.
    virtual void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) = 0;
    virtual void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) = 0;
    virtual void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) = 0;
    // Drops whatever is pending without answering (the master changed).
    virtual void ClearRequests() = 0;
};

}  // namespace Varnel::Games
