/*
 * Listens to the hand engine and plays its events on the table, as routines for what takes time
 * and as direct calls on balloons, panels and voices for the rest. The room's start event leads to
 * AssignGameEvents, which hooks the handlers, so Setup has to run before Awake. A new hand spawns
 * cards from the pool, flies them to the seats and then shows the turned card and the legend.
 * Played cards gather in _tableCards, which the end of a round empties one throw at a time.
 * DisposeAllCards returns everything to the pool and comes before any new card is spawned for a
 * hand.
 */
#include "table/presentation/TurnVisualManager.h"

#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/rules/CardExtensions.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "table/cards/CardPool.h"
#include "table/cards/TableCard.h"
#include "table/controls/UIPlayerController.h"
#include "table/leave/PlayerCardView.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/TurnVisualRules.h"
#include "table/results/PointsExpPanel.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/TrucoCharacter.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::engine::WaitUntil;
using Varnel::BaseNetworking::NetRoom;

// The pointers are kept without ownership, so the managers have to outlive this component. Only
// the controls may be null, and each use of them checks for that.
void TurnVisualManager::Setup(PlayerManager& playerManager, GameRoomManager& roomManager,
                              UIPlayerController* ui) {
    _playerManager = &playerManager;
    _roomManager = &roomManager;
    _uiController = ui;
}

void TurnVisualManager::Awake() {
    // Without a room manager at this moment the subscription is skipped and no engine event would
    // reach the table.
    if (_roomManager) _roomManager->OnStartGame.Add([this] { AssignGameEvents(); });
    const auto& props = NetRoom::RoomProperties();
    _trucoMode = TrucoRoom::GetTrucoMode(props);
    // Any team size above 1 counts as 2. PlayCardRoutine later passes this number to the rules
    // that choose a card's effect.
    _teamMode = TrucoRoom::GetTeamSize(props) > 1 ? 2 : 1;
}

void TurnVisualManager::Start() {
    if (_AnimManilhaOnTable) _AnimManilhaOnTable->gameObject().SetActive(false);
}

NetTrucoPlayer* TurnVisualManager::LocalPlayer() const {
    return _playerManager ? _playerManager->LocalPlayer() : nullptr;
}

GameTeam TurnVisualManager::LocalTeam() const {
    auto* local = LocalPlayer();
    // NONE means that no local player is known, so comparisons with a real team come out false.
    return local ? local->Team : GameTeam::NONE;
}

bool TurnVisualManager::IsMaster() const {
    return NetRoom::IsMasterClient();
}

// Gives null both for a missing seat and for a character of another type, so callers test one
// result only.
TrucoCharacter* TurnVisualManager::Figure(NetTrucoPlayer* seat) {
    return seat ? dynamic_cast<TrucoCharacter*>(seat->Character()) : nullptr;
}

// Keeps the "no place" case apart as -1. Callers that index playerCardView must test for it, while
// callers that only need some place for an animation pass the result through ClampPosition, which
// turns -1 into 0.
int TurnVisualManager::PositionOf(NetTrucoPlayer* seat) {
    if (!seat) return -1;
    const int p = seat->CharacterIndex();
    return p >= 0 && p <= 3 ? p : -1;
}

