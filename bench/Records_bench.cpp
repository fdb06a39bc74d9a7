// The player records on the on-device store: saving one won match's results (the setter calls the
// results screen makes, each one multi-path update, with their completions run by a frame), the
// same settlement as one batch, and a single-leaf setter with its completion.
#include <benchmark/benchmark.h>

#include "platform/backend/Backend.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/records/testing/MatchSettlement.h"

namespace {
using namespace platform;
using namespace platform::backend;

// Times writes to the player's records through VNProfileController, with the services around it
// replaced by stubs that return fixed values or do nothing. Setup signs in, fills a profile by
// hand and runs a frame; each benchmark then calls setters and runs one frame so that their
// completions are delivered inside the measurement. The profile is kept for the whole loop, so
// every iteration writes on top of the one before.
struct Clock : IRecordClock {
    std::int64_t GetTime() const override { return 1'800'000'000; }
};
// Answers by plain arithmetic, the same for every id. The divisions drop the remainder: 800 points
// are tier 8 in badge group 0, and 1,000 points are tier 10 in group 1.
struct Catalogue : IRecordCatalogue {
    AchievementDefinition GetAchievement(int) const override {
        return {"Conquista", {10, 50, 100, 500, 1000, 5000}, {"a0", "a1", "a2", "a3", "a4", "a5"}};
    }
    int FrontDeckToUnlock(int) const override { return 10; }
    int BackDeckToUnlock(int) const override { return 10; }
    int GameLevelPuzzleToUnlock(int) const override { return 10; }
    int GetCurrentTier(int points) const override { return points / 100; }
    int BadgeGroupOfTier(int tier) const override { return tier / 10; }
};
struct Popups : IPopupQueue {
    void SendPopup(const PopupData&) override {}
};
struct Events : IActionEvents {
    void UpdateCurrencies() override {}
};
struct Analytics : IRecordAnalytics {
    void SetAnalyticsLevelUp() override {}
    void LogTrophyRoadBadge(int) override {}
    void LogTrophyRoadTier(int) override {}
    void LogTruqueiroUnlocked(int) override {}
    void LogTruqueiroLevel(int, int) override {}
    void SeasonPassTier(int) override {}
};
struct Season_ : ISeasonHolder {
    void SetSeasonID(int) override {}
};

// The profile is built on the world, so it is declared after it and destroyed first. backend is a
// plain pointer to the service the world was given; it must not be used once the world is gone.
struct Setup {
    engine::testing::TestWorld world;
    Backend* backend;
    std::unique_ptr<VNProfileController> profile;

    Setup() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
        BackendOptions options;
        options.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
        // The result is read further down for the uid, so frames are run until the sign-in is
        // done.
        auto signIn = backend->auth().SignInAnonymously();
        while (!signIn.IsDone()) world.RunFrames(1);
        world.prefs().SetInt("CanSaveData", 1);
        RecordServices services{std::make_shared<Clock>(),   std::make_shared<Popups>(),
                                std::make_shared<Events>(),  std::make_shared<Analytics>(),
                                std::make_shared<Season_>(), std::make_shared<Catalogue>()};
        profile = std::make_unique<VNProfileController>(world, services);
        const std::string uid = signIn.Result()->Uid();
        profile->SetUser(User(uid, "12345678", "Ana", 0, 0, 0, 5, 100, AvatarImages::none,
                              TrophyRoadData(0, 800, 0, 800), {}, PreferencesData(), OnlineStats(),
                              MainConfig()));
        profile->SetCurrencies(Currencies(100, 1000, 5));
        profile->SetWonsGameRewards(WonsGameRewards());
        profile->SetRadivuriri({});
        profile->SetSeason({});
        profile->GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
        // Lets work left by the set-up run here, not in the first measured iteration.
        world.RunFrames(1);
    }
};

// Each setter sends its own update here, so the gap to BM_SettlementAsOneBatch is what batching
// saves on the same calls.
void BM_SavingAfterAMatch(benchmark::State& state) {
    Setup s;
    int calls = 0;
    for (auto _ : state) {
        calls = records_testing::SaveWonMatch(*s.profile);
        s.world.RunFrames(1);  // the completions
    }
    // The count from the last match saved, not a sum over the iterations.
    state.counters["setters"] = calls;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SavingAfterAMatch)->Unit(benchmark::kMillisecond);

// The same settlement inside one batch: one update, whose completions run in the frame after.
void BM_SettlementAsOneBatch(benchmark::State& state) {
    Setup s;
    int calls = 0;
    for (auto _ : state) {
        {
            // The inner block closes the batch before the frame runs. Were the batch still open
            // then, its update would not have been sent and the frame would have no completions of
            // it to run.
            RecordBatch batch(s.profile->writer());
            calls = records_testing::SaveWonMatch(*s.profile);
        }
        s.world.RunFrames(1);
    }
    state.counters["setters"] = calls;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettlementAsOneBatch)->Unit(benchmark::kMillisecond);

void BM_SingleLeafSetter(benchmark::State& state) {
    Setup s;
    auto& charge = *s.profile->User();
    int i = 0;
    for (auto _ : state) {
        // Goes 1, 2 up to 7, then 0 and round again, so the value always differs from the one just
        // written and no call sets what is already there.
        charge.SetNickNameColor(++i & 7);
        s.world.RunFrames(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SingleLeafSetter)->Unit(benchmark::kMicrosecond);

// A frame with nothing to deliver, to subtract from the single-leaf figure.
void BM_EmptyFrame(benchmark::State& state) {
    // Uses the same Setup as the setter benchmark, so the two frames differ only by the write and
    // its completion.
    Setup s;
    for (auto _ : state) s.world.RunFrames(1);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
