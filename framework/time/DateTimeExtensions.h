#pragma once
#include "framework/time/DateTime.h"

// Date helpers of the day, week and month timers.
class DateTimeExtensions {
  public:
    // Midnight of the server's current date.
    static DateTime StartOfDay();
    // The latest day on or before `date` that falls on `firstWeekday` (0 Sunday), at midnight.
    static DateTime StartOfWeek(DateTime date, int firstWeekday);
    static DateTime FirstDayOfMonth(DateTime date);
    static DateTime FirstDayOfMonth_AddMethod(DateTime date);
    static DateTime LastDayOfMonth_AddMethod(DateTime date);
};
