#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The app's scenes, by build index.
VN_ENUM(TrucoScene, std::int32_t, SPLASH = 0, LOGIN = 1, MENU = 2, GAME = 3, MASTER = 4)

// How a scene change hides the screen: a black fade, or the themed fade with a curiosity text.
VN_ENUM(LoadingType, std::int32_t, fadeLoading = 0, trucoLoading = 1, awakeLoading = 2)
