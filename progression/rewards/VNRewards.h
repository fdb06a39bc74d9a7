#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "progression/rewards/RewardService.h"

// The hub's reward service: made when the hub wakes over the player's records and the catalogue,
// and registered in the hub's RewardService slot, where the menu's screens find it.
class VNRewards : public platform::engine::Component {
  public:
    // Null when the hub has no records or catalogue yet.
    static RewardService* Service();

    void Start() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<RewardService> service_;
};
