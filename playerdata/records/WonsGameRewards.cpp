/*
 * Changes the wins reward in memory first and then sends the changed fields to the database if the
 * link can write. A record that cannot write therefore still holds the new values. Each send names
 * its leaves by full path, so fields that a method leaves alone are not sent, while ToJson and
 * FromJson handle the whole record.
 */
#include "playerdata/records/WonsGameRewards.h"

#include "playerdata/records/Saturate.h"

// Clears Collected and TotalCollected along with the new index and time, so progress on the
// previous reward does not carry over.
void WonsGameRewards::SetNewReward(std::int32_t _wonRewardIndex, std::int64_t timeLeft) {
    TimeLeft = timeLeft;
    Collected = false;
    WonRewardIndex = _wonRewardIndex;
    TotalCollected = 0;
    if (!link_.CanWrite()) return;
    link_.Send("SetNewReward saved.", {{"WonsGameRewards/TimeLeft", TimeLeft},
                                       {"WonsGameRewards/WonRewardIndex", WonRewardIndex},
                                       {"WonsGameRewards/Collected", Collected},
                                       {"WonsGameRewards/TotalCollected", TotalCollected}});
}

void WonsGameRewards::AddTimesCollected() {
    Collected = true;
    // The saturating add holds the count at the int32 limit instead of overflowing.
    TimesCollected = SaturatingAdd(TimesCollected, 1);
    if (!link_.CanWrite()) return;
    link_.Send("AddTimesCollected saved.", {{"WonsGameRewards/TimesCollected", TimesCollected},
                                            {"WonsGameRewards/Collected", Collected}});
}

// Leaves Collected and TimesCollected as they are; only AddTimesCollected marks the reward as
// collected.
void WonsGameRewards::AddTotalCollected() {
    TotalCollected = SaturatingAdd(TotalCollected, 1);
    if (!link_.CanWrite()) return;
    link_.Send("WonsGameRewards/AddTotalCollected saved.",
               {{"WonsGameRewards/TotalCollected", TotalCollected}});
}

Json WonsGameRewards::ToJson() const {
    return {{"WonRewardIndex", WonRewardIndex},
            {"TotalCollected", TotalCollected},
            {"TimesCollected", TimesCollected},
            {"TimeLeft", TimeLeft},
            {"Collected", Collected}};
}

WonsGameRewards WonsGameRewards::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // Values are matched to the constructor by position. The first three are all int32, so
    // swapping two would compile and silently mix up the counters.
    return {r.Int("WonRewardIndex"), r.Int("TotalCollected"), r.Int("TimesCollected"), r.Time("TimeLeft"),
            r.Bool("Collected")};
}
