/*
 * Applies trophy changes and passes their effects on to the trophies achievement, analytics and
 * storage. SetPoints works in a fixed order: it reads the old tier and badge, updates the points,
 * raises the achievement, reports, and then writes if the gate is open.
 */
#include "playerdata/records/TrophyRoadData.h"

#include <algorithm>

#include "playerdata/records/Saturate.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"

void TrophyRoadData::SetPoints(std::int32_t change) {
    auto* writer = link_.writer();
    const IRecordCatalogue* catalogue = writer ? writer->services().catalogue.get() : nullptr;
    const std::int32_t sum = SaturatingAdd(Points, change);
    // The old tier and badge must be read before Points changes, or the comparisons further down
    // would find no rise.
    const int oldTier = catalogue ? catalogue->GetCurrentTier(Points) : 0;
    const int sumTier = catalogue ? catalogue->GetCurrentTier(sum) : 0;
    const int oldBadge = catalogue ? catalogue->BadgeGroupOfTier(oldTier) : 0;

    // The whole call ends here for a loss below the floor, with no report or write: 299 with -5
    // stays 299, while 300 with -5 becomes 295.
    if (change < 0 && Points < kLossFloor) return;
    Points = std::min(sum, kMaxPoints);
    if (Points > BestPoints) BestPoints = Points;

    if (auto* profile = writer ? writer->profile() : nullptr; profile && profile->User()) {
        ::User& user = *profile->User();
        auto& trophies = user.GetAchievement(AchievementsEnum::PlayerTrophies);
        if (trophies.TotalReached < Points) {
            // SetAchievement adds to the total, so it is cleared first to make it land on Points.
            // Going from 400 to 450 would otherwise give 850.
            trophies.TotalReached = 0;
            user.SetAchievement(AchievementsEnum::PlayerTrophies, Points);
        }
    }
    if (catalogue && writer->services().analytics) {
        auto& analytics = *writer->services().analytics;
        // The badge follows the capped Points, but the tier follows the uncapped sum: 15450 plus
        // 200 reports the tier of 15650 although Points stops at 15500.
        const int newBadge = catalogue->BadgeGroupOfTier(catalogue->GetCurrentTier(Points));
        if (newBadge > oldBadge) analytics.LogTrophyRoadBadge(newBadge);
        if (sumTier > oldTier) analytics.LogTrophyRoadTier(sumTier);
    }
    if (!link_.CanWrite()) return;
    link_.Send("User/TrophyRoadData/SetPoints saved.",
               {{"User/TrophyRoadData/Points", Points}, {"User/TrophyRoadData/BestPoints", BestPoints}});
}

void TrophyRoadData::SetPointsToReceive(std::int32_t value) {
    PointsToReceive = value == 0 ? 0 : SaturatingAdd(PointsToReceive, value);
    if (!link_.CanWrite()) return;
    link_.Send("User/TrophyRoadData/SetPointsToReceive saved.",
               {{"User/TrophyRoadData/PointsToReceive", PointsToReceive}});
}

void TrophyRoadData::SetTier(std::int32_t value) {
    RewardTier = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/TrophyRoadData/SetTier saved.", {{"User/TrophyRoadData/RewardTier", RewardTier}});
}

Json TrophyRoadData::ToJson() const {
    return {{"PointsToReceive", PointsToReceive},
            {"Points", Points},
            {"RewardTier", RewardTier},
            {"BestPoints", BestPoints}};
}

TrophyRoadData TrophyRoadData::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    return {r.Int("PointsToReceive"), r.Int("Points"), r.Int("RewardTier"), r.Int("BestPoints")};
}
