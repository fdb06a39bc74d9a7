#pragma once
#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// The strength rules of the cards. Pure: the engine, the bots and the table all ask here, so every
// device gets the same answer.
class CardExtensions {
  public:
    CardExtensions() = delete;

    // The strongest card that is not a manilha; every weight above it is a manilha's.
    static constexpr int MAX_NORMAL_WEIGHT = 10;

    // Only the number is tested.
    static bool IsCovered(const CardData& card);
    // Paulista sujo and limpo: the number after the turned card's in the deck's cycle. Mineiro:
    // four fixed cards, whatever was turned. Any other mode has no manilha.
    static bool IsManilha(const CardData& card, TrucoMode mode, const CardData& turnCard);
    // The suit's weight for a manilha, otherwise the number's; a covered card weighs -1.
    static int CalculateWeight(const CardData& card, TrucoMode mode, const CardData& turnCard);
    // FOUR 1 ... THREE 10, NONE -1.
    static int GetWeight(CardNumber number);
    // DIAMONDS 11 ... CUBS 14.
    static int GetWeight(CardSuit suit);
};

}  // namespace Varnel::Games