void TurnVisualManager::AssignGameEvents() {
    // A second start event would otherwise add every handler again and each card would be played
    // twice. The flag is set only once a turn manager exists, so a call that came too early can be
    // repeated.
    if (_assigned || !_turnManager) return;
    _assigned = true;
    auto& t = *_turnManager;
    // The room's variant is settled once the match starts.
    if (t.Mode != TrucoMode::NONE) _trucoMode = t.Mode;
    t.OnTurnStarted.Add([this](const TurnManager::Seats& players, const std::vector<CardData>& cards,
                               NetTrucoPlayer* dealer,
                               GameTeam mp) { TurnStarted(players, cards, dealer, mp); });
    t.OnTurnFinished.Add([this](GameTeam team, TurnPoints stake) { TurnFinished(team, stake); });
    t.OnBeginMove.Add([this](NetTrucoPlayer* p, float time) { BeginMove(p, time); });
    t.OnRoundFinish.Add([this](GameTeam team, int round) { RoundFinished(team, round); });
    t.OnPlayCard.Add([this](NetTrucoPlayer* p, int slot, bool covered, int oldBest, int prev, GameTeam win) {
        PlayCard(p, slot, covered, oldBest, prev, win);
    });
    t.OnRaiseTruco.Add(
        [this](NetTrucoPlayer* p, TurnPoints stake, float time) { RaiseTruco(p, stake, time); });
    // Answers arrive on two routes: the player events drive the balloon and the timer, and the
    // team events further down drive the voice.
    t.OnPlayerRespondTruco.Add([this](NetTrucoPlayer* p, TrucoAnswerId a) { PlayerRespondTruco(p, a); });
    t.OnPlayerRespondMatchPoint.Add([this](NetTrucoPlayer* p, bool a) { PlayerRespondMatchPoint(p, a); });
    t.OnRecover.Add([this](TurnRecoverPoint point, GameTeam mp, NetTrucoPlayer* dealer,
                           NetTrucoPlayer* current, const std::vector<CardData>& cards,
                           const std::vector<std::int32_t>& used, int winWeight, GameTeam winTeam) {
        RecoverTurn(point, mp, dealer, current, cards, used, winWeight, winTeam);
    });
    t.OnTeamRespondTruco.Add([this](NetTrucoPlayer* p, TrucoAnswerId a) { OnTeamRespondTruco(p, a); });
    t.OnTeamRespondMatchPoint.Add([this](NetTrucoPlayer* p, bool a) { OnTeamRespondMatchPoint(p, a); });
}

// Takes a card from the pool and fills in what depends on the hand. Weight and manilha rank come
// from the mode and the engine's turned card, so both must be settled before the first spawn.
// Returns null when there is no pool or the pool gives no card.
TableCard* TurnVisualManager::SpawnFor(const CardData& data, NetTrucoPlayer* owner) {
    if (!_pool) return nullptr;
    auto* card = _pool->Spawn(data);
    if (!card) return nullptr;
    const CardData turned = _turnManager ? _turnManager->GetTurnCard() : CardData::Null;
    card->Weight = CardExtensions::CalculateWeight(data, _trucoMode, turned);
    card->IsManilha = CardExtensions::IsManilha(data, _trucoMode, turned);
    card->SetOwner(owner);
    return card;
}

// ---- deal

void TurnVisualManager::TurnStarted(const std::vector<NetTrucoPlayer*>& players,
                                    const std::vector<CardData>& cards, NetTrucoPlayer* dealer,
                                    GameTeam matchPointTeam) {
    // A routine left from the last hand would run on into this one; TurnFinishedRoutine, for
    // instance, ends by disposing all cards and would take the newly dealt ones away.
    StopAllRoutines();
    const int dealerPosition = ClampPosition(PositionOf(dealer));
    StartRoutine(TurnStartedRoutine(players, cards, dealerPosition, matchPointTeam));
}

// Waits until the animator is in the named state, is gone, or kAnimationWaitSeconds have passed. A
// null animator ends the wait at once, so callers need no test of their own.
Routine TurnVisualManager::WaitForState(platform::anim::Animator* animator, std::string state) {
    if (!animator) co_return;
    struct Wait {
        platform::engine::Ref<platform::anim::Animator> animator;
        std::string state;
        double until;
        const platform::engine::World* world;
        bool Done() const {
            auto* a = animator.Get();
            return !a || a->currentStateName() == state || world->clock().timeAsDouble() >= until;
        }
    };
    // The deadline is fixed once, at the start: a wait begun at second 10 gives up at second 13.
    // The animator is held by Ref because it may be destroyed while the routine sleeps.
    const Wait wait{animator, state, world().clock().timeAsDouble() + kAnimationWaitSeconds, &world()};
    // One pointer only: the predicate must stay in the function's own storage under this compiler.
    co_await WaitUntil{[w = &wait] { return w->Done(); }};
    // The state is tested again instead of the clock, so reaching it just at the deadline is not
    // reported, and neither is an animator that has gone.
    if (auto* a = wait.animator.Get(); a && a->currentStateName() != state)
        Log::Error("table: '{}' never reached '{}' (at '{}'); going on", a->gameObject().name(), state,
                   a->currentStateName());
}

