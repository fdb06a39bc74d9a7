/*
 * Updates a world-map level in memory, then sends its leaves under a path built from the level's
 * id. Time stamps come from the attached writer's clock, or are 0 when no writer is attached. Both
 * mutators finish the memory change before asking whether the link can write.
 */
#include "playerdata/records/WorldLevels.h"

#include "platform/engine/Log.h"
#include "playerdata/records/Saturate.h"

using platform::engine::EnumToInt;

void WorldLevels::SetLevel(::LevelSelected _LevelSelected, LevelStatus _LevelStatus, bool resetPoints,
                           bool resetTime) {
    // A changed id is logged but still applied. The write below uses the new id's path and does
    // not touch the old one.
    if (_LevelSelected != LevelSelected)
        platform::engine::Log::Error("WorldLevels: level {} is moved to id {}", EnumToInt(LevelSelected),
                                     EnumToInt(_LevelSelected));
    LevelSelected = _LevelSelected;
    LevelStatusEnum = _LevelStatus;
    if (_LevelStatus != LevelStatus::available) LastPlayedTime = Now();
    // Runs after the stamp, so the reset wins: a locked level with resetTime true ends at 0, not
    // at the current time. An available level without resetTime keeps its earlier time.
    if (resetTime) LastPlayedTime = 0;
    if (resetPoints) Points = 0;
    if (!link_.CanWrite()) return;
    const std::string base = "WorldLevels/" + DecimalKey(EnumToInt(LevelSelected)) + "/";
    link_.Send("WorldLevels/SetLevel saved.", {{base + "LevelSelected", EnumToInt(LevelSelected)},
                                               {base + "LevelStatusEnum", EnumToInt(LevelStatusEnum)},
                                               {base + "LastPlayedTime", LastPlayedTime},
                                               {base + "Points", Points}});
}

void WorldLevels::AddPoints(std::int32_t amount) {
    Points = SaturatingAdd(Points, amount);
    LastPlayedTime = Now();
    if (!link_.CanWrite()) return;
    const std::string base = "WorldLevels/" + DecimalKey(EnumToInt(LevelSelected)) + "/";
    // Points are sent in every case. For a level that is not available, memory holds the new time
    // while the stored time stays as it was.
    RecordLeaves leaves{{base + "Points", Points}};
    if (LevelStatusEnum == LevelStatus::available)
        leaves.emplace_back(base + "LastPlayedTime", LastPlayedTime);
    link_.Send("WorldLevels/AddPoints saved.", leaves);
}

Json WorldLevels::ToJson() const {
    return {{"LevelSelected", EnumToInt(LevelSelected)},
            {"LevelStatusEnum", EnumToInt(LevelStatusEnum)},
            {"Points", Points},
            {"LastPlayedTime", LastPlayedTime}};
}

WorldLevels WorldLevels::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // The order follows the constructor, with Points before LastPlayedTime.
    return {r.Enum<::LevelSelected>("LevelSelected"), r.Enum<LevelStatus>("LevelStatusEnum"), r.Int("Points"),
            r.Time("LastPlayedTime")};
}
