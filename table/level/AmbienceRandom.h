#pragma once
#include <cstddef>

#include "match/engine/MatchRandom.h"
#include "platform/engine/Component.h"
#include "platform/engine/World.h"

namespace Varnel::Games::ambience {

// Scenery draws come from the cosmetic stream, so a prop never shifts a deal or a bot's choice.
inline platform::engine::Random& Cosmetic(const platform::engine::Component& c) {
    return c.world().Service<MatchRandom>().Cosmetic;
}

// A whole number from `a` to `b`, both included.
inline int WholeNumber(const platform::engine::Component& c, int a, int b) {
    return Cosmetic(c).Range(a, b + 1);
}

// A time or a value from `a` to `b`.
inline float Between(const platform::engine::Component& c, float a, float b) {
    return Cosmetic(c).Range(a, b);
}

// An index into a list of `size`; 0 for an empty list (callers check the size).
inline std::size_t Pick(const platform::engine::Component& c, std::size_t size) {
    return size == 0 ? 0 : static_cast<std::size_t>(Cosmetic(c).Range(0, static_cast<int>(size)));
}

// Flashing effects never change more than three times a second.
constexpr float kMinFlashInterval = 0.33f;

}  // namespace Varnel::Games::ambience