// The vectors are taken by value because the routine outlives the event call that supplied them;
// references could dangle after the first wait.
Routine TurnVisualManager::TurnStartedRoutine(std::vector<NetTrucoPlayer*> players,
                                              std::vector<CardData> cards, int dealerPosition,
                                              GameTeam matchPointTeam) {
    _dealerPosition = dealerPosition;
    // Positions count from 0 and animation names from 1, so a dealer at position 2 uses
    // Player_3_Shuffle and waits for ShuffleDeck_IDDLE_P3.
    const std::string n = std::to_string(dealerPosition + 1);
    // Has to come before the first spawn, since it sends every card of the pool back.
    DisposeAllCards();
    if (_AnimDeckOnTable) {
        // Clears a return request that may still be pending from an earlier deal, so that it
        // cannot cut the new shuffle short.
        _AnimDeckOnTable->ResetTrigger("ReturnIddle");
        _AnimDeckOnTable->SetTrigger("Player_" + n + "_Shuffle");
    }
    if (_powerOfCardsText) _powerOfCardsText->setText(TurnVisualRules::TextShuffling);
    co_await WaitForState(_AnimDeckOnTable, "ShuffleDeck_IDDLE_P" + n);
    if (_powerOfCardsText) _powerOfCardsText->setText(TurnVisualRules::TextDealingDecks);

    const int seatCount = static_cast<int>(players.size());
    // DealOrder decides only when a seat is served, not which cards it gets. The receiver is an
    // index into players.
    for (int receiver : TurnVisualRules::DealOrder(seatCount, dealerPosition)) {
        auto* seat = players[static_cast<size_t>(receiver)];
        if (!seat) continue;
        for (int j = 0; j < 3; ++j) {
            // Cards lie in seat order, three to a seat: seat 2, slot 1 takes card 2 * 3 + 1 = 7.
            const size_t deal = static_cast<size_t>(receiver) * 3 + static_cast<size_t>(j);
            if (deal >= cards.size()) {
                Log::Error("table: no dealt card {} of {}", deal, cards.size());
                continue;
            }
            auto* card = SpawnFor(cards[deal], seat);
            if (!card) continue;
            // The flight below suspends the routine, and the card may be gone when it resumes; the
            // raw pointer could not tell.
            platform::engine::Ref<TableCard> ref(card);
            if (_cardStartPos) card->AttachTo(_cardStartPos->transform());
            card->SetSortingOrder(kFlyingOrder);
            // Each flight is awaited before the next spawn, so cards leave the deck one by one and
            // the deal's length grows with the number of seats.
            co_await card->PlayHandAnim(dealerPosition, ClampPosition(PositionOf(seat)),
                                        TurnVisualRules::DealCardSeconds);
            if (!ref) continue;
            // The seat receives the card only after it has landed. The engine waits for full
            // hands, so adding it earlier would let play begin during the flight.
            MatchTable::AddCardObject(*seat, j, ref.Get());
            ShowInCardView(seat, j, ref.Get());
        }
    }
    // The turned card must be in place before the legend, because DisplayPowerOfCards reads it
    // from _turnCard. In the other modes _turnCard stays empty and the legend is built with
    // CardData::Null.
    if (_trucoMode == TrucoMode::PAULISTA_SUJO || _trucoMode == TrucoMode::PAULISTA_LIMPO) DisplayTurnCard();
    DisplayPowerOfCards();
    if (_trucoMode != TrucoMode::MINEIRO && _AnimManilhaOnTable) {
        _AnimManilhaOnTable->gameObject().SetActive(true);
        _AnimManilhaOnTable->SetTrigger("Sender_" + n);
        co_await WaitForState(_AnimManilhaOnTable, "Send_P" + n);
    }
    if (_AnimDeckOnTable) _AnimDeckOnTable->SetTrigger("ReturnIddle");
    co_await WaitForState(_AnimDeckOnTable, "ReturnShuffleDeck_P" + n);
    // Comes last because the balloons copy the card faces out of the seats, which have to be
    // filled by then.
    if (matchPointTeam != GameTeam::NONE) ShowMatchPointBalloons(matchPointTeam);
}

