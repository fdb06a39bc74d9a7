#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The kind of a reminder.
VN_ENUM(Push, std::int32_t, dailyMorningPush = 0, pushMonday = 1, dailyPushLunch = 2, weekendJerk = 3,
        randomPush = 4)
