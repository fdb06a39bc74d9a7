#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// The remote-configuration keys; a key's name on the service is the value's name.
VN_ENUM(RemoteConfigEnum, std::int32_t, none = 0, GameVersion_IOS = 1, GameVersion_Android = 2,
        Interstitial_StartMenu = 3, Interstitial_StartGame = 4, Interstitial_BackToMenu = 5,
        Interstitial_RetryGame = 6, Banner_Menu = 7, Banner_OnlyMenu = 8, Banner_Game = 9,
        Banner_OnlyEndGame = 10, RemoteDynamicShare = 11, Banner_MenuControl = 12,
        Interstitial_MenuControl = 13, Interstitial_OpenMenuControl = 14)
