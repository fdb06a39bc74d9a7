// A hand picked up again after a rejoin or a master switch: the cards, balloons and panels as they stood.
#include <algorithm>

#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/TurnManager.h"
#include "match/rules/CardExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "table/cards/TableCard.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {

// ---- recovery

void TurnVisualManager::RecoverTurn(TurnRecoverPoint point, GameTeam matchPointTeam, NetTrucoPlayer* dealer,
                                    NetTrucoPlayer* current, const std::vector<CardData>& turnCards,
                                    const std::vector<std::int32_t>& usedCards, int, GameTeam) {
    // An unfinished deal would go on spawning cards into the hands that are rebuilt below.
    StopAllRoutines();
    // Set before the cards are rebuilt, because the turned card's animation is chosen from it.
    _dealerPosition = ClampPosition(PositionOf(dealer));
    // Old balloons go first; RecoverBallonsAndPanels reopens only those that the recovery point
    // calls for.
    if (_turnManager)
        for (auto* seat : _turnManager->Players())
            if (auto* figure = Figure(seat); figure && figure->Balloon()) figure->Balloon()->HideImmediate();
    RecoverCardsState(turnCards, usedCards);
    RecoverBallonsAndPanels(point, matchPointTeam, current);
}

// Rebuilds each hand from the flat deal: card i belongs to seat i / 3, slot i % 3, so card 7 is
// slot 1 of seat 2. The used list holds the same indices in the order of play.
void TurnVisualManager::RecoverCardsState(const std::vector<CardData>& turnCards,
                                          const std::vector<std::int32_t>& usedCards) {
    DisposeAllCards();
    if (!_turnManager) return;
    const auto& players = _turnManager->Players();
    const bool paulista = _trucoMode == TrucoMode::PAULISTA_SUJO || _trucoMode == TrucoMode::PAULISTA_LIMPO;
    const int c = static_cast<int>(players.size());
    if (c == 0) return;
    // In the paulista modes one entry is the turned card and belongs to no hand: 13 entries with
    // four seats leave 12. The clamp keeps a short or long list within the seats' slots.
    int n = static_cast<int>(turnCards.size()) - (paulista ? 1 : 0);
    n = std::clamp(n, 0, c * 3);
    // Integer division counts only cards of finished rounds. With four seats and 5 used cards it
    // gives 4, so the fifth is the only one still on the table.
    const int done = static_cast<int>(usedCards.size()) / c * c;
    for (int i = 0; i < n; ++i) {
        auto* seat = players[static_cast<size_t>(i / 3)];
        const int slot = i % 3;
        if (!seat) continue;
        const CardData& data = turnCards[static_cast<size_t>(i)];
        auto* card = SpawnFor(data, seat);
        if (!card) continue;
        MatchTable::AddCardObject(*seat, slot, card, true);
        ShowInCardView(seat, slot, card);
        const auto it = std::find(usedCards.begin(), usedCards.end(), i);
        // A card not yet played stays in the hand as it was added.
        if (it == usedCards.end()) continue;
        const auto k = static_cast<int>(it - usedCards.begin());
        seat->UseCard(slot);
        if (_cardStartPos) card->AttachTo(_cardStartPos->transform());
        card->SetSortingOrder(kRecoveredOrder);
        // Cards of finished rounds are used up but not shown, just as after their throw.
        if (k < done) {
            card->Hide();
            continue;
        }
        _tableCards.emplace_back(card);
        // Jumps to the last pose of the flight, so the card lies on the table without being played
        // again.
        card->SeekToEnd(CardAnimation::PLAY);
        card->SetContentVisible(!CardExtensions::IsCovered(data));
    }
    if (paulista) {
        DisplayTurnCard();
        // The turned card lies where the deal left it.
        ShowTurnCardAnimated(_dealerPosition + 1);
    }
}

// Plays the final state directly instead of setting the Sender_ trigger as the deal does, since
// the recovery waits for no animation. The number counts from 1, so position 0 gives Send_P1.
void TurnVisualManager::ShowTurnCardAnimated(int n) {
    if (!_AnimManilhaOnTable) return;
    _AnimManilhaOnTable->gameObject().SetActive(true);
    _AnimManilhaOnTable->Play("Send_P" + std::to_string(n));
}

void TurnVisualManager::RecoverBallonsAndPanels(TurnRecoverPoint point, GameTeam matchPointTeam,
                                                NetTrucoPlayer* current) {
    if (!_turnManager) return;
    for (auto* seat : _turnManager->Players()) {
        auto* figure = Figure(seat);
        // Sets every panel, so the previous mover's is switched off in the same pass as the
        // current one is switched on.
        if (auto* panel = figure ? figure->Panel() : nullptr) panel->SetIsTurn(seat == current);
    }
    // Once the hand has moved past its start, match point is no longer awaiting an answer. The
    // cards are already rebuilt here, as the partner's balloon needs them.
    if (point == TurnRecoverPoint::START_TURN && matchPointTeam != GameTeam::NONE)
        ShowMatchPointBalloons(matchPointTeam);
}

}  // namespace Varnel::Games
