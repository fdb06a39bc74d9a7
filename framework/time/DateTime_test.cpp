/*
 * Checks DateTime and its extensions against known dates, with fixed inputs throughout so that
 * nothing depends on the clock. Leap years and month ends get most of the attention, since that is
 * where day counts and clamping can go wrong.
 */
#include "framework/time/DateTime.h"

#include <gtest/gtest.h>

#include "framework/time/DateTimeExtensions.h"

namespace {

TEST(DateTime, TicksCountFromYearOne) {
    EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
    // 1970-01-01 is 719162 days after year 1's first day.
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 719162LL * DateTime::kTicksPerDay);
    auto t = DateTime(2024, 2, 29, 13, 45, 7);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 7);
    // 31 days of January plus 29.
    EXPECT_EQ(t.DayOfYear(), 60);
    EXPECT_EQ(t.DayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(DateTime(2023, 12, 31).DayOfYear(), 365);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    // Equal to the tick because t holds whole seconds; ToLocal would drop a fraction.
    EXPECT_EQ(DateTime::FromLocal(t.ToLocal()), t);
}

TEST(DateTime, StartOfWeekLandsOnItsWeekday) {
    // The 10:30 also shows that the result is cut to midnight. Wednesday is 3, so the three starts
    // below go back 2, 0 and 6 days.
    auto wednesday = DateTime(2026, 12, 23, 10, 30);
    EXPECT_EQ(DateTimeExtensions::StartOfWeek(wednesday, 1), DateTime(2026, 12, 21)) << "back to Monday";
    EXPECT_EQ(DateTimeExtensions::StartOfWeek(wednesday, 3), DateTime(2026, 12, 23)) << "already Wednesday";
    EXPECT_EQ(DateTimeExtensions::StartOfWeek(wednesday, 4), DateTime(2026, 12, 17)) << "the Thursday before";
}

TEST(DateTime, MonthHelpersInALeapFebruary) {
    auto date = DateTime(2024, 2, 17, 8, 0, 0);
    EXPECT_EQ(DateTimeExtensions::FirstDayOfMonth(date), DateTime(2024, 2, 1));
    // Both ways of finding the first day must agree and drop the 08:00.
    EXPECT_EQ(DateTimeExtensions::FirstDayOfMonth_AddMethod(date), DateTime(2024, 2, 1));
    EXPECT_EQ(DateTimeExtensions::LastDayOfMonth_AddMethod(date), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTimeExtensions::LastDayOfMonth_AddMethod(DateTime(2023, 2, 3)), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29)) << "clamped to the month's end";
}

}  // namespace
