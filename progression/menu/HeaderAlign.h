#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// Where the top bar puts a panel's title.
VN_ENUM(HeaderAlign, std::int32_t, Left = 0, Center = 1)
