#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The music tracks, by the name of their clip ("Music/<Name>").
VN_ENUM(Music, std::int32_t, Menu = 0, Win_game = 1, Loss_game_intro = 2, Loss_game_loop = 3,
        Lobby_waiting_normal = 4, Lobby_waiting_event = 5, Game_01 = 20)
