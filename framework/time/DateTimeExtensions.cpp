/*
 * Finds the day, week and month boundaries with DateTime arithmetic. Only StartOfDay reads the
 * clock; the others depend on their arguments alone.
 */
#include "framework/time/DateTimeExtensions.h"

#include "framework/hub/IOnlineTime.h"

DateTime DateTimeExtensions::StartOfDay() {
    return IOnlineTime::Now().Date();
}

DateTime DateTimeExtensions::StartOfWeek(DateTime date, int firstWeekday) {
    // Adding 7 keeps the remainder from going negative: Wednesday (3) with a Thursday start (4)
    // gives 6 days back. firstWeekday must be 0 to 6.
    int diff = (date.DayOfWeek() - firstWeekday + 7) % 7;
    return date.AddDays(-diff).Date();
}

DateTime DateTimeExtensions::FirstDayOfMonth(DateTime date) {
    return DateTime(date.Year(), date.Month(), 1);
}

DateTime DateTimeExtensions::FirstDayOfMonth_AddMethod(DateTime date) {
    return date.Date().AddDays(-(date.Day() - 1));
}

DateTime DateTimeExtensions::LastDayOfMonth_AddMethod(DateTime date) {
    // Steps from the first of the month, so AddMonths has no day to clamp.
    return FirstDayOfMonth(date).AddMonths(1).AddDays(-1);
}
