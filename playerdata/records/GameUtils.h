#pragma once
#include <cstdint>
#include <deque>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One flag (GameUtils/UtilsBool/{name}).
struct UtilsBool {
    ::GameUtilsBool GameUtilsBool{};
    bool Value = false;
    UtilsBool() = default;
    UtilsBool(::GameUtilsBool key, bool value) : GameUtilsBool(key), Value(value) {}
};

// One counter (GameUtils/UtilsInt/{name}).
struct UtilsInt {
    ::GameUtilsInt GameUtilsInt{};
    std::int32_t Value = 0;
    UtilsInt() = default;
    UtilsInt(::GameUtilsInt key, std::int32_t value) : GameUtilsInt(key), Value(value) {}
};

// Named flags and counters for one-off state (GameUtils).
class GameUtils {
  public:
    std::deque<::UtilsInt> UtilsInt;
    std::deque<::UtilsBool> UtilsBool;

    GameUtils() = default;
    GameUtils(std::deque<::UtilsInt> ints, std::deque<::UtilsBool> bools)
        : UtilsInt(std::move(ints)), UtilsBool(std::move(bools)) {}

    // The first entry of that key, created in memory when missing (HaveDailyReward true,
    // WheelReward 4, others false or 0); never writes.
    ::UtilsBool& GetUtilsBool(GameUtilsBool key);
    ::UtilsInt& GetUtilsInt(GameUtilsInt key);

    // With the gate closed the name allowance and the tutorial flags go to local preferences.
    void SetBoolValue(GameUtilsBool _enum, bool _value);
    // CurrentSeason also sets the current season id, gate or not.
    void SetIntValues(GameUtilsInt _enum, std::int32_t _value);

    Json ToJson() const;
    static GameUtils FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
