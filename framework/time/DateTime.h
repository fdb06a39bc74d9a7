#pragma once
#include <chrono>
#include <cstdint>

// A wall-clock date and time as the records store it: 100-ns ticks since 0001-01-01 00:00:00.
class DateTime {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    DateTime() = default;
    explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime FromLocal(std::chrono::local_seconds local);

    std::int64_t Ticks() const { return ticks_; }
    std::chrono::local_seconds ToLocal() const;

    int Year() const;
    int Month() const;
    int Day() const;
    // 1 to 366.
    int DayOfYear() const;
    // 0 Sunday to 6 Saturday.
    int DayOfWeek() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // Midnight of the same day.
    DateTime Date() const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int days) const;
    // Same day of a month `months` later, clamped to that month's last day.
    DateTime AddMonths(int months) const;

    auto operator<=>(const DateTime&) const = default;

  private:
    std::chrono::year_month_day Ymd() const;
    std::int64_t DayNumber() const;
    std::int64_t ticks_ = 0;
};
