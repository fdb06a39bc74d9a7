#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "platform/engine/Prefs.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/User.h"
#include "playerdata/records/testing/KilledChild.h"
#include "progression/achievements/AchievementRules.h"
#include "progression/castle/CastleEvent.h"
#include "progression/castle/CastleRules.h"
#include "progression/rewards/testing/RewardTesting.h"
#include "progression/season/SeasonActions.h"
#include "progression/wins/WinsRules.h"
#include "progression/worldmap/WorldMapProgress.h"

// Every screen that spends or pays does it through one collect. A child process sets a purchase up
// in memory, makes it and runs a few frames, telling the parent at each point and waiting for it;
// the parent kills it at a seeded point. The store must then hold the leaves the purchase changes
// all as before or all as after (as a run to the end leaves them): never the price without the
// goods, nor the goods without the price.
namespace {
using platform::backend::Json;
using records_testing::Leaves;
using rewards_testing::RewardsFixture;
using Leaf = std::map<std::string, Json>;
using L = LevelSelected;

struct Purchase {
    const char* name;
    // Sets the records (in memory, as the screens find them) and the device's preferences.
    std::function<void(RewardsFixture&)> setUp;
    // Makes the purchase; true when it was accepted.
    std::function<bool(RewardsFixture&)> buy;
};

Season& CurrentSeason(RewardsFixture& f) {
    return *SeasonActions::Current(*f.profile);
}

void SetSeason(RewardsFixture& f, int beans, int tier, int tokens) {
    f.profile->Currencies()->Beans = beans;
    CurrentSeason(f).Tier = tier;
    CurrentSeason(f).Tokens = tokens;
}

void SetLevel(RewardsFixture& f, L level, LevelStatus status, int points, std::int64_t last) {
    auto& r = f.profile->GetWorldLevel(level);
    r.LevelStatusEnum = status;
    r.Points = points;
    r.LastPlayedTime = last;
}

const Purchase kPurchases[] = {
    {"a season level", [](RewardsFixture& f) { SetSeason(f, 30, 0, 60); },
     [](RewardsFixture& f) { return SeasonActions::BuyLevel(*f.service) == SeasonActions::Outcome::Done; }},
    {"the season pass", [](RewardsFixture& f) { SetSeason(f, 600, 3, 0); },
     [](RewardsFixture& f) { return SeasonActions::BuyCombo(*f.service) == SeasonActions::Outcome::Done; }},
    {"the last season level", [](RewardsFixture& f) { SetSeason(f, 0, 70, 600); },
     [](RewardsFixture& f) {
         return SeasonActions::GrabLastLevel(*f.service) == SeasonActions::Outcome::Done;
     }},
    {"a season slot", [](RewardsFixture& f) { SetSeason(f, 0, 3, 0); },
     [](RewardsFixture& f) {
         return SeasonActions::CollectSlot(*f.service, 3, SeasonSlot::Free, 0, CollectHandler::COLLECT);
     }},
    {"an achievement tier",
     [](RewardsFixture& f) {
         auto& e = f.profile->User()->GetAchievement(AchievementsEnum::SendLike);
         e.CurrentlyTier = 2;
         e.CollectedTier = 0;
     },
     [](RewardsFixture& f) {
         return AchievementRules::Claim(*f.service, AchievementsEnum::SendLike) ==
                AchievementRules::ClaimResult::claimed;
     }},
    {"the wins reward with its video",
     [](RewardsFixture& f) {
         auto& r = *f.profile->WonsGameRewards();
         r.WonRewardIndex = 1;  // a box, and 50 coins for the video
         r.TotalCollected = 12;
         r.TimeLeft = f.profile->writer().NowTicks() + 3600LL * 10'000'000LL;
         r.Collected = false;
     },
     [](RewardsFixture& f) {
         auto window = WinsRules::Window::Capture(*f.profile->WonsGameRewards());
         return WinsRules::Collect(*f.service, window, true, std::make_shared<bool>(false)) ==
                WinsRules::CollectResult::collected;
     }},
    {"the castle's box",
     [](RewardsFixture& f) {
         f.world().prefs().SetInt(CastleRules::kWinsKey, 3);
         f.world().prefs().SetInt(CastleRules::kCollectedKey, 0);
     },
     [](RewardsFixture& f) { return CastleEvent::Collect(*f.service, f.world().prefs()); }},
    {"a map level for coins",
     [](RewardsFixture& f) {
         SetLevel(f, L::level5, LevelStatus::canUnlock, 0, 0);
         f.profile->Currencies()->Coins = 5000;
     },
     [](RewardsFixture& f) {
         worldmap::WorldMapProgress map(*f.service);
         return map.BuyWithCoins(L::level5) == worldmap::BuyResult::ok;
     }},
    {"a map cooldown for beans",
     [](RewardsFixture& f) {
         SetLevel(f, L::level5, LevelStatus::gamePuzzleCompleted, 3, f.profile->writer().NowTicks());
         f.profile->Currencies()->Beans = 7;
     },
     [](RewardsFixture& f) {
         worldmap::WorldMapProgress map(*f.service);
         return map.SkipCooldown(L::level5) == worldmap::BuyResult::ok;
     }},
    {"a map objective's pieces",
     [](RewardsFixture& f) {
         SetLevel(f, L::level3, LevelStatus::completed, 1, 0);
         f.draws->next = {0.7};
     },
     [](RewardsFixture& f) {
         worldmap::WorldMapProgress map(*f.service);
         const auto check = worldmap::GetWorldMapProgress(
             L::level3, LevelStatus::completed, 1, worldmap::MapEntry(L::level3), false, false,
             map.TableComplete(L::level3), map.CharacterKnown(L::level3));
         auto offer = worldmap::ObjectiveOffer::Make(map, L::level3, check);
         return !offer.empty() && offer.Collect(map, true);
     }},
};

constexpr int kFramesAfter = 3;
// Points: 1 set up, 2 bought (the update issued), then one per frame.
constexpr int kPoints = 2 + kFramesAfter;

// The run to the end, in this process: the stored leaves before the purchase and after it.
std::pair<Leaf, Leaf> BeforeAndAfter(const Purchase& p) {
    RewardsFixture f;
    f.Start();
    p.setUp(f);
    Leaf before = Leaves(f.Stored());
    records_testing::NodeReports reports(f);
    EXPECT_TRUE(p.buy(f)) << "the purchase was refused";
    f.Drain();
    // One update: a price and goods sent apart could be parted by a kill between them.
    EXPECT_EQ(reports.count(), 1) << p.name;
    return {std::move(before), Leaves(f.Stored())};
}

std::string Show(const Json* v) {
    return v ? v->dump() : "(none)";
}

TEST(PurchaseKillTest, AKilledAppKeepsEachPurchaseWholeOrNotAtAll) {
    std::mt19937 random(20261227);
    for (const auto& p : kPurchases) {
        const auto [before, after] = BeforeAndAfter(p);
        // The leaves the purchase changes (a removed leaf reads as absent).
        std::map<std::string, std::pair<const Json*, const Json*>> changed;
        for (auto& [key, value] : after) {
            auto it = before.find(key);
            if (it == before.end() || it->second != value)
                changed[key] = {it == before.end() ? nullptr : &it->second, &value};
        }
        for (auto& [key, value] : before)
            if (!after.count(key)) changed[key] = {&value, nullptr};
        ASSERT_GE(changed.size(), 2u) << p.name << ": the price and the goods";

        const int stopAt = std::uniform_int_distribution<int>(1, kPoints)(random);
        SCOPED_TRACE(std::string(p.name) + ", killed at point " + std::to_string(stopAt));
        auto dir = platform::engine::testing::TestWorld::MakeTempDir();
        const auto uidFile = dir / "uid.txt";
        records_testing::RunAndKill(
            [&](const records_testing::Tell& tell) {
                RewardsFixture f(dir);
                f.Start();
                std::ofstream(uidFile) << f.uid;
                p.setUp(f);
                tell(1);
                if (!p.buy(f)) _exit(4);
                tell(2);
                for (int frame = 0; frame < kFramesAfter; ++frame) {
                    f.backend.world.RunFrames(1);
                    tell(3 + frame);
                }
                for (;;) f.backend.world.RunFrames(1);
            },
            stopAt);
        std::string uid;
        std::ifstream(uidFile) >> uid;
        ASSERT_FALSE(uid.empty());
        {
            RewardsFixture again(dir);
            again.uid = uid;
            const Leaf stored = Leaves(again.Stored());
            int asBefore = 0, asAfter = 0;
            std::string seen;
            for (auto& [key, values] : changed) {
                auto it = stored.find(key);
                const Json* now = it == stored.end() ? nullptr : &it->second;
                const auto same = [&](const Json* v) { return (!v && !now) || (v && now && *v == *now); };
                if (same(values.first))
                    ++asBefore;
                else if (same(values.second))
                    ++asAfter;
                seen += "\n  " + key + ": before " + Show(values.first) + ", after " + Show(values.second) +
                        ", stored " + Show(now);
            }
            const int all = static_cast<int>(changed.size());
            EXPECT_TRUE(asBefore == all || asAfter == all) << seen;
        }
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
