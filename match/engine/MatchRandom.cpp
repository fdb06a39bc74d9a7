/*
 * Derives four separate streams from one root seed, so seeding again with the same number repeats
 * them all.
 */
#include "match/engine/MatchRandom.h"

#include <random>

namespace Varnel::Games {

namespace {
std::uint64_t Entropy() {
    std::random_device device;
    // Two draws fill the 64-bit seed, the first as its high half.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

MatchRandom::MatchRandom(platform::engine::World&) {
    Seed(Entropy());
}

void MatchRandom::Seed(std::uint64_t seed) {
    platform::engine::Random root(seed);
    Deal = root.Derive(1);
    BotChance = root.Derive(2);
    Cosmetic = root.Derive(3);
    Lead = root.Derive(4);
}

}  // namespace Varnel::Games
