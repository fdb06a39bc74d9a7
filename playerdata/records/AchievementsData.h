/*
 * Holds one achievement's numbers as a plain value; changing a field here stores nothing.
 */
#pragma once
#include <cstdint>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"

// One achievement's progress (User/AchievementsData/{name}); changed through User's setters.
struct AchievementsData {
    ::AchievementsEnum AchievementsEnum{};
    std::int32_t TotalReached = 0;
    std::int32_t CurrentlyTier = 0;
    std::int32_t CollectedTier = 0;

    AchievementsData() = default;
    // The enum needs its global qualifier, because the field of the same name hides it inside the
    // struct.
    AchievementsData(::AchievementsEnum id, std::int32_t total, std::int32_t tier, std::int32_t collected)
        : AchievementsEnum(id), TotalReached(total), CurrentlyTier(tier), CollectedTier(collected) {}

    Json ToJson() const;
    static AchievementsData FromJson(const Json& node, bool& damaged);
};
