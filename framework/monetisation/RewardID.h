#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// What a rewarded video pays for. The ads layer hands it back untouched.
VN_ENUM(RewardID, std::int32_t, None = 0, PlayerDetailViewFree = 1, TrophyCharge = 2, TrophiesToReceive = 3,
        WonItens = 4, DoubleCoins = 5, UnlockWorldLevel = 6, DoublePuzzle = 7, DailyWheel = 8)
