#pragma once
#include <cstdint>
#include <string>

namespace Varnel::Games {

// What the room manager changes in the player's records: the stake, the match-against-bots count and
// the presence. The player-data layer implements it; without one nothing is written.
class IMatchRecords {
  public:
    virtual ~IMatchRecords() = default;

    // Takes `amount` of currency `betType` from the balance and refreshes the top bar.
    virtual void SpendStake(std::int32_t betType, std::int32_t amount) = 0;
    virtual void AddVersusBot() = 0;
    // The player is waiting in the match room `roomId`.
    virtual void SetPlayingWaiting(const std::string& roomId) = 0;
};

}  // namespace Varnel::Games
