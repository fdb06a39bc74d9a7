#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The analytics events; an event's name is its value's name.
VN_ENUM(EnumAnalytics, std::int32_t, account_registered = 0, user_level_up = 1, first_open_without_play = 2,
        opened_without_play = 3, share_game = 4, user_return_date = 5, boxes_opened = 6, truqueiro_road = 7,
        truqueiro_road_bought = 8, trophy_road_badge = 9, trophy_road_tier = 10, ui_home_events = 11,
        players_unlocked = 12, game_mode_played = 13, shopping_itens_bought = 14, tutorial_log = 15,
        game_signals = 300, game_interactions = 301, season_pass_1 = 1000)

// Parameters named after their values.
VN_ENUM(RoomLogValues, std::int32_t, full_room = 0, empty_room = 1, loss_game = 2, win_game = 3,
        left_game = 4, retry_game = 5, room_created = 6, player_joined = 7, room_closed = 8)
VN_ENUM(TutorialLog, std::int32_t, tutorial_started = 0, tutorial_completed = 1, tutorial_skiped = 2,
        tutorial_canceled = 3)
VN_ENUM(ShareGame, std::int32_t, win_game = 0, send_friend_invitation = 1, send_room_invitation = 2)
