#include "platform/backend/AuthLimits.h"

#include <gtest/gtest.h>

namespace platform::backend {
namespace {

TEST(KeyedLimiter, EachKeyHasItsBurstThenItsRate) {
    KeyedLimiter limiter({1.0 / 12, 3});  // one every 12 s
    struct Step {
        const char* key;
        double at;
        bool taken;
    };
    const Step steps[] = {
        {"a", 0, true},    {"a", 0, true},    {"a", 0, true},     {"a", 0, false},  // the burst is spent
        {"b", 0, true},                                                             // another key is not
        {"a", 11, false},  {"a", 12, true},                                         // one back per 12 s
        {"a", 12, false},  {"a", 48, true},   {"a", 48, true},    {"a", 48, true},
        {"a", 48, false},  {"a", 1000, true},  // never past its burst, however long it waited
        {"a", 1000, true}, {"a", 1000, true}, {"a", 1000, false},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " at " + std::to_string(s.at));
        EXPECT_EQ(limiter.Take(s.key, s.at), s.taken);
    }
}

TEST(KeyedLimiter, AChargeGoesBelowEmptyAndAResetFillsAgain) {
    KeyedLimiter limiter({1, 5});
    limiter.Charge("a", 0, 100);  // at most one burst below empty
    EXPECT_DOUBLE_EQ(limiter.Available("a", 0), -5);
    EXPECT_FALSE(limiter.Take("a", 5.5));
    EXPECT_TRUE(limiter.Take("a", 6));
    limiter.Reset("a");
    EXPECT_DOUBLE_EQ(limiter.Available("a", 6), 5);
}

TEST(KeyedLimiter, KeysWhoseBucketsAreFullAgainAreForgotten) {
    KeyedLimiter limiter({0.01, 2});
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(limiter.Take("key" + std::to_string(i), 0));
    EXPECT_TRUE(limiter.Take("late", 50));
    EXPECT_EQ(limiter.trackedKeys(), 1001u);
    limiter.Take("other", 100);  // prunes: the thousand are full again, "late" is not
    EXPECT_EQ(limiter.trackedKeys(), 2u);
    EXPECT_FALSE(limiter.Take("late", 100, 2));  // kept with what it had spent
}

}  // namespace
}  // namespace platform::backend