void TurnVisualManager::DisplayTurnCard() {
    if (!_turnManager) return;
    // The turned card belongs to no seat, hence the null owner.
    auto* card = SpawnFor(_turnManager->GetTurnCard(), nullptr);
    if (!card) return;
    card->SetSortingOrder(kTurnCardOrder);
    if (_manilhaPosition) card->AttachTo(_manilhaPosition->transform());
    card->transform().setLocalScale({1, 1, 1});
    card->SetContentVisible(true);
    _turnCard = card;
}

void TurnVisualManager::DisplayPowerOfCards() {
    if (!_powerOfCardsText) return;
    const CardData turned = _turnCard ? _turnCard->Data : CardData::Null;
    _powerOfCardsText->setText(TurnVisualRules::PowerOfCards(_trucoMode, turned));
}

void TurnVisualManager::ShowMatchPointBalloons(GameTeam team) {
    if (!_playerManager) return;
    auto* local = LocalPlayer();
    // With no local player LocalTeam is NONE, which the deal and the recovery both rule out before
    // calling, so no hand is revealed then.
    const bool ours = team == LocalTeam();
    for (auto* seat : _playerManager->Players()) {
        if (!seat || seat->Team != team || seat == local) continue;
        auto* figure = Figure(seat);
        auto* balloon = figure ? figure->Balloon() : nullptr;
        if (!balloon) continue;
        balloon->BeginRequest();
        // Rivals get only the waiting balloon. The faces below are shown just for a partner, when
        // the local team is the one deciding.
        if (!ours) continue;
        std::vector<std::shared_ptr<platform::render::Sprite>> faces;
        for (const auto& ref : seat->Cards())
            if (auto* card = dynamic_cast<TableCard*>(ref.Get())) faces.push_back(card->Front());
        balloon->ShowCards(faces);
    }
}

void TurnVisualManager::ShowInCardView(NetTrucoPlayer* seat, int slot, TableCard* card) {
    const int position = PositionOf(seat);
    // The position is used as an array index below, so -1 must not get past this line.
    if (position < 0 || !card) return;
    if (auto* view = playerCardView[static_cast<size_t>(position)])
        view->SetCard(slot, card->Front(), card->IsManilha, seat->Data.UserNickName);
}

// ---- moves, truco and answers

void TurnVisualManager::BeginMove(NetTrucoPlayer* player, float time) {
    if (!_turnManager) return;
    auto* level = _levelVisuals ? _levelVisuals->OpenedLevel() : nullptr;
    // Goes through all seats, not just the mover, so that a timer left running on another panel is
    // ended in the same pass.
    for (auto* seat : _turnManager->Players()) {
        auto* figure = Figure(seat);
        auto* panel = figure ? figure->Panel() : nullptr;
        if (seat == player) {
            if (panel) panel->BeginTurn(time, false);
            if (level && PositionOf(seat) >= 0) level->ShowTurn(PositionOf(seat));
        } else if (panel) {
            panel->EndTurn();
        }
    }
}

void TurnVisualManager::RaiseTruco(NetTrucoPlayer* player, TurnPoints stake, float time) {
    if (!player || !_turnManager) return;
    if (auto* figure = Figure(player); figure && figure->Panel()) figure->Panel()->EndTurn();
    // Only the master asks for the voice, so a raise leads to one PlayVoice call and not one from
    // each client.
    if (IsMaster()) {
        const VoiceClip voice = VoiceService::GetTrucoVoice(stake);
        if (voice != VoiceClip::None) player->PlayVoice(voice, 0);
    }
    auto* local = LocalPlayer();
    for (auto* seat : _turnManager->Players()) {
        // Those who must answer are the seats of the other team. The local seat is left out: when
        // a rival calls in a two-seat match, no balloon opens here.
        if (!seat || seat->Team == player->Team || seat == local) continue;
        auto* figure = Figure(seat);
        if (!figure) continue;
        if (auto* balloon = figure->Balloon()) balloon->BeginRequest();
        if (auto* panel = figure->Panel()) panel->BeginTurn(time, true);
    }
}

