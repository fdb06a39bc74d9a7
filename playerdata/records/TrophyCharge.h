/*
 * Declares a two-field record whose setters change memory and write through an attached link.
 */
#pragma once
#include <cstdint>

#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The trophy-charge state (TrophyCharge).
class TrophyCharge {
  public:
    std::int32_t Charges = 0;
    bool RewardCollect = false;

    TrophyCharge() = default;
    // FromJson fills these parameters by position, so a change of order here must be repeated
    // there.
    TrophyCharge(std::int32_t charges, bool rewardCollect) : Charges(charges), RewardCollect(rewardCollect) {}

    // Adds the charges.
    void SetAmount(std::int32_t value);
    void SetCanCollect(bool value);

    Json ToJson() const;
    static TrophyCharge FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
