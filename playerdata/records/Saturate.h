#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

// Adding setters stop at their type's bounds: a wrapped balance would be corrupted data.
inline std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    b = std::clamp<std::int64_t>(b, lo - hi, hi - lo);  // keeps a + b inside int64
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, lo, hi));
}

inline std::int64_t SaturatingAdd64(std::int64_t a, std::int64_t b) {
    std::int64_t out;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return out;
}

inline std::int32_t SaturatingSub(std::int32_t a, std::int64_t b) {
    if (b == std::numeric_limits<std::int64_t>::min()) return SaturatingAdd(SaturatingAdd(a, 1), -(b + 1));
    return SaturatingAdd(a, -b);
}
