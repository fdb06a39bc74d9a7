#pragma once
#include "framework/time/DateTime.h"
#include "platform/engine/Component.h"

// The daily reset: once per server day the daily flags and counters start over.
class VNGameTimers : public platform::engine::Component {
  public:
    void CheckDate();
    void SetTotalDaysOff();

    // Whole calendar days from the saved day to today. With a saved year the saved date is that
    // year's day `daySaved`; an old record without one keeps the day-of-year difference.
    static int DaysOff(DateTime today, int daySaved, int yearSaved);

    void Awake() override;
    void OnDestroy() override;
};
