/*
 * Turns HTTP date text into UTC seconds and back, and shifts UTC to the device's local time.
 * Parsing trims the text and tries three strict grammars in turn, each with a fresh Reader; one
 * that matches to the last character hands its numbers to Make, which checks ranges and the
 * calendar. Formatting shares the name tables, so a date it writes for the years 1900 to 9999
 * parses back to the same second.
 */
#include "platform/http/HttpDate.h"

#include <array>
#include <ctime>

#include <fmt/format.h>

namespace platform::http {

namespace {

using namespace std::chrono;

// Sunday comes first because FormatHttpDate indexes this table with weekday::c_encoding(), where
// Sunday is 0.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A cursor over the text; every reader either consumes exactly what it expects or fails.
struct Reader {
    std::string_view s;
    size_t at = 0;

    // Moves the cursor only on a match, so a caller can try another literal at the same place.
    // Near the end substr yields a shorter piece, which compares unequal.
    bool Literal(std::string_view lit) {
        if (s.substr(at, lit.size()) != lit) return false;
        at += lit.size();
        return true;
    }
    bool Digits(size_t count, int& out) {
        if (at + count > s.size()) return false;
        int v = 0;
        for (size_t i = 0; i < count; ++i) {
            char c = s[at + i];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        at += count;
        out = v;
        return true;
    }
    template <size_t N>
    bool Name(const std::array<std::string_view, N>& names, int& index) {
        for (size_t i = 0; i < N; ++i)
            if (Literal(names[i])) {
                index = static_cast<int>(i);
                return true;
            }
        return false;
    }
    bool Time(int& h, int& m, int& sec) {
        return Digits(2, h) && Literal(":") && Digits(2, m) && Literal(":") && Digits(2, sec);
    }
    bool End() const { return at == s.size(); }
};

std::optional<sys_seconds> Make(int year, int month, int day, int h, int m, int sec) {
    // A second of 60 is let through for leap seconds, and the sum below carries it: 23:59:60
    // becomes 00:00:00 of the next day. Month and day are left to ok().
    if (year < 1900 || year > 9999 || h > 23 || m > 59 || sec > 60) return std::nullopt;
    year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                       std::chrono::day(static_cast<unsigned>(day))};
    if (!ymd.ok()) return std::nullopt;
    return sys_days(ymd) + hours(h) + minutes(m) + seconds(sec);
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<sys_seconds> ImfFixdate(std::string_view text) {
    Reader r{text};
    int wd, day, mon, year, h, m, s;
    // The && chain stops at the first mismatch, so its order is the grammar itself. The weekday
    // must be a known name but takes no part in the result.
    if (!(r.Name(kDays, wd) && r.Literal(", ") && r.Digits(2, day) && r.Literal(" ") &&
          r.Name(kMonths, mon) && r.Literal(" ") && r.Digits(4, year) && r.Literal(" ") && r.Time(h, m, s) &&
          r.Literal(" GMT") && r.End()))
        return std::nullopt;
    return Make(year, mon + 1, day, h, m, s);
}

// "Sunday, 06-Nov-94 08:49:37 GMT"; a two-digit year more than 50 years ahead is the last century's.
std::optional<sys_seconds> Rfc850(std::string_view text) {
    Reader r{text};
    int wd, day, mon, yy, h, m, s;
    if (!(r.Name(kLongDays, wd) && r.Literal(", ") && r.Digits(2, day) && r.Literal("-") &&
          r.Name(kMonths, mon) && r.Literal("-") && r.Digits(2, yy) && r.Literal(" ") && r.Time(h, m, s) &&
          r.Literal(" GMT") && r.End()))
        return std::nullopt;
    int thisYear = static_cast<int>(year_month_day(floor<days>(system_clock::now())).year());
    // With 2024 as the current year the limit is 2074: 94 starts as 2094 and drops to 1994, while
    // 30 stays 2030.
    int year = 2000 + yy;
    while (year > thisYear + 50) year -= 100;
    return Make(year, mon + 1, day, h, m, s);
}

// "Sun Nov  6 08:49:37 1994" (a one-digit day is padded with a blank)
std::optional<sys_seconds> Asctime(std::string_view text) {
    Reader r{text};
    int wd, day, mon, year, h, m, s;
    if (!(r.Name(kDays, wd) && r.Literal(" ") && r.Name(kMonths, mon) && r.Literal(" "))) return std::nullopt;
    // A second blank means a one-digit day. Without it the cursor has not moved, so two digits are
    // read from the same place, and "Nov 6" fails there.
    if (r.Literal(" ")) {
        if (!r.Digits(1, day)) return std::nullopt;
    } else if (!r.Digits(2, day)) {
        return std::nullopt;
    }
    if (!(r.Literal(" ") && r.Time(h, m, s) && r.Literal(" ") && r.Digits(4, year) && r.End()))
        return std::nullopt;
    return Make(year, mon + 1, day, h, m, s);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::chrono::sys_seconds> ParseHttpDate(std::string_view text) {
    text = Trim(text);
    if (auto t = ImfFixdate(text)) return t;
    if (auto t = Rfc850(text)) return t;
    return Asctime(text);
}

std::string FormatHttpDate(std::chrono::sys_seconds utc) {
    // floor rounds down before 1970 too, which keeps the time of day between 0 and 86399 seconds.
    auto dp = floor<days>(utc);
    year_month_day ymd(dp);
    hh_mm_ss hms(utc - dp);
    weekday wd(dp);
    return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kDays[wd.c_encoding()],
                       static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1],
                       static_cast<int>(ymd.year()), hms.hours().count(), hms.minutes().count(),
                       hms.seconds().count());
}

std::chrono::local_seconds ToLocalTime(std::chrono::sys_seconds utc) {
    std::time_t t = static_cast<std::time_t>(utc.time_since_epoch().count());
    std::tm tm{};
    // If the C library can't convert the time, UTC is returned unshifted. tm_gmtoff counts seconds
    // east of UTC, summer time included: -10800 turns 02:30 into 23:30 of the day before.
    if (!localtime_r(&t, &tm)) return local_seconds(utc.time_since_epoch());
    return local_seconds(utc.time_since_epoch() + seconds(tm.tm_gmtoff));
}

}  // namespace platform::http
