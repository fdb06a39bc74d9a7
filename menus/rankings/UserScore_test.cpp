/*
 * Checks that ranking entries survive the trip to and from their stored form, that periods give
 * the right paths, and that the leaderboard's count is clamped. The reading cases start from one
 * complete record and change a single key, so a failure points to that key.
 */
#include "menus/rankings/UserScore.h"

#include <gtest/gtest.h>

#include <optional>

#include "menus/rankings/LeaderboardController.h"
#include "platform/backend/Snapshot.h"

using platform::backend::Json;
using platform::backend::Snapshot;

namespace {

// AvatarID is a JSON number and Score a text, so the complete case covers both ways a number may
// be stored.
Json Entry() {
    return Json{{"AccountUid", "u1"}, {"FacebookID", ""}, {"AvatarID", 5},  {"Nickname", "Ana"},
                {"NickColorID", 2},   {"Subscriber", 1},  {"Score", "1200"}};
}

TEST(UserScore, ReadsTheSevenKeysAndRefusesARecordMissingAny) {
    struct Case {
        const char* name;
        Json record;
        std::optional<UserScore> expected;
    };
    // Both helpers edit a fresh Entry(), so no case sees another's change.
    auto without = [](const char* key) {
        auto e = Entry();
        e.erase(key);
        return e;
    };
    auto with = [](const char* key, Json value) {
        auto e = Entry();
        e[key] = std::move(value);
        return e;
    };
    const UserScore full{"u1", "", 5, "Ana", 2, 1, 1200};
    auto scored = [&](std::int64_t score) {
        auto s = full;
        s.Score = score;
        return s;
    };
    // A missing key gives no entry at all, while an unreadable Score still gives one, holding
    // kUnparsable. 9223372036854775807 is the largest value that fits.
    const Case cases[] = {
        {"complete, numbers from their text", Entry(), full},
        {"absent record", nullptr, std::nullopt},
        {"no Subscriber", without("Subscriber"), std::nullopt},
        {"no Score", without("Score"), std::nullopt},
        {"no AccountUid", without("AccountUid"), std::nullopt},
        {"no FacebookID", without("FacebookID"), std::nullopt},
        {"score not a number", with("Score", "abc"), scored(UserScore::kUnparsable)},
        {"score with trailing text", with("Score", "12x"), scored(UserScore::kUnparsable)},
        {"score past 64 bits", with("Score", "99999999999999999999"), scored(UserScore::kUnparsable)},
        {"score a fraction", with("Score", 1.5), scored(UserScore::kUnparsable)},
        {"score an object", with("Score", Json{{"a", 1}}), scored(UserScore::kUnparsable)},
        {"negative score", with("Score", -7), scored(-7)},
        {"largest score", with("Score", "9223372036854775807"), scored(INT64_MAX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserScore::CreateScoreFromRecord(Snapshot("u1", c.record)), c.expected);
    }
}

TEST(UserScore, WritesTheKeysItReads) {
    const UserScore score{"u9", "fb", 3, "Bia", 4, 0, 77};
    EXPECT_EQ(UserScore::CreateScoreFromRecord(Snapshot("u9", score.ToDictionary())), score);
    // The round trip alone would not notice an extra key that is written but never read; the count
    // does.
    EXPECT_EQ(score.ToDictionary().size(), 7u);
}

TEST(UserScore, PeriodPathsAndCountClamp) {
    EXPECT_EQ(RankingPath(RankingSelected::Monthly), "Ranking/Monthly");
    EXPECT_EQ(RankingPath(RankingSelected::ClubMonthly), "Ranking/ClubMonthly");
    EXPECT_EQ(RankingPath(RankingSelected::None), "");
    // Given 150 the clamp uses 100, and given -5 it uses 0; both ends stay as they are.
    const std::pair<int, int> counts[] = {{150, 100}, {-5, 0}, {20, 20}, {100, 100}, {0, 0}};
    for (auto [given, used] : counts) EXPECT_EQ(LeaderboardController::ClampCount(given), used) << given;
}

}  // namespace
