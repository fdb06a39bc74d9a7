#pragma once
#include "framework/reminders/Push.h"

// A reminder kind with its hour of the day.
struct PushController {
    Push enumPush = Push::dailyMorningPush;
    float hour = 0;

    PushController() = default;
    PushController(Push kind, float atHour) : enumPush(kind), hour(atHour) {}
};
