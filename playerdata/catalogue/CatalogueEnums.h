#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"
#include "playerdata/records/RecordEnums.h"

// Enumerations of the catalogue and the definition tables. Values are stored in records and
// catalogue files, so none of them may change.

// Reward item kinds.
VN_ENUM(Itens, std::int32_t, none = 0, beans = 1, coins = 2, suitPoints = 3, experiencePoints = 4,
        seasonPoints = 5, trophyPoints = 6, players = 7, playerSkin = 8, bots = 9, rooms = 10,
        avatarImage = 11, avatarFrame = 12, boxNormal = 13, boxGreat = 14, boxMega = 15, boxRadio = 16,
        smartPoints = 17, smartPointsDrink = 18, doubleSeasonPoints = 19, events = 20, missions = 21,
        level = 22, frontDeck = 23, verse = 24, guild = 25, deckEffectRemoved = 26, gameEffect = 27,
        cardsInfo = 28, goldenPlayer = 29, boxDeck = 30, puzzlePoints = 32, backDeck = 33,
        backgroundPuzzlePoints = 34, boxPuzzleLevel = 35, boxPuzzlePlayer = 36, boxCoringa = 37)

VN_ENUM(EnumRarity, std::int32_t, None = 0, StarterTruqueiro = 1, TrophyRoad = 2, Rare = 3, Mythic = 4,
        Legendary = 5, Chromatic = 6)

VN_ENUM(EnumBoxes, std::int32_t, boxNormal = 1, boxGreat = 2, boxMega = 3)

VN_ENUM(CharacterLevel, std::int32_t, level01 = 1, level02 = 2, level03 = 3, level04 = 4, level05 = 5,
        level06 = 6, level07 = 7, level08 = 8, level09 = 9, level10 = 10, level11 = 11, level12 = 12,
        level13 = 13, level14 = 14, level15 = 15, level16 = 16, level17 = 17, level18 = 18, level19 = 19,
        level20 = 20, level21 = 21, level22 = 22, level23 = 23, level24 = 24, level25 = 25, level26 = 26,
        level27 = 27, level28 = 28, level29 = 29, level30 = 30, level31 = 31, level32 = 32, level33 = 33,
        level34 = 34, level35 = 35)

// Rank badges: group 0 is none, then one badge per group of four ranking bands.
VN_ENUM(Badges, std::int32_t, none = 0, badge1 = 1, badge2 = 2, badge3 = 3, badge4 = 4, badge5 = 5,
        badge6 = 6, badge7 = 7, badge8 = 8, badge9 = 9, badge10 = 10)

// Nick-name colours, White first and Purple last.
VN_ENUM(GradientName, std::int32_t, White = 0, Black = 1, Red = 2, Orange = 3, Yellow = 4, Green = 5,
        Cyan = 6, Blue = 7, Pink = 8, Gold = 9, Silver = 10, Purple = 11)

// Picks the head and body animations of a character's figure.
VN_ENUM(Gender, std::int32_t, Male = 0, Female = 1)
