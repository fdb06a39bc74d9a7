#pragma once
#include <array>

#include "match/engine/IPlayerController.h"
#include "platform/engine/Component.h"

namespace Varnel::Games::harness {

// Stands in for the touch controls: whichever seat becomes the local one is decided by the decider
// on that seat's object (a bot or a scripted controller).
class LocalSeatController : public platform::engine::Component, public IPlayerController {
  public:
    void Setup(std::array<NetTrucoPlayer*, 4> seats, std::array<IPlayerController*, 4> deciders) {
        seats_ = seats;
        deciders_ = deciders;
    }

    NetTrucoPlayer* Player() const override { return player_; }
    void SetPlayer(NetTrucoPlayer* player) override;
    void OnReceiveCard(int index, CardData card) override;
    void OnUseCard(int index) override;
    void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) override;
    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) override;
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) override;
    void ClearRequests() override;

  private:
    std::array<NetTrucoPlayer*, 4> seats_{};
    std::array<IPlayerController*, 4> deciders_{};
    NetTrucoPlayer* player_ = nullptr;
    IPlayerController* decider_ = nullptr;
};

}  // namespace Varnel::Games::harness
