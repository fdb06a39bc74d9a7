#pragma once
#include <cstdint>

#include "platform/engine/Random.h"
#include "platform/engine/World.h"

// The wheels' draws, one pair per world (a screen made again in the next menu goes on drawing where
// the last one stopped): the angles that decide a payout, and the menu button's pictures.
struct WheelStreams {
    static constexpr std::uint64_t kRewardStream = 0x576865656c526577ull;
    static constexpr std::uint64_t kCosmeticStream = 0x576865656c436f73ull;

    explicit WheelStreams(platform::engine::World& world)
        : rewards(world.random().Derive(kRewardStream)), cosmetic(world.random().Derive(kCosmeticStream)) {}

    platform::engine::Random rewards;
    platform::engine::Random cosmetic;
};
