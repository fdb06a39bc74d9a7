#pragma once
#include <cstdint>

#include "framework/hub/HubService.h"

// What the framework reads of the signed-in player's records.
class IPlayerRecords {
  public:
    virtual ~IPlayerRecords() = default;
    virtual std::int32_t TrophyPoints() const = 0;
    virtual std::int32_t TrophyRewardTier() const = 0;
    virtual std::int32_t CurrentSeasonTier() const = 0;
};

// No records are loaded: everything reads 0.
class PlayerRecordsStandIn : public HubService<IPlayerRecords> {
  public:
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }
};
