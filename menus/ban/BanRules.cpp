#include "menus/ban/BanRules.h"

#include <limits>

#include "framework/time/DateTime.h"

namespace BanRules {

namespace {

std::optional<std::int64_t> WholeNumber(const platform::backend::Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

bool TextOrAbsent(const platform::backend::Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (it->is_string()) {
        out = it->get<std::string>();
        return true;
    }
    if (it->is_number_integer()) {
        out = it->dump();
        return true;
    }
    return false;
}

// a + b without wrapping past the ends of the 64-bit range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

std::int64_t SecondsToTicks(std::int64_t seconds) {
    std::int64_t ticks = 0;
    if (__builtin_mul_overflow(seconds, DateTime::kTicksPerSecond, &ticks))
        return seconds > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
    return ticks;
}

}  // namespace

std::optional<Violations> Parse(const platform::backend::Json& child) {
    if (!child.is_object()) return std::nullopt;
    auto start = child.find("ViolationDateTime");
    auto length = child.find("BanTime");
    if (start == child.end() || length == child.end()) return std::nullopt;
    auto startTicks = WholeNumber(*start);
    auto seconds = WholeNumber(*length);
    if (!startTicks || !seconds) return std::nullopt;
    Violations entry;
    entry.ViolationDateTime = *startTicks;
    entry.BanTime = *seconds;
    if (!TextOrAbsent(child, "ViolationID", entry.ViolationID)) return std::nullopt;
    if (!TextOrAbsent(child, "ViolationDesc", entry.ViolationDesc)) return std::nullopt;
    return entry;
}

std::optional<Violations> GetLastViolation(std::span<const Violations> entries) {
    if (entries.empty()) return std::nullopt;
    const Violations* held = &entries.front();
    for (const auto& entry : entries)
        if (entry.ViolationDateTime > held->ViolationDateTime) held = &entry;
    return *held;
}

BanState Evaluate(const Violations& newest, std::int64_t nowTicks) {
    BanState state;
    if (newest.ViolationDateTime >= nowTicks) {
        state.startAhead = true;
        state.startTicks = newest.ViolationDateTime;
        return state;
    }
    const std::int64_t end = SaturatingAdd(newest.ViolationDateTime, SecondsToTicks(newest.BanTime));
    if (end > nowTicks) state.endTicks = end;
    return state;
}

std::int64_t RemainingTicks(std::int64_t endTicks, std::int64_t nowTicks) {
    if (endTicks <= nowTicks) return 0;
    std::int64_t left = 0;
    if (__builtin_sub_overflow(endTicks, nowTicks, &left)) return std::numeric_limits<std::int64_t>::max();
    return left;
}

float RemainingSeconds(std::int64_t endTicks, std::int64_t nowTicks) {
    const std::int64_t left = RemainingTicks(endTicks, nowTicks);
    // Whole seconds, rounded up: the countdown shows 0 only when the ban is over.
    const std::int64_t seconds =
        left / DateTime::kTicksPerSecond + (left % DateTime::kTicksPerSecond ? 1 : 0);
    // Far beyond any ban: kept in the range the countdown's text can show.
    constexpr std::int64_t kLongest = 1'000'000'000'000;
    return static_cast<float>(seconds < kLongest ? seconds : kLongest);
}

}  // namespace BanRules
