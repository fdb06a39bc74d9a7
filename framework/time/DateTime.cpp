/*
 * Converts between a tick count and calendar fields. The count is the only state: each getter
 * splits it into a day number and a time of day, and the calendar work is done by std::chrono
 * after shifting the day number by kEpochDay, since chrono counts from 1970. Times are treated as
 * local, with no time zone applied.
 */
#include "framework/time/DateTime.h"

#include <cmath>

using namespace std::chrono;

namespace {
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kEpochDay = 719'162;

// Rounds down where plain division rounds toward zero. For -1 and 86400 the quotient is 0 with a
// remainder, so the result is -1: a moment before year 1 belongs to the previous day and its time
// of day stays positive.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

// Hours, minutes and seconds are added as durations, so hour 24 gives midnight of the next day.
// The month must be 1 to 12.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
    local_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                    std::chrono::day{static_cast<unsigned>(day)}};
    *this = FromLocal(date + hours{hour} + minutes{minute} + seconds{second});
}

DateTime DateTime::FromLocal(local_seconds local) {
    return DateTime((local.time_since_epoch().count() + kEpochDay * 86'400) * kTicksPerSecond);
}

// Drops any fraction of a second, rounding down, so only whole-second values survive a round trip
// through FromLocal.
local_seconds DateTime::ToLocal() const {
    return local_seconds{seconds{FloorDiv(ticks_, kTicksPerSecond) - kEpochDay * 86'400}};
}

std::int64_t DateTime::DayNumber() const {
    return FloorDiv(ticks_, kTicksPerDay);
}

year_month_day DateTime::Ymd() const {
    return year_month_day{local_days{days{DayNumber() - kEpochDay}}};
}

int DateTime::Year() const {
    return static_cast<int>(Ymd().year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Ymd().month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Ymd().day()));
}

int DateTime::DayOfYear() const {
    auto first = local_days{Ymd().year() / January / 1};
    // Days since January 1, plus one: February 29 is 59 days in, so it gives 60.
    return static_cast<int>(DayNumber() - kEpochDay - first.time_since_epoch().count()) + 1;
}

int DateTime::DayOfWeek() const {
    return static_cast<int>(weekday{local_days{days{DayNumber() - kEpochDay}}}.c_encoding());
}

int DateTime::Hour() const {
    return static_cast<int>((ticks_ - DayNumber() * kTicksPerDay) / kTicksPerSecond / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>((ticks_ - DayNumber() * kTicksPerDay) / kTicksPerSecond / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>((ticks_ - DayNumber() * kTicksPerDay) / kTicksPerSecond % 60);
}

DateTime DateTime::Date() const {
    return DateTime(DayNumber() * kTicksPerDay);
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest tick, so 0.25 s adds 2,500,000.
    return DateTime(ticks_ + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond)));
}

DateTime DateTime::AddDays(int days) const {
    return DateTime(ticks_ + days * kTicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
    auto ymd = Ymd();
    // Year-and-month arithmetic carries across years and accepts negative counts; the day is left
    // out until it can be clamped.
    auto moved = year_month{ymd.year(), ymd.month()} + std::chrono::months{months};
    auto last = year_month_day_last{moved.year(), month_day_last{moved.month()}}.day();
    auto day = ymd.day() > last ? last : ymd.day();
    auto date = local_days{moved.year() / moved.month() / day};
    return DateTime((date.time_since_epoch().count() + kEpochDay) * kTicksPerDay +
                    (ticks_ - DayNumber() * kTicksPerDay));
}
