#pragma once
#include "match/engine/IMatchRecords.h"

class VNProfileController;

// What the match room writes in the player's records: the stake, the match against bots and the
// presence of a player waiting in a room.
class MatchRecords : public Varnel::Games::IMatchRecords {
  public:
    explicit MatchRecords(VNProfileController& profile) : profile_(profile) {}

    // One update; a stake the balance's range cannot hold is refused.
    void SpendStake(std::int32_t betType, std::int32_t amount) override;
    void AddVersusBot() override;
    void SetPlayingWaiting(const std::string& roomId) override;

  private:
    VNProfileController& profile_;
};
