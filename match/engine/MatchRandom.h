#pragma once
#include <cstdint>

#include "platform/engine/Random.h"

namespace platform::engine {
class World;
}

namespace Varnel::Games {

// The match's random streams, one per world: the deal, the seat that leads a game's first hand, the
// bots' chance draws and cosmetic draws (delays, voice picks). Separate streams, so a cosmetic draw never
// shifts a deal. Seeded from the operating system's entropy; tests and the simulator seed them.
class MatchRandom {
  public:
    explicit MatchRandom(platform::engine::World& world);

    void Seed(std::uint64_t seed);

    platform::engine::Random Deal;
    platform::engine::Random Lead;
    platform::engine::Random BotChance;
    platform::engine::Random Cosmetic;
};

}  // namespace Varnel::Games
