#pragma once
#include <cstdint>

#include "platform/engine/Enum.h"

// Enumerations of the hand, game and match engines and of the bots. Values travel in room
// properties and remote calls, so none of them may change.
namespace Varnel::Games {

// The step a hand has reached; a new master resumes there.
VN_ENUM(TurnRecoverPoint, std::int16_t, START_TURN = 0, NEXT_ROUND = 1, NEXT_MOVE = 2, PERFORM_MOVE = 3,
        RAISE_VALUE = 4, FINISH_ROUND = 5, GAME_FINISHED = 6)

// Kinds of voice line.
VN_ENUM(VoiceClip, std::int32_t, TrucoThree = 0, TrucoSix = 1, TrucoNine = 2, TrucoTwelve = 3, Decline = 4,
        Accept = 5, Team = 6, Rival = 7, War = 8, None = 9)

// Partner signals (0..8) and stickers (100..110).
VN_ENUM(StickersSignal, std::int32_t, NONE = -1, DIAMONDS = 0, SPADES = 1, HEARTS = 2, CUBS = 3, THREE = 4,
        TWO = 5, ACE = 6, ACCEPT = 7, DENNY = 8, STK_OKAY = 100, STK_HUNGRY = 101, STK_LOVE = 102,
        STK_LAUGHT = 103, STK_CRY = 104, STICKER_6 = 105, STICKER_7 = 106, STICKER_8 = 107, STICKER_9 = 108,
        STICKER_10 = 109, STICKER_11 = 110)

VN_ENUM(KindOfTutorial, std::int32_t, none = 0, firstTutorial = 1, paulistaDirtyTutorial = 2,
        paulistaCleanTutorial = 3, mineiroTutorial = 4)

// Experience events for the tally.
VN_ENUM(ExpStatus, std::int32_t, WinTurn = 0, LostTurn = 1, WinGame = 2, LostGame = 3, kill = 4)

// The bot's card rules.
VN_ENUM(SmartCard, std::int32_t, None = 0, DiscardLowest = 1, StartWithKing = 2, KillWithLowestNormal = 3,
        KillWithHighestNormal = 4, KillWithLowestManilha = 5, KillWithLowestPossible = 6, KillWithHighest = 7)

// The chance in per cent that a bot calls truco with its move.
VN_ENUM(ShouldTruco, std::int32_t, None = 0, MinimalChance = 2, LowChange = 5, MediumChance = 30,
        HighChance = 80, FullChance = 100)

// What the bot's partner asked for.
VN_ENUM(BotAction, std::int32_t, None = 0, Force = 1, Hold = 2)

// The bot's place in the running round.
VN_ENUM(PlayerRound, std::int32_t, First = 0, Second = 1, Penult = 2, Last = 3)

VN_ENUM(GameRound, std::int32_t, Round01 = 0, Round02 = 1, Round03 = 2)

}  // namespace Varnel::Games
