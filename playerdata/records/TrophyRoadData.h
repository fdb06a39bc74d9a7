#pragma once
#include <cstdint>

#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The trophy points (User/TrophyRoadData).
class TrophyRoadData {
  public:
    static constexpr std::int32_t kMaxPoints = 15500;
    // Below this a lost match costs nothing.
    static constexpr std::int32_t kLossFloor = 300;

    std::int32_t PointsToReceive = 0;
    std::int32_t Points = 0;
    std::int32_t RewardTier = 0;
    std::int32_t BestPoints = 0;

    TrophyRoadData() = default;
    TrophyRoadData(std::int32_t pointsToReceive, std::int32_t points, std::int32_t rewardTier,
                   std::int32_t bestPoints)
        : PointsToReceive(pointsToReceive), Points(points), RewardTier(rewardTier), BestPoints(bestPoints) {}

    // Adds a signed change, capped at kMaxPoints; drives the trophies achievement and analytics.
    void SetPoints(std::int32_t change);
    // Adds a non-zero value; 0 clears the pending points.
    void SetPointsToReceive(std::int32_t value);
    void SetTier(std::int32_t value);

    Json ToJson() const;
    static TrophyRoadData FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
