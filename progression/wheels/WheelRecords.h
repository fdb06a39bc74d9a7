#pragma once
#include <algorithm>
#include <cstdint>

#include "playerdata/records/VNProfileController.h"

// The daily counters and pending trophies as the wheels read them; damaged values are clamped.
namespace WheelRecords {
inline constexpr std::int32_t kVideoSpins = 4;

inline bool HasFreeSpin(VNProfileController& profile) {
    auto* utils = profile.GameUtils();
    return utils && utils->GetUtilsBool(GameUtilsBool::HaveDailyReward).Value;
}
inline std::int32_t VideoSpins(VNProfileController& profile) {
    auto* utils = profile.GameUtils();
    return utils ? std::clamp(utils->GetUtilsInt(GameUtilsInt::WheelReward).Value, 0, kVideoSpins) : 0;
}
inline std::int32_t PendingTrophies(VNProfileController& profile) {
    auto* user = profile.User();
    return user ? std::max(user->TrophyRoadData.PointsToReceive, 0) : 0;
}
}  // namespace WheelRecords
