/*
 * Converts one achievement to and from its stored node, using the same four keys both ways.
 */
#include "playerdata/records/AchievementsData.h"

Json AchievementsData::ToJson() const {
    return {{"AchievementsEnum", platform::engine::EnumToInt(AchievementsEnum)},
            {"TotalReached", TotalReached},
            {"CurrentlyTier", CurrentlyTier},
            {"CollectedTier", CollectedTier}};
}

AchievementsData AchievementsData::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // Values go to the constructor by position, so their order must match its parameters.
    return {r.Enum<::AchievementsEnum>("AchievementsEnum"), r.Int("TotalReached"), r.Int("CurrentlyTier"),
            r.Int("CollectedTier")};
}
