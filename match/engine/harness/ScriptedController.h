#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "match/engine/IPlayerController.h"
#include "platform/engine/Component.h"

namespace Varnel::Games::harness {

// A seat's decider for tests: answers after a set delay (a delay past the request's time limit is
// a late answer), never, or with whatever the scripts return, invalid answers included.
class ScriptedController : public platform::engine::Component, public IPlayerController {
  public:
    float delay = 0.5f;
    bool never = false;
    // Empty: play the first unplayed card face up.
    std::function<MoveAnswer(const MoveInfo&)> move;
    std::function<TrucoAnswerId(const TrucoInfo&)> truco;
    std::function<bool(const MatchPointInfo&)> matchPoint;

    // Requests received, shared so a test can read them after the scene is gone.
    struct Counts {
        int moves = 0;
        int trucos = 0;
        int matchPoints = 0;
        int cleared = 0;
    };
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();

    NetTrucoPlayer* Player() const override { return _player; }
    void SetPlayer(NetTrucoPlayer* player) override { _player = player; }
    void OnReceiveCard(int, CardData) override {}
    void OnUseCard(int) override {}
    void MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) override;
    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) override;
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) override;
    void ClearRequests() override {
        ++counts->cleared;
        StopAllRoutines();
    }

    MoveAnswer FirstUnplayed() const;

  private:
    platform::engine::Routine After(std::function<void()> answer);
    NetTrucoPlayer* _player = nullptr;
};

}  // namespace Varnel::Games::harness
