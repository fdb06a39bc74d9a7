/*
 * Reduces a card to one comparable strength. CalculateWeight first asks IsManilha, which decides
 * by mode, and then takes the weight from the suit or from the number. The two scales do not meet,
 * since the numbers end at 10 and the four suits start at 11.
 */
#include "match/rules/CardExtensions.h"

namespace Varnel::Games {

namespace {
int Number(const CardData& card) {
    return static_cast<int>(card.NumberId);
}

bool FollowsTurnedCard(const CardData& card, const CardData& turnCard, CardNumber firstOfCycle) {
    // Relies on the enum values running in cycle order without gaps: a turned SEVEN (4) makes
    // QUEEN (5) the manilha, as 5 - 4 = 1.
    if (Number(card) - Number(turnCard) == 1) return true;
    // After THREE (10) the cycle wraps and the difference is no longer 1, so the caller passes the
    // number its mode's cycle starts with.
    return card.NumberId == firstOfCycle && turnCard.NumberId == CardNumber::THREE;
}

bool IsMineiroManilha(const CardData& card) {
    return card == CardData{CardNumber::SEVEN, CardSuit::DIAMONDS} ||
           card == CardData{CardNumber::AS, CardSuit::SPADES} ||
           card == CardData{CardNumber::SEVEN, CardSuit::HEARTS} ||
           card == CardData{CardNumber::FOUR, CardSuit::CUBS};
}
}  // namespace

bool CardExtensions::IsCovered(const CardData& card) {
    return card.NumberId == CardNumber::NONE;
}

bool CardExtensions::IsManilha(const CardData& card, TrucoMode mode, const CardData& turnCard) {
    if (IsCovered(card)) return false;
    switch (mode) {
        case TrucoMode::PAULISTA_SUJO:
            return FollowsTurnedCard(card, turnCard, CardNumber::FOUR);
        case TrucoMode::PAULISTA_LIMPO:
            return FollowsTurnedCard(card, turnCard, CardNumber::QUEEN);
        case TrucoMode::MINEIRO:
            return IsMineiroManilha(card);
        default:
            return false;
    }
}

int CardExtensions::CalculateWeight(const CardData& card, TrucoMode mode, const CardData& turnCard) {
    return IsManilha(card, mode, turnCard) ? GetWeight(card.SuitId) : GetWeight(card.NumberId);
}

int CardExtensions::GetWeight(CardNumber number) {
    return static_cast<int>(number);
}

int CardExtensions::GetWeight(CardSuit suit) {
    return static_cast<int>(suit) + 11;
}

}  // namespace Varnel::Games
