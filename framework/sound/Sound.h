#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The sound effects, by the name of their clip ("Sounds/<Name>").
VN_ENUM(Sound, std::int32_t, None = 0, Audiobrand_varnel = 1, Audiobrand_feltro = 2, Token_beggin_receive = 3,
        Token_end_receive = 4, Token_season_up = 5, Trophy_beggin_receive = 6, Trophy_end_receive = 7,
        Trophy_points_up = 8, Mission_receive = 9, Mission_complete = 10, User_receive = 11, User_up = 12,
        Truqueiro_receive = 13, Truqueiro_points_up = 14, Beans_on_buy = 15, Beans_on_receive = 16,
        Coins_on_receive = 17, Coins_on_buy = 18, Lootbox_box_beggin = 19, Lootbox_box_end = 20,
        Lootbox_box_end_cut = 21, Lootbox_deck_start = 22, Lootbox_deck_end = 23, Lootbox_next_item = 24,
        Lootbox_woosh = 25, Currency_spent = 26, Unlock_truqueiro = 27, Rewarded = 28, Type_text = 29,
        Bought_season = 30, Bought_clube = 31, Button_click_in = 32, Button_click_out = 33,
        Truqueiro_equip = 34, Button_deny = 35, Button_ok = 36, Truco_play_button = 37,
        Options_blip_positive = 38, Options_blip_negative = 39, Game_lobby_beggin = 40,
        Game_lobby_all_found = 41, Game_timer_ticks = 42, Game_start = 43, Game_turn_win = 44,
        Game_turn_loss = 45, Game_turn_draw = 46, Game_round_win = 47, Game_round_loss = 48,
        Game_impact_punch = 49, Game_impact_glass = 50, Game_cheer_bad_move = 51, Game_cheer_good_move = 52,
        Game_turn_out = 53, Card_deal = 54, Card_shuffle = 55, Rudured_angry = 56, Rudured_happy = 57,
        Rudured_mockery = 58, Rudured_sad = 59, Rudured_thumbs = 60, Fire_extinguish = 61, Thunder = 62)
