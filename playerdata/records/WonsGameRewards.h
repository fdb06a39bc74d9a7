/*
 * Declares the wins reward as plain public fields plus a link to the writer; assigning a field
 * changes memory only, while the three mutating methods also save.
 */
#pragma once
#include <cstdint>

#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The current wins reward (WonsGameRewards).
class WonsGameRewards {
  public:
    std::int32_t WonRewardIndex = 0;
    // Counts within the current reward: SetNewReward puts it back to 0.
    std::int32_t TotalCollected = 0;
    // Runs on across rewards, and is sent together with Collected.
    std::int32_t TimesCollected = 0;
    std::int64_t TimeLeft = 0;
    bool Collected = false;

    WonsGameRewards() = default;
    WonsGameRewards(std::int32_t index, std::int32_t total, std::int32_t times, std::int64_t timeLeft,
                    bool collected)
        : WonRewardIndex(index),
          TotalCollected(total),
          TimesCollected(times),
          TimeLeft(timeLeft),
          Collected(collected) {}

    // Starts a new reward; TimesCollected stays.
    void SetNewReward(std::int32_t _wonRewardIndex, std::int64_t timeLeft);
    void AddTimesCollected();
    void AddTotalCollected();

    Json ToJson() const;
    static WonsGameRewards FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    // Stays without a writer until Attach is called, which the profile does once the record is in
    // place.
    RecordLink link_;
};
