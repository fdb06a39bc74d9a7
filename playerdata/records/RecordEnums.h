/*
 * Fixes the integer width and numbering of the enumerations that player records store, and brings
 * the shared game enumerations into the global namespace so record code can name them unqualified.
 * RecordReader::Enum takes its accepted range from the integer type given here, not from the
 * listed names: 70000 is rejected for the 16-bit AvatarImages, while 999 passes for the 32-bit
 * FrontCardEnum. A missing or rejected field becomes 0, and what 0 means differs by type: it is
 * None for FrontCardEnum, the real member CanChangeName for GameUtilsBool, and no named value at
 * all for RadivuririEnum, whose none is 1001.
 */
#pragma once
#include <cstdint>

#include "match/engine/EngineEnums.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Enum.h"

// Enumerations of the player records. Their names are database keys and their values are stored,
// so neither may change.

using Varnel::Games::GameLevel;
using Varnel::Games::GameMode;
using Varnel::Games::GameRounds;
using Varnel::Games::TeamMode;
using Varnel::Games::TrucoMode;
using Varnel::Games::VoiceClip;

// Zero is kept for None, so an id that is missing or unreadable in a record comes back as None and
// not as an achievement. The named ids run from 1 to 30 without a gap, but a stored 31 still fits
// the 32-bit type and is read unchanged, without marking damage. Code that switches on this type
// or indexes by it therefore has to cope with values that have no name.
VN_ENUM(AchievementsEnum, std::int32_t, None = 0, PerfectGame = 1, PerfectGameTwice = 2,
        WinWithoutManilhas = 3, ManilhasEveryTurn = 4, TrincaOfManilhas = 5, CubAndHeart = 6, TwoManilhas = 7,
        WinComingFromBehind = 8, PlayGames = 9, PlayGamesAtDay = 10, SendLike = 11, ReceiveLike = 12,
        PlayGameEveryDay = 13, CompleteMissions = 14, TotalTrucos = 15, PlayBlackout = 16, VersusBot = 17,
        FriendlyMatch = 18, TotalTokens = 19, CurrentWinStreak = 20, HighestWinStreak = 21, TotalRuns = 22,
        TotalLosses = 23, TotalSoloWins = 24, TotalDuoWins = 25, MineiroPlays = 26, PaulistaCleanPlays = 27,
        PaulistaDirtyPlays = 28, PlayerLevel = 29, PlayerTrophies = 30)

// Avatar pictures are keyed by number; the catalogue names the pictures.
VN_ENUM(AvatarImages, std::int16_t, none = 0)

// Card-face and card-back decks; the catalogue lists which of them exist.
VN_ENUM(FrontCardEnum, std::int32_t, None = 0, Deck01 = 1, Deck02 = 2, Deck03 = 3, Deck04 = 4, Deck05 = 5,
        Deck06 = 6, Deck07 = 7, Deck08 = 8, Deck09 = 9, Deck10 = 10, Deck11 = 11, Deck12 = 12)
VN_ENUM(BackCardEnum, std::int32_t, None = 0, Verse01 = 1, Verse02 = 2, Verse03 = 3, Verse04 = 4, Verse05 = 5,
        Verse06 = 6, Verse07 = 7, Verse08 = 8, Verse09 = 9, Verse10 = 10, Verse11 = 11, Verse12 = 12)

VN_ENUM(CardSide, std::int32_t, Front = 0, Back = 1)

VN_ENUM(RadivuririEnum, std::int32_t, bot = 100, player110 = 110, player120 = 120, player130 = 130,
        player140 = 140, player150 = 150, player160 = 160, player170 = 170, player180 = 180, player190 = 190,
        player200 = 200, player210 = 210, vago = 999, Boss01 = 1000, none = 1001)

VN_ENUM(LevelSelected, std::int32_t, none = 0, level1 = 1, level2 = 2, level3 = 3, level4 = 4, level5 = 5,
        level6 = 6, level7 = 7, level8 = 8, level9 = 9, level10 = 10, level11 = 11, level12 = 12,
        level13 = 13, level14 = 14, level15 = 15, level16 = 16, level17 = 17, level18 = 18, level19 = 19,
        level20 = 20, level21 = 21, levelPuzzle100 = 10100, levelPuzzle120 = 10120, levelPuzzle130 = 10130,
        levelPuzzle140 = 10140, levelPuzzle150 = 10150, levelPuzzle160 = 10160, levelPuzzle170 = 10170,
        levelPuzzle180 = 10180, levelPuzzle190 = 10190, levelBoss1 = 20000, levelBoss2 = 20001,
        levelBoss3 = 20002, levelBoss4 = 20003, levelBoss5 = 20004, levelBoss6 = 20005, levelBoss7 = 20006,
        levelBoss8 = 20007, levelBoss9 = 20008)

VN_ENUM(LevelStatus, std::int32_t, locked = 0, canUnlock = 1, available = 2, completed = 3,
        gamePuzzleCompleted = 4, allCompleted = 5)

VN_ENUM(PlayerStatus, std::int32_t, None = 0, Offline = 1, OnLobby = 2, PlayingWaiting = 3, PlayingOnline = 4,
        EndingGames = 5)

VN_ENUM(CurrenciesEnum, std::int32_t, none = 0, Coins = 1, Beans = 2, TokensDouble = 3, free = 4,
        TokensDeck = 5)
VN_ENUM(CurrencyAction, std::int32_t, expend = 0, add = 1)

VN_ENUM(GameUtilsBool, std::int32_t, CanChangeName = 0, MissionsUnlocked = 1, EventModes = 2,
        DailyAlreadyBought = 3, CanReceiveMissions = 4, TutorialPaulistaClean = 5, TutorialPaulistaDirty = 6,
        TutorialMineiro = 7, NewSeason = 8, TrophyRoadGames = 9, ClubUnlocked = 10, HaveDailyReward = 11)
VN_ENUM(GameUtilsInt, std::int32_t, PromotionID = 0, DaySaved = 1, MonthSaved = 2, YearSaved = 3,
        TotalDaysOff = 4, CurrentSeason = 5, WheelReward = 7)

VN_ENUM(SeasonSlot, std::int32_t, Free = 0, Pass = 1)
