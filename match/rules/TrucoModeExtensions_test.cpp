/*
 * Pins the hand values and match point scores of the modes, then the behaviour for a mode or stake
 * without a value. The last test has two forms, because a debug build aborts where a release build
 * returns 0.
 */
#include "match/rules/TrucoModeExtensions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Varnel::Games;

TEST(TrucoModeExtensions, PointTable) {
    struct Row {
        TrucoMode mode;
        std::vector<int> values;  // NORMAL, TRUCO, DOUBLE, TRIPLE, MAX
    };
    // Typed out again instead of read from PointValues, so that a changed hand value fails here.
    const std::vector<Row> rows{{TrucoMode::PAULISTA_SUJO, {1, 3, 6, 9, 12}},
                                {TrucoMode::PAULISTA_LIMPO, {1, 3, 6, 9, 12}},
                                {TrucoMode::MINEIRO, {2, 4, 6, 10, 12}}};
    auto stakes = platform::engine::EnumValues<TurnPoints>();
    // An ASSERT, not an EXPECT: the loops below index row.values by stake, and a sixth stake would
    // read past its five entries.
    ASSERT_EQ(stakes.size(), 5u);
    for (auto& row : rows)
        for (std::size_t i = 0; i < stakes.size(); ++i)
            EXPECT_EQ(TrucoModeExtensions::GetValue(row.mode, stakes[i]), row.values[i])
                << platform::engine::EnumName(row.mode) << " at " << platform::engine::EnumName(stakes[i]);
    EXPECT_EQ(TrucoModeExtensions::PointValues().size(), 3u);
    // GetValue recognises a mode without hand values by its missing row, so NONE must not get one.
    EXPECT_EQ(TrucoModeExtensions::PointValues().count(TrucoMode::NONE), 0u);
}

TEST(TrucoModeExtensions, MatchPointValues) {
    EXPECT_EQ(TrucoModeExtensions::GetMatchPointValue(TrucoMode::MINEIRO), 10);
    EXPECT_EQ(TrucoModeExtensions::GetMatchPointValue(TrucoMode::PAULISTA_SUJO), 11);
    EXPECT_EQ(TrucoModeExtensions::GetMatchPointValue(TrucoMode::PAULISTA_LIMPO), 11);
    // NONE is no error here, unlike in GetValue; it falls under the general 11.
    EXPECT_EQ(TrucoModeExtensions::GetMatchPointValue(TrucoMode::NONE), 11);
}

TEST(TrucoModeExtensionsDeathTest, ValueWithoutARowIsAProgrammingError) {
    // This style runs the child by executing the test binary again instead of continuing from a
    // bare fork, which makes it less sensitive to threads in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef NDEBUG
    // NDEBUG removes the assert, so the fallback can be observed. Stakes 5 and -1 lie just outside
    // the range on either side.
    EXPECT_EQ(TrucoModeExtensions::GetValue(TrucoMode::NONE, TurnPoints::NORMAL), 0);
    EXPECT_EQ(TrucoModeExtensions::GetValue(TrucoMode::MINEIRO, static_cast<TurnPoints>(5)), 0);
    EXPECT_EQ(TrucoModeExtensions::GetValue(TrucoMode::MINEIRO, static_cast<TurnPoints>(-1)), 0);
#else
    // The pattern is searched for in the child's error output, where the assert prints its text.
    EXPECT_DEATH(TrucoModeExtensions::GetValue(TrucoMode::NONE, TurnPoints::NORMAL), "no hand value");
    EXPECT_DEATH(TrucoModeExtensions::GetValue(TrucoMode::MINEIRO, static_cast<TurnPoints>(5)),
                 "no hand value");
    EXPECT_DEATH(TrucoModeExtensions::GetValue(TrucoMode::MINEIRO, static_cast<TurnPoints>(-1)),
                 "no hand value");
#endif
}
