#include "progression/trophyroad/TrophyRoadRules.h"

#include <algorithm>

#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/TrophyRoadData.h"

TrophyProgress TrophyProgress::Read(const TrophyRoadData& road) {
    TrophyProgress p;
    p.Points = std::max(0, static_cast<int>(road.Points));
    p.BestPoints = std::max(p.Points, static_cast<int>(road.BestPoints));
    p.RewardTier = std::clamp(static_cast<int>(road.RewardTier), 0, TrophyRoadTable::kTiers);
    p.PointsToReceive = std::max(0, static_cast<int>(road.PointsToReceive));
    return p;
}

namespace TrophyRoadRules {

int ToUnlock(int tier) {
    return TrophyRoadTable::GetTrophyRoadData(tier).toUnlock;
}

CellStatus GetStatus(const TrophyProgress& p, int tier) {
    if (p.RewardTier >= tier) return CellStatus::collected;
    if (p.Points < ToUnlock(tier)) return CellStatus::locked;
    return CellStatus::toCollect;
}

bool CanCollect(const TrophyProgress& p, int tier) {
    return tier >= 1 && tier <= TrophyRoadTable::kTiers && tier == p.RewardTier + 1 &&
           GetStatus(p, tier) == CellStatus::toCollect;
}

int AlarmCount(const TrophyProgress& p) {
    int reached = 0;
    for (int tier = 1; tier <= TrophyRoadTable::kTiers; ++tier)
        if (ToUnlock(tier) <= p.BestPoints) ++reached;
    return std::max(0, reached - p.RewardTier);
}

int TierOf(int points) {
    return TrophyRoadTable::GetCurrentTier(std::max(0, points));
}

HeaderBadge BadgeOfPoints(int points) {
    HeaderBadge badge;
    badge.band = VNDefinitions::GetReferenceToRanking(TierOf(points));
    if (badge.band < 0) return badge;
    auto ranking = VNDefinitions::RankingTier(badge.band);
    badge.group = ranking[0];
    badge.level = VNDefinitions::ReturnRoman(ranking[1]);
    return badge;
}

bool BandStart(int tier, int& band) {
    const auto& starts = VNDefinitions::trophyRoadsLevels;
    for (std::size_t b = 0; b < starts.size(); ++b)
        if (starts[b] == tier) {
            band = static_cast<int>(b);
            return true;
        }
    return false;
}

std::vector<int> SliderRequired(int points) {
    const int t = TierOf(points);
    std::vector<int> required;
    for (int k = t; k < t + 2; ++k) {
        const bool exists = k + 1 <= TrophyRoadTable::kTiers;
        const int span = exists ? ToUnlock(k + 1) - ToUnlock(k) : 0;
        if (span <= 0) {
            required.push_back(0);
            break;
        }
        required.push_back(span);
    }
    return required;
}

std::array<int, 2> SliderPosition(int points) {
    points = std::max(0, points);
    const int t = TierOf(points);
    const int a = ToUnlock(t);
    const int span = t + 1 <= TrophyRoadTable::kTiers ? std::max(0, ToUnlock(t + 1) - a) : 0;
    return {points - a, span};
}

bool HoldsScore(int points, int tier) {
    return TierOf(points) == tier;
}

bool HeaderBackToNormal(const TrophyProgress& p) {
    return TierOf(p.Points) == p.RewardTier;
}

}  // namespace TrophyRoadRules
