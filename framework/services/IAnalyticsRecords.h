#pragma once
#include <cstdint>
#include <string>

#include "framework/hub/HubService.h"

// What analytics reads of the signed-in player's records.
class IAnalyticsRecords {
  public:
    virtual ~IAnalyticsRecords() = default;
    // User.DataRegistration and OnlineStats.LastActivity, in ticks.
    virtual std::int64_t DataRegistration() const = 0;
    virtual std::int64_t LastActivity() const = 0;
    virtual std::int32_t Level() const = 0;
    // The names of MainConfig.TrucoMode and TeamMode, as their enums spell them.
    virtual std::string TrucoModeName() const = 0;
    virtual std::string TeamModeName() const = 0;
};

// No records are loaded: zero times and level, the first rule variant and team size.
class AnalyticsRecordsStandIn : public HubService<IAnalyticsRecords> {
  public:
    std::int64_t DataRegistration() const override { return 0; }
    std::int64_t LastActivity() const override { return 0; }
    std::int32_t Level() const override { return 0; }
    std::string TrucoModeName() const override { return "PAULISTA_SUJO"; }
    std::string TeamModeName() const override { return "X1"; }
};
