#pragma once
#include <cstdint>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One world-map level (WorldLevels/{LevelSelected}).
class WorldLevels {
  public:
    ::LevelSelected LevelSelected{};
    LevelStatus LevelStatusEnum{};
    std::int32_t Points = 0;
    std::int64_t LastPlayedTime = 0;

    WorldLevels() = default;
    WorldLevels(::LevelSelected id, LevelStatus status, std::int32_t points, std::int64_t lastPlayed)
        : LevelSelected(id), LevelStatusEnum(status), Points(points), LastPlayedTime(lastPlayed) {}

    // Stamps the online time unless available, then the resets; writes under the new id.
    void SetLevel(::LevelSelected _LevelSelected, LevelStatus _LevelStatus, bool resetPoints, bool resetTime);
    // The time is written only while the level is available.
    void AddPoints(std::int32_t amount);

    Json ToJson() const;
    static WorldLevels FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::int64_t Now() const { return link_.writer() ? link_.writer()->NowTicks() : 0; }
    RecordLink link_;
};
