#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/JsonTree.h"

// One moderation entry under the player's "Violations" node, written by the operators' tools.
struct Violations {
    std::string ViolationID;
    // When the ban starts: 100-nanosecond ticks of the server-based clock.
    std::int64_t ViolationDateTime = 0;
    std::string ViolationDesc;
    // Its length in seconds.
    std::int64_t BanTime = 0;
};

namespace BanRules {

// The entry of one child; none when it is not an object with whole-number times (and texts, when
// given, as texts).
std::optional<Violations> Parse(const platform::backend::Json& child);
// The newest entry: a later one replaces the held one only with a strictly later start.
std::optional<Violations> GetLastViolation(std::span<const Violations> entries);

// What an entry means at `nowTicks`: a running ban ends at `endTicks`; a start still ahead is
// looked at again at `startTicks`.
struct BanState {
    std::int64_t endTicks = 0;  // 0: no ban running
    bool startAhead = false;    // the start is now or later
    std::int64_t startTicks = 0;
};
BanState Evaluate(const Violations& newest, std::int64_t nowTicks);
// Whole ticks left of a ban ending at `endTicks` (0 when over).
std::int64_t RemainingTicks(std::int64_t endTicks, std::int64_t nowTicks);
// The countdown's seconds for ConvertTime.
float RemainingSeconds(std::int64_t endTicks, std::int64_t nowTicks);

}  // namespace BanRules
