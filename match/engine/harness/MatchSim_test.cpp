#include "match/engine/harness/MatchSim.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

namespace Varnel::Games::harness {
namespace {

std::string Describe(const SimOptions& o) {
    return std::string(platform::engine::EnumName(o.config.mode)) + " " + std::to_string(o.config.teamSize) +
           "v" + std::to_string(o.config.teamSize) + " seed " + std::to_string(o.seed);
}

void ExpectSound(const SimOptions& o, const SimResult& r) {
    auto errors = CheckMatch(o, r);
    for (auto& e : errors) ADD_FAILURE() << Describe(o) << ": " << e;
}

struct Quiet : ::testing::Test {
    void SetUp() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    void TearDown() override { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info); }
};

using OfflineMatches = Quiet;

TEST_F(OfflineMatches, BotsPlayWholeMatchesInEveryVariant) {
    for (auto mode : {TrucoMode::PAULISTA_SUJO, TrucoMode::PAULISTA_LIMPO, TrucoMode::MINEIRO}) {
        for (int teamSize : {1, 2}) {
            for (std::uint64_t seed = 1; seed <= 8; ++seed) {
                SimOptions o;
                o.config.mode = mode;
                o.config.teamSize = teamSize;
                o.seed = seed;
                auto r = RunMatch(o);
                ExpectSound(o, r);
            }
        }
    }
}

}  // namespace
}  // namespace Varnel::Games::harness