void TurnVisualManager::PlayerRespondTruco(NetTrucoPlayer* player, TrucoAnswerId answer) {
    // The local seat never had a waiting balloon opened by RaiseTruco, so there is nothing to turn
    // into an answer.
    if (!player || player == LocalPlayer()) return;
    auto* figure = Figure(player);
    if (!figure) return;
    if (auto* balloon = figure->Balloon()) balloon->Respond(answer);
    if (auto* panel = figure->Panel()) panel->EndTurn();
}

void TurnVisualManager::PlayerRespondMatchPoint(NetTrucoPlayer* player, bool accept) {
    if (!player || player == LocalPlayer()) return;
    auto* figure = Figure(player);
    // A match point answer borrows the truco accept and decline replies. No panel is ended, since
    // ShowMatchPointBalloons starts no timer.
    if (auto* balloon = figure ? figure->Balloon() : nullptr)
        balloon->Respond(accept ? TrucoAnswerId::ACCEPT : TrucoAnswerId::DECLINE);
}

void TurnVisualManager::OnTeamRespondTruco(NetTrucoPlayer* player, TrucoAnswerId answer) {
    // A raise is not spoken here, because RaiseTruco picks the voice for the new stake.
    if (!player || answer == TrucoAnswerId::RAISE_VALUE) return;
    player->PlayVoice(answer == TrucoAnswerId::ACCEPT ? VoiceClip::Accept : VoiceClip::Decline, 0);
}

void TurnVisualManager::OnTeamRespondMatchPoint(NetTrucoPlayer* player, bool accept) {
    if (player) player->PlayVoice(accept ? VoiceClip::Accept : VoiceClip::Decline, 0);
}

// ---- round and hand end

void TurnVisualManager::ClearBallonsAndPanels() {
    if (!_turnManager) return;
    for (auto* seat : _turnManager->Players()) {
        auto* figure = Figure(seat);
        if (!figure) continue;
        if (auto* balloon = figure->Balloon()) balloon->HideImmediate();
        if (auto* panel = figure->Panel()) panel->EndTurn();
    }
}

void TurnVisualManager::RoundFinished(GameTeam, int) {
    if (auto* level = _levelVisuals ? _levelVisuals->OpenedLevel() : nullptr) level->HideTurns();
    ClearBallonsAndPanels();
    StartRoutine(RoundFinishedRoutine());
}

Routine TurnVisualManager::RoundFinishedRoutine() {
    // The list is read afresh on each pass because it can change while a throw is awaited, for
    // example when DisposeAllCards empties it.
    while (!_tableCards.empty()) {
        // The Ref is copied and removed before the wait. The end of a hand starts a second run of
        // this routine, and a card still in the list could then be thrown twice.
        auto ref = _tableCards.front();
        _tableCards.erase(_tableCards.begin());
        if (!ref) continue;
        co_await ref->PlayAnim(CardAnimation::THROW, kThrowSeconds);
        // The card may have been released during the throw, so the Ref is tested again.
        if (ref) ref->Hide();
    }
}

void TurnVisualManager::TurnFinished(GameTeam, TurnPoints) {
    if (_AnimManilhaOnTable) _AnimManilhaOnTable->gameObject().SetActive(false);
    StartRoutine(TurnFinishedRoutine());
}

// Throws the remaining cards before disposing: DisposeAllCards clears _tableCards, and in the
// opposite order there would be nothing left to throw.
Routine TurnVisualManager::TurnFinishedRoutine() {
    co_await WaitForSeconds{0.5f};
    if (_uiController) _uiController->ClearCards();
    co_await RoundFinishedRoutine();
    DisposeAllCards();
    ClearBallonsAndPanels();
}

// Seats give up their cards first, then the references held here are dropped, and the pool takes
// the cards back last. It can be called with nothing dealt, as at the first hand.
void TurnVisualManager::DisposeAllCards() {
    if (_turnManager)
        for (auto* seat : _turnManager->Players())
            if (seat) seat->DisposeCards();
    // Cleared so that the legend and TurnCard() cannot pick up the last hand's turned card.
    _turnCard = nullptr;
    // Pooled cards come back as other cards; nothing may still throw them.
    _tableCards.clear();
    if (_pool) _pool->DisposeAll();
}

}  // namespace Varnel::Games
