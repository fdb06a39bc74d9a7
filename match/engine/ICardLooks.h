#pragma once

namespace Varnel::Games {

// The table's card looks, refreshed from the local player's equipped decks when the match room
// starts and at a master switch.
class ICardLooks {
  public:
    virtual ~ICardLooks() = default;
    virtual void UpdateData() = 0;
};

}  // namespace Varnel::Games
