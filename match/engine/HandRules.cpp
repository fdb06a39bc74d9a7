/*
 * Answers questions about a truco hand from a read-only HandView: who leads a round, who has won,
 * whose turn it is and what is dealt. A deal index divided by CardsPerSeat gives the seat, so
 * DistributeCards and the round rules must keep the same layout. RoundInfo judges the cards on the
 * table, while CheckEnd and its helpers read only the recorded RoundWinners. Nothing is stored
 * between calls, so a round's result has to be in the view before CheckEnd can count it.
 */
#include "match/engine/HandRules.h"

#include <algorithm>

#include "match/rules/CardExtensions.h"
#include "match/rules/TrucoModeExtensions.h"

namespace Varnel::Games {

CardData HandRules::TurnCard(const HandView& hand) {
    return hand.TurnCards.empty() ? CardData::Null : hand.TurnCards.back();
}

// An index outside TurnCards weighs -1, which cannot beat the -1 that RoundInfo starts from.
int HandRules::Weight(const HandView& hand, int dealIndex) {
    if (dealIndex < 0 || dealIndex >= static_cast<int>(hand.TurnCards.size())) return -1;
    return CardExtensions::CalculateWeight(hand.TurnCards[static_cast<size_t>(dealIndex)], hand.Mode,
                                           TurnCard(hand));
}

RoundWinningInfo HandRules::GetRoundWinningInfo(const HandView& hand) {
    return RoundInfo(hand, hand.TurnRound, hand.RoundMoves);
}

RoundWinningInfo HandRules::RoundInfo(const HandView& hand, int round, int moves) {
    RoundWinningInfo info;
    if (hand.TurnPlayedCards.empty() || moves <= 0 || round < 0) return info;
    // A round has one move per seat; without the cut, a larger count would read on into the next
    // round's entries.
    moves = std::min(moves, hand.SeatCount);
    int bestDeal = -1;
    const auto played = static_cast<int>(hand.TurnPlayedCards.size());
    for (int i = 0; i < moves; ++i) {
        int pos = round * hand.SeatCount + i;
        if (pos >= played) break;
        int deal = hand.TurnPlayedCards[static_cast<size_t>(pos)];
        if (deal < 0) continue;
        int w = Weight(hand, deal);
        int seat = deal / CardsPerSeat;
        int bestSeat = bestDeal < 0 ? 0 : bestDeal / CardsPerSeat;
        info.oldBestPlayer = bestDeal < 0 ? -1 : bestSeat;
        info.oldBest = info.winningWeight;
        // On a tie bestDeal keeps the earlier card, so a partner's equal card changes nothing and
        // an opponent's only sets draw. With weights 8, 8, 9 from seats 0, 1, 2 the second card
        // sets draw and the third clears it and leads, with oldBest 8 and oldBestPlayer 0.
        if (w == info.winningWeight && SeatTeam(seat) != SeatTeam(bestSeat)) info.draw = true;
        if (w > info.winningWeight) {
            bestDeal = deal;
            info.winningWeight = w;
            info.draw = false;
        }
    }
    // Reached when no card weighed more than -1, for example when both seats played face down.
    if (bestDeal < 0) {
        info.winningWeight = -1;
        info.player = -1;
        info.team = GameTeam::NONE;
        info.draw = true;
        return info;
    }
    if (info.draw) {
        info.player = -1;
        info.team = GameTeam::NONE;
    } else {
        info.player = bestDeal / CardsPerSeat;
        info.team = SeatTeam(info.player);
    }
    return info;
}

int HandRules::SettledRounds(const HandView& hand) {
    int n = std::min({hand.TurnRound, MaxRounds, static_cast<int>(hand.RoundWinners.size())});
    return std::max(n, 0);
}

// A drawn round, an unsettled one and a stored value that is neither side all come back as NONE.
GameTeam HandRules::RoundWinner(const HandView& hand, int round) {
    if (round < 0 || round >= SettledRounds(hand)) return GameTeam::NONE;
    auto team = platform::engine::EnumFromInt<GameTeam>(hand.RoundWinners[static_cast<size_t>(round)]);
    if (!team || (*team != GameTeam::TEAM_1 && *team != GameTeam::TEAM_2)) return GameTeam::NONE;
    return *team;
}

int HandRules::GetPoints(const HandView& hand, GameTeam team) {
    int count = 0;
    for (int i = 0; i < SettledRounds(hand); ++i)
        if (RoundWinner(hand, i) == team) ++count;
    return count;
}

GameTeam HandRules::FirstWinner(const HandView& hand) {
    for (int i = 0; i < SettledRounds(hand); ++i)
        if (auto t = RoundWinner(hand, i); t != GameTeam::NONE) return t;
    return GameTeam::NONE;
}

bool HandRules::HasDraw(const HandView& hand) {
    return GetPoints(hand, GameTeam::NONE) > 0;
}

bool HandRules::CheckWin(const HandView& hand, GameTeam team) {
    if (team == GameTeam::NONE)
        return SettledRounds(hand) == MaxRounds && GetPoints(hand, GameTeam::NONE) == MaxRounds;
    // Two rounds win outright. Otherwise one draw gives the hand to whoever won a round first:
    // TEAM_1, TEAM_2, draw goes to TEAM_1, and draw, draw, TEAM_2 goes to TEAM_2.
    if (GetPoints(hand, team) >= 2) return true;
    return HasDraw(hand) && FirstWinner(hand) == team;
}

bool HandRules::CheckEnd(const HandView& hand, GameTeam& winner) {
    winner = GameTeam::NONE;
    if (CheckWin(hand, GameTeam::NONE)) return true;
    // At most one side can pass within three rounds, so the order of the two checks does not
    // matter.
    for (auto team : {GameTeam::TEAM_1, GameTeam::TEAM_2}) {
        if (CheckWin(hand, team)) {
            winner = team;
            return true;
        }
    }
    return false;
}

// Refuses in the first round, at match point and once the seat's own side has covered a card in
// this round; a cover by the opponents does not count.
bool HandRules::CanCover(const HandView& hand, int seat) {
    if (hand.TurnPlayedCards.empty()) return false;
    if (hand.MatchPointTeam != GameTeam::NONE) return false;
    if (hand.TurnRound <= 0) return false;
    const int start = hand.TurnRound * hand.SeatCount;
    const auto played = static_cast<int>(hand.TurnPlayedCards.size());
    for (int i = 0; i < hand.RoundMoves; ++i) {
        int pos = start + i;
        if (pos >= played) break;
        int deal = hand.TurnPlayedCards[static_cast<size_t>(pos)];
        if (deal < 0 || deal >= static_cast<int>(hand.TurnCards.size())) continue;
        bool covered = CardExtensions::IsCovered(hand.TurnCards[static_cast<size_t>(deal)]);
        if (covered && SeatTeam(deal / CardsPerSeat) == SeatTeam(seat)) return false;
    }
    return true;
}

int HandRules::GetCurrentPlayer(const HandView& hand) {
    int n = std::max(hand.SeatCount, 1);
    // Adding n after the first remainder keeps a negative sum in range: -1 with four seats gives
    // -1, then 3.
    return (((hand.RoundFirstPlayer + hand.RoundMoves) % n) + n) % n;
}

int HandRules::GetDealer(const HandView& hand) {
    int n = std::max(hand.SeatCount, 1);
    return (((hand.RoundFirstPlayer + n - 1) % n) + n) % n;
}

bool HandRules::IsPlayed(const HandView& hand, int dealIndex) {
    return std::find(hand.TurnPlayedCards.begin(), hand.TurnPlayedCards.end(), dealIndex) !=
           hand.TurnPlayedCards.end();
}

int HandRules::FirstUnplayedCard(const HandView& hand, int seat) {
    for (int i = 0; i < CardsPerSeat; ++i)
        if (!IsPlayed(hand, DealIndex(seat, i))) return i;
    return -1;
}

std::vector<CardData> HandRules::DistributeCards(TrucoMode mode, int seatCount,
                                                 platform::engine::Random& random) {
    std::vector<CardData> cards;
    const int low = mode == TrucoMode::PAULISTA_LIMPO ? 5 : 1;
    auto draw = [&] {
        // Draws again until the pair is new, so a repeat uses up more random values, and the loop
        // can finish only while undealt pairs remain.
        for (;;) {
            // One draw after the other, not both as arguments: argument order is the compiler's
            // choice, and one seed must deal the same cards whatever built the game.
            const auto suit = static_cast<CardSuit>(random.Range(0, 4));
            const auto number = static_cast<CardNumber>(random.Range(low, 11));
            CardData card(number, suit);
            if (std::find(cards.begin(), cards.end(), card) == cards.end()) {
                cards.push_back(card);
                return;
            }
        }
    };
    for (int i = 0; i < seatCount * CardsPerSeat; ++i) draw();
    // Goes last so that TurnCard finds it at the back and the seats' indexes stay unshifted: four
    // seats hold 0 to 11 and the turned card is 12.
    if (mode == TrucoMode::PAULISTA_SUJO || mode == TrucoMode::PAULISTA_LIMPO) draw();
    return cards;
}

GameTeam HandRules::MatchPointTeamOf(TrucoMode mode, int team1Points, int team2Points) {
    const int mp = TrucoModeExtensions::GetMatchPointValue(mode);
    // Compared for equality, so a side past the value is not at match point: 11 to 10 in Mineiro
    // gives TEAM_2.
    const bool one = team1Points == mp;
    const bool two = team2Points == mp;
    if (one && two) return GameTeam::TEAM_BOTH;
    if (one) return GameTeam::TEAM_1;
    if (two) return GameTeam::TEAM_2;
    return GameTeam::NONE;
}

}  // namespace Varnel::Games
