/*
 * Checks the castle's rules as plain functions on fixed dates, with no world, view or running
 * clock. The time tests go from the raw span to a weekday, through the event's state over a whole
 * week, to a schedule with an earlier end. The rest cover the button choice and the stored
 * counters, the latter through a real prefs file in the test's temporary folder.
 */
#include "progression/castle/CastleRules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Prefs.h"

namespace {
using CastleRules::kDay;

// 2026-12-23 is a Wednesday.
DateTime At(int day, int hour, int minute, int second = 0) {
    return DateTime(2026, 12, day, hour, minute, second);
}

// These are raw spans: an hour that passed today stays negative here, and moving on to next week
// is left to CheckEventTimer.
TEST(CastleRulesTest, TheSpanToAWeekdayAndHour) {
    struct Case {
        DateTime now;
        int day, hour;
        std::int64_t seconds;
    } cases[] = {
        {At(23, 12, 0), 5, 12, 2 * kDay},             // Wednesday to Friday noon
        {At(25, 11, 0), 5, 12, 3600},                 // the same day, before the hour
        {At(25, 13, 0), 5, 12, -3600},                // the same day, the hour passed
        {At(26, 0, 0), 5, 12, 6 * kDay + 12 * 3600},  // Saturday: next week's Friday
        {At(27, 23, 30), 1, 23, 23 * 3600 + 1800},    // Sunday night to Monday 23:00
        {At(23, 12, 0, 30), 5, 12, 2 * kDay - 30},    // seconds count
    };
    for (const auto& c : cases)
        EXPECT_EQ(CastleRules::CalculateTimeEvent(c.now, c.day, c.hour), c.seconds) << c.now.Ticks();
}

// The week around one event, Friday 12:00 to Monday 12:00, with its buttons from Wednesday noon.
TEST(CastleRulesTest, TheWeekOfTheEvent) {
    // The rows sit on both sides of each change. On Monday at 12:01 the end day is still 10h 59m
    // away, so the three-day limit is what closes the event. By Tuesday the end has jumped to next
    // Monday, and the start, 3d 12h away, keeps it shut because running needs more than four days.
    struct Case {
        const char* when;
        DateTime now;
        bool running, buttons;
        const char* text;  // the countdown, where one runs
    } cases[] = {
        {"Wed 11:59", At(23, 11, 59), false, false, nullptr},
        {"Wed 12:01", At(23, 12, 1), false, true, "Começa em: 01d 23h 59m"},
        {"Fri 11:59", At(25, 11, 59), false, true, "Começa em: 00d 00h 01m"},
        {"Fri 12:00", At(25, 12, 0), true, true, "Acaba em: 03d 00h 00m"},
        {"Sun 23:30", At(27, 23, 30), true, true, "Acaba em: 00d 12h 30m"},
        {"Mon 11:59", At(28, 11, 59), true, true, "Acaba em: 00d 00h 01m"},
        {"Mon 12:01", At(28, 12, 1), false, false, nullptr},
        {"Mon 23:30", At(28, 23, 30), false, false, nullptr},
        {"Tue 00:00", At(29, 0, 0), false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const auto state = CastleRules::CheckEventTimer(c.now);
        EXPECT_EQ(state.running, c.running);
        EXPECT_EQ(state.buttons, c.buttons);
        // A row with a null text expects no countdown at all, not an empty one.
        EXPECT_EQ(state.counting, c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(CastleRules::CountdownText(state.running, state.timeEvent), c.text);
        }
    }
}

// An end day that falls inside the three days closes the event there: with Sunday, from 23:00 to
// midnight, and open again on Monday morning.
TEST(CastleRulesTest, AnEarlierEndDayClosesTheEventFirst) {
    const CastleRules::Schedule sunday{5, 12, 0, 23};
    // The end is an hour away while the three days would last 14 more hours, so the nearer end
    // gives the 3600.
    EXPECT_EQ(CastleRules::CheckEventTimer(At(27, 22, 0), sunday).timeEvent, 3600);
    EXPECT_FALSE(CastleRules::CheckEventTimer(At(27, 23, 30), sunday).running);
    // The next Sunday end is now 6d 22h 30m ahead, and the last start only 2d 12h 30m ago, so both
    // conditions hold again.
    EXPECT_TRUE(CastleRules::CheckEventTimer(At(28, 0, 30), sunday).running);
}

TEST(CastleRulesTest, TheButtonsOverWinsCollectedAndTheEvent) {
    // Besides the plain steps, the rows cover wins above the goal, a collected mark with too few
    // wins, which still offers play, and a mark of 2, which does not count as collected. Outside
    // the event no button shows, whatever the counters.
    struct Case {
        int wins, collected;
        bool running;
        CastleRules::Buttons buttons;  // play, collect, replay
    } cases[] = {
        {0, 0, true, {true, false, false}},   {2, 0, true, {true, false, false}},
        {3, 0, true, {false, true, false}},   {4, 0, true, {false, true, false}},
        {3, 1, true, {false, false, true}},   {2, 1, true, {true, false, false}},
        {3, 2, true, {false, true, false}},   {0, 0, false, {false, false, false}},
        {3, 0, false, {false, false, false}}, {3, 1, false, {false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CastleRules::ButtonsFor(c.wins, c.collected, c.running), c.buttons)
            << c.wins << " " << c.collected << " " << c.running;
    EXPECT_EQ(CastleRules::WinsText(2), "2/3 PARTIDAS GANHAS");
}

TEST(CastleRulesTest, MissingOrNegativeCountersReadZero) {
    const auto file = std::filesystem::path(testing::TempDir()) / "castle_prefs.json";
    // A file left by an earlier run would spoil the first check, which needs the counters to be
    // missing.
    std::filesystem::remove(file);
    platform::engine::Prefs prefs(file);
    EXPECT_EQ(CastleRules::Wins(prefs), 0);
    prefs.SetInt(CastleRules::kWinsKey, -4);
    prefs.SetInt(CastleRules::kCollectedKey, -1);
    EXPECT_EQ(CastleRules::Wins(prefs), 0);
    EXPECT_EQ(CastleRules::Collected(prefs), 0);
    // Only the lower side is clamped: 5 stays 5 although the goal is 3.
    prefs.SetInt(CastleRules::kWinsKey, 5);
    EXPECT_EQ(CastleRules::Wins(prefs), 5);
    std::filesystem::remove(file);
}

}  // namespace
