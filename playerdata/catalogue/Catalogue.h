#pragma once
#include "playerdata/catalogue/ProfileService.h"
#include "playerdata/catalogue/TruqueiroVoiceService.h"

// Every lookup service of the catalogue; the holder keeps one, the loader fills one.
struct Catalogue {
    CurrenciesService currencies;
    ItensService itens;
    PlayersService players;
    BadgesService badges;
    GameModeService gameMode;
    AvatarsImagesService avatarImages;
    TrucoModeService trucoMode;
    GameLevelService gameLevel;
    FrontDeckService frontDeckService;
    BackDeckService backDeckService;
    GradientNameService gradientNames;
    TruqueiroVoiceService truqueiroVoices;
    RarityService rarity;
    AchievementServices achievementServices;
};
