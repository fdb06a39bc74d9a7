/*
 * Turns match state into what the turn presentation shows, as pure functions that keep nothing
 * between calls. The legend takes the turned card, derives the manilha rank as its successor and
 * lists the remaining ranks. The play outcome compares weights and uses the team test to tell a
 * kill from a manilha lead. The rank arithmetic relies on CardNumber running without gaps from
 * FOUR to THREE, weakest first.
 */
#include "table/presentation/TurnVisualRules.h"

#include "platform/engine/Format.h"

namespace Varnel::Games {

namespace {
// Lowest weight treated as a manilha: 10 is still ordinary, 11 is not.
constexpr int kManilhaWeight = 11;

const char* ModeName(TrucoMode mode) {
    switch (mode) {
        case TrucoMode::PAULISTA_SUJO:
            return TurnVisualRules::Dirty;
        case TrucoMode::PAULISTA_LIMPO:
            return TurnVisualRules::Clean;
        default:
            return TurnVisualRules::Mineiro;
    }
}
}  // namespace

char TurnVisualRules::PowerToChar(CardNumber number) {
    switch (number) {
        case CardNumber::FOUR:
            return '4';
        case CardNumber::FIVE:
            return '5';
        case CardNumber::SIX:
            return '6';
        case CardNumber::SEVEN:
            return '7';
        case CardNumber::QUEEN:
            return 'Q';
        case CardNumber::JACK:
            return 'J';
        case CardNumber::KING:
            return 'K';
        case CardNumber::AS:
            return 'A';
        case CardNumber::TWO:
            return '2';
        case CardNumber::THREE:
            return '3';
        default:
            return 0;
    }
}

std::string TurnVisualRules::PowerOfCards(TrucoMode mode, const CardData& turnCard) {
    if (mode == TrucoMode::MINEIRO)
        return platform::engine::Format("{0} {1} \n{2} {3}", Mineiro, Suits, MineiroRanks, MineiroManilhas);
    // ModeName labels every other mode as Mineiro, so those modes must leave here.
    if (mode != TrucoMode::PAULISTA_SUJO && mode != TrucoMode::PAULISTA_LIMPO) return {};
    const bool clean = mode == TrucoMode::PAULISTA_LIMPO;
    const int turned = static_cast<int>(turnCard.NumberId);
    const int first = static_cast<int>(CardNumber::FOUR), last = static_cast<int>(CardNumber::THREE);
    // A turned card the variant does not deal has no manilha rank to show.
    if (turned < (clean ? static_cast<int>(CardNumber::QUEEN) : first) || turned > last) return {};
    int key = turned + 1;
    // Past THREE the succession wraps to the variant's weakest rank: FOUR in dirty, QUEEN in
    // clean.
    if (key > last) key = static_cast<int>(clean ? CardNumber::QUEEN : CardNumber::FOUR);
    std::string ranks;
    for (int n = first; n <= last; ++n) {
        if (n == key || (clean && n <= static_cast<int>(CardNumber::SEVEN))) continue;
        ranks += PowerToChar(static_cast<CardNumber>(n));
    }
    const std::string manilha(1, PowerToChar(static_cast<CardNumber>(key)));
    return platform::engine::Format("{0} {1} \n{2} {3}{3}{3}{3}", ModeName(mode), Suits, ranks, manilha);
}

std::vector<int> TurnVisualRules::DealOrder(int seatCount, int dealerPosition) {
    std::vector<int> order;
    if (seatCount != 2 && seatCount != 4) return order;
    int receiver = dealerPosition + 2;
    for (int i = 0; i < seatCount; ++i) {
        if (seatCount == 2) {
            receiver = receiver == 0 ? 1 : 0;
        } else {
            // Adding seatCount before the second modulo keeps a negative remainder in range. With
            // four seats and dealer 3, receiver starts at 5 and the order is 2, 3, 0, 1.
            receiver = ((receiver + 1) % seatCount + seatCount) % seatCount;
        }
        order.push_back(receiver);
    }
    return order;
}

bool TurnVisualRules::IsMyTeam(int position, int teamSize) {
    return position == 0 || (teamSize > 1 && position == 2);
}

TurnVisualRules::PlayOutcome TurnVisualRules::ChoosePlayOutcome(const PlayInput& in) {
    PlayOutcome out;
    const bool beats = !in.covered && in.weight > in.oldBest;
    const bool validPrev = in.prevPosition >= 0 && in.prevPosition <= 3;
    out.killCredit = beats && in.tableCards > 1 && in.winningTeam != GameTeam::NONE;
    // Kill is tested first because a card that beats a manilha also passes the ManilhaLead test.
    // An out-of-range previous position falls through to that branch.
    if (beats && in.oldBest >= kManilhaWeight && validPrev && !IsMyTeam(in.prevPosition, in.teamSize))
        out.effect = Effect::Kill;
    else if (beats && in.weight >= kManilhaWeight)
        out.effect = Effect::ManilhaLead;
    return out;
}

}  // namespace Varnel::Games
