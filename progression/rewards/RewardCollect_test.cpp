#include <gtest/gtest.h>

#include <fstream>

#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/testing/KilledChild.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {
using platform::backend::Json;
using rewards_testing::RewardsFixture;

// What a collect leaves in the records, read from memory before its update is sent and from the
// store after a restart: a box opened without its grants, or granted without being removed, reads
// as neither the state before nor the state after.
struct Digest {
    int coins = 0, level = 0, experience = 0, pendingCount = 0, pendingSum = 0;
    bool SameState(const Digest& o) const {
        return coins == o.coins && level == o.level && experience == o.experience &&
               pendingCount == o.pendingCount && pendingSum == o.pendingSum;
    }
};

std::ostream& operator<<(std::ostream& out, const Digest& d) {
    return out << "coins " << d.coins << ", level " << d.level << ", experience " << d.experience << ", "
               << d.pendingCount << " boxes (" << d.pendingSum << ")";
}

Digest FromMemory(VNProfileController& p) {
    Digest d;
    d.coins = p.Currencies()->Coins;
    auto& r = p.GetTruqueiro(RadivuririEnum::player110);
    d.level = r.Level;
    d.experience = r.Experience;
    for (auto& e : p.PendingRewards()->Entries) {
        ++d.pendingCount;
        d.pendingSum += e.Index + 1;
    }
    return d;
}

// A leaf of a stored node; null when any step is missing.
Json At(const Json& node, std::initializer_list<const char*> path) {
    const Json* at = &node;
    for (auto* key : path) {
        if (!at->is_object() || !at->contains(key)) return nullptr;
        at = &(*at)[key];
    }
    return *at;
}

Digest FromStore(const Json& player) {
    Digest d;
    auto number = [](const Json& v) { return v.is_number_integer() ? v.get<int>() : 0; };
    d.coins = number(At(player, {"Currencies", "Coins"}));
    d.level = number(At(player, {"Radivuriri", "player110", "Level"}));
    d.experience = number(At(player, {"Radivuriri", "player110", "Experience"}));
    auto pending = At(player, {"PendingRewards"});
    if (pending.is_object())
        for (auto& [key, entry] : pending.items()) {
            ++d.pendingCount;
            d.pendingSum += std::stoi(key) + 1;
        }
    return d;
}

// The rewards' own draws, telling someone before each number.
struct ReportingDraws : IDrawSource {
    explicit ReportingDraws(std::uint64_t seed, std::function<void()> report)
        : inner(platform::engine::Random(seed)), report(std::move(report)) {}
    double Unit() override {
        report();
        return inner.Unit();
    }
    RandomDrawSource inner;
    std::function<void()> report;
};

// The player's run: a starting balance, then boxes granted (with coins) and opened in turn, one
// collect each. `step(k)` follows collect k; `report` marks the points inside the collects.
void PlayTheRun(RewardsFixture& f, RewardService& service, const std::function<void()>& report,
                const std::function<bool(int k)>& step) {
    service.Collect(RewardSource::Once("Start", nullptr), [&] { service.AddItem(Itens::coins, 0, 1, 0); });
    f.Drain();
    for (int k = 1; step(k - 1); ++k) {
        if (k % 2)
            service.Collect(RewardSource::Once("Round/" + std::to_string(k), nullptr), [&] {
                service.AddItem(Itens::boxNormal, 0, 1, 0);
                report();
                service.AddItem(Itens::coins, 0, 3, 0);
                report();
            });
        else
            service.OpenBox();
        f.backend.world.RunFrames(1);
        service.ClearRewards();
    }
}

constexpr std::uint64_t kSeed = 77;

// A child grants boxes and opens them, one collect each, and stops at every point inside a
// collect (before each draw, between grants) and after each one until the parent lets it go on;
// the parent kills it at a seeded one of those points. The next start finds the records of the
// last collect sent, or of the one being sent, as a run in memory replays them: never a box
// removed without its contents, nor contents granted with the box still pending.
TEST(RewardCollectTest, AKilledAppKeepsACollectWholeOrNotAtAll) {
    std::mt19937 random(20261227);
    for (int round = 0; round < 8; ++round) {
        const int stopAt = std::uniform_int_distribution<int>(1, 120)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed at point " + std::to_string(stopAt));
        auto dir = platform::engine::testing::TestWorld::MakeTempDir();
        const auto uidFile = dir / "uid.txt";
        // Points: 0 inside a collect, k after collect k.
        const auto told = records_testing::RunAndKill(
            [&](const records_testing::Tell& tell) {
                RewardsFixture f(dir);
                f.Start();
                std::ofstream(uidFile) << f.uid;
                auto draws = std::make_unique<ReportingDraws>(kSeed, [&] { tell(0); });
                RewardService service(*f.profile, f.definitions, std::move(draws));
                PlayTheRun(
                    f, service, [&] { tell(0); },
                    [&](int k) {
                        if (k > 0) tell(k);
                        return true;
                    });
            },
            stopAt);
        int sent = 0;
        for (int point : told)
            if (point > 0) sent = point;
        std::string uid;
        std::ifstream(uidFile) >> uid;
        ASSERT_FALSE(uid.empty());

        // The states the run leaves after each collect, replayed in memory.
        std::vector<Digest> states;
        {
            RewardsFixture replay;
            replay.Start();
            RewardService seeded(*replay.profile, replay.definitions,
                                 std::make_unique<RandomDrawSource>(platform::engine::Random(kSeed)));
            PlayTheRun(
                replay, seeded, [] {},
                [&](int k) {
                    states.push_back(FromMemory(*replay.profile));
                    return k <= sent;
                });
        }
        ASSERT_GE(states.size(), static_cast<size_t>(sent + 2));
        {
            RewardsFixture again(dir);
            again.uid = uid;
            auto stored = FromStore(again.Stored());
            EXPECT_TRUE(stored.SameState(states[sent]) || stored.SameState(states[sent + 1]))
                << "stored: " << stored << "\nafter collect " << sent << ": " << states[sent]
                << "\nafter the next: " << states[sent + 1];
        }
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
