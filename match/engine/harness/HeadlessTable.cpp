/*
 * Turns the engines' events for one client into dealt, played and cleared card objects, and logs
 * them. Attach must run before OnStartGame, which subscribes the handlers once. A new hand opens a
 * log entry and starts DealRoutine; later events fill that entry until the finish event closes it
 * and starts ClearRoutine. Card objects circulate between pool_ and inUse_.
 */
#include "match/engine/harness/HeadlessTable.h"

#include <algorithm>

#include "match/engine/CardObject.h"
#include "match/engine/GameManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/rules/CardExtensions.h"
#include "match/rules/TrucoModeExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace Varnel::Games::harness {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using platform::engine::WaitUntil;
using Varnel::BaseNetworking::NetRoom;

std::string HeadlessTable::CharacterName(int characterId) const {
    return "Truqueiro " + std::to_string(characterId);
}

std::string HeadlessTable::GetClipText(int, VoiceClip clip, int index) const {
    return std::string(platform::engine::EnumName(clip)) + " " + std::to_string(index);
}

void HeadlessTable::Attach(TurnManager* turn, GameManager* game, MatchManager* match,
                           PlayerManager* players) {
    turn_ = turn;
    game_ = game;
    match_ = match;
    players_ = players;
    // The figures keep a pointer to now_ and read it in EndTurn to measure the time used, so the
    // handlers below must keep now_ current.
    for (auto& f : figures_) f.SetClock(&now_);
}

void HeadlessTable::OnStartGame() {
    // A second call would subscribe everything again and log each event twice. A call before
    // Attach leaves connected_ false, so a later one can still connect.
    if (connected_ || !turn_ || !game_ || !match_) return;
    connected_ = true;
    auto* turn = turn_;
    auto* game = game_;
    auto* match = match_;
    turn->OnTurnStarted.Add([this](const TurnManager::Seats& seats, const std::vector<CardData>& cards,
                                   NetTrucoPlayer* dealer, GameTeam mp) {
        // A ClearRoutine still waiting from the previous hand would otherwise dispose of the new
        // hand's cards, and an unfinished deal would go on adding old ones.
        StopAllRoutines();
        DisposeAllCards();
        tento_ = TrucoModeExtensions::GetValue(turn_->Mode, TurnPoints::NORMAL);
        stake_ = TurnPoints::NORMAL;
        TableLog::Hand hand;
        hand.cards = cards;
        hand.matchPointTeam = mp;
        // The seat after the dealer leads, wrapping round: with four seats and dealer 3, (3 + 1) %
        // 4 gives seat 0.
        if (dealer && !seats.empty())
            hand.leader = (turn_->GetPlayerId(dealer) + 1) % static_cast<int>(seats.size());
        log_.hands.push_back(hand);
        StartRoutine(DealRoutine(cards));
    });
    turn->OnPlayCard.Add([this](NetTrucoPlayer* seat, int slot, bool, int, int, GameTeam) {
        now_ = world().clock().timeAsDouble();
        if (!log_.hands.empty()) log_.hands.back().plays.emplace_back(turn_->GetPlayerId(seat), slot);
        seat->UseCard(slot);
    });
    turn->OnBeginMove.Add([this](NetTrucoPlayer* seat, float timer) {
        now_ = world().clock().timeAsDouble();
        if (auto* f = dynamic_cast<HeadlessFigure*>(seat->Character())) f->BeginTurn(now_, timer);
    });
    turn->OnTurnFinished.Add([this](GameTeam team, TurnPoints stake) {
        if (!log_.hands.empty()) {
            auto& h = log_.hands.back();
            // From here OpenHand returns null, so raises or rounds that arrive before the next
            // hand are not added to this one.
            h.finished = true;
            h.winner = team;
            h.stake = stake;
        }
        StartRoutine(ClearRoutine());
    });
    turn->OnRaiseTurnPoints.Add([this](TurnPoints points) {
        ++log_.stakeRaises;
        tento_ = TrucoModeExtensions::GetValue(turn_->Mode, points);
        stake_ = points;
        if (auto* h = OpenHand()) {
            h->maxStake = std::max(h->maxStake, static_cast<int>(points));
            ++h->raises;
        }
    });
    turn->OnRoundFinish.Add([this](GameTeam team, int round) {
        log_.rounds.emplace_back(team, round);
        if (auto* h = OpenHand()) h->rounds.push_back(round);
    });
    turn->OnRecover.Add([this](TurnRecoverPoint, GameTeam mp, NetTrucoPlayer*, NetTrucoPlayer*,
                               const std::vector<CardData>& cards, const std::vector<std::int32_t>& used, int,
                               GameTeam) {
        ++log_.recoveries;
        // A client that joined the running match sees its first hand here.
        if (!OpenHand() && !cards.empty()) {
            TableLog::Hand hand;
            hand.cards = cards;
            hand.matchPointTeam = mp;
            hand.rebuilt = true;
            // CheckMatch expects the final stake minus stakeAtStart to equal the raises logged, so
            // a rebuilt hand counts from the stake it was found at.
            hand.stakeAtStart = stake_;
            hand.maxStake = static_cast<int>(stake_);
            // A deal index packs seat and slot, three cards a seat: 7 becomes seat 2, slot 1.
            for (auto deal : used) hand.plays.emplace_back(deal / 3, deal % 3);
            log_.hands.push_back(hand);
        }
        StopAllRoutines();
        DisposeAllCards();
        const auto& seats = turn_->Players();
        for (size_t s = 0; s < seats.size(); ++s) {
            for (int i = 0; i < 3; ++i) {
                size_t deal = s * 3 + static_cast<size_t>(i);
                if (deal >= cards.size()) continue;
                auto* obj = TakeCard();
                obj->Data = cards[deal];
                obj->Weight = CardExtensions::CalculateWeight(cards[deal], turn_->Mode, turn_->GetTurnCard());
                obj->IsManilha = CardExtensions::IsManilha(cards[deal], turn_->Mode, turn_->GetTurnCard());
                obj->Used =
                    std::find(used.begin(), used.end(), static_cast<std::int32_t>(deal)) != used.end();
                seats[s]->AddCardObject(i, obj, true);
            }
        }
    });
    // The master's subscriber makes the answering seat speak.
    turn->OnTeamRespondTruco.Add([](NetTrucoPlayer* seat, TrucoAnswerId answer) {
        if (seat)
            seat->PlayVoice(answer == TrucoAnswerId::DECLINE ? VoiceClip::Decline : VoiceClip::Accept, 0);
    });
    turn->OnTeamRespondMatchPoint.Add([](NetTrucoPlayer* seat, bool accept) {
        if (seat) seat->PlayVoice(accept ? VoiceClip::Accept : VoiceClip::Decline, 0);
    });
    game->OnUpdatePoints.Add([this](int p1, int p2) {
        lastPoint01_ = p1;
        lastPoint02_ = p2;
        log_.scores.emplace_back(p1, p2);
        log_.lastScoreTime = world().clock().timeAsDouble();
    });
    match->OnGameComplete.Add([this](GameTeam) { ++log_.gameEnds; });
    match->OnPreFinishGame.Add([this](GameTeam) { ++log_.preFinishes; });
    match->OnMatchComplete.Add([this](GameTeam winner) {
        // The simulation loops poll this value, so setting it marks the client as done.
        log_.matchWinner = winner;
        log_.matchCompleteTime = world().clock().timeAsDouble();
    });
}

TableLog::Hand* HeadlessTable::OpenHand() {
    if (log_.hands.empty() || log_.hands.back().finished) return nullptr;
    return &log_.hands.back();
}

// Hands out the most recently returned card that still exists, dropping references whose object is
// gone, and creates one when the pool runs dry. Only Used is reset, so the caller must set Data,
// Weight and IsManilha.
CardObject* HeadlessTable::TakeCard() {
    while (!pool_.empty()) {
        auto ref = pool_.back();
        pool_.pop_back();
        if (auto* card = ref.Get()) {
            card->Used = false;
            inUse_.push_back(ref);
            return card;
        }
    }
    auto* go = world().CreateGameObject("Card", &gameObject());
    auto* card = go->AddComponent<CardObject>();
    inUse_.push_back(card);
    return card;
}

// Seats let go of their cards before the objects return to the pool, or a seat could still hold
// one that TakeCard gives to another.
void HeadlessTable::DisposeAllCards() {
    if (turn_)
        for (auto* seat : turn_->Players()) seat->DisposeCards();
    for (auto& ref : inUse_) pool_.push_back(ref);
    inUse_.clear();
}

// Takes the cards by value because it runs on across frames, when the event's own list may be
// gone. With the default times and two seats, the first card lands after about 0.6 s and the sixth
// after about 1.1 s.
Routine HeadlessTable::DealRoutine(std::vector<CardData> cards) {
    co_await WaitForSeconds{shuffleSeconds};
    const auto& seats = turn_->Players();
    // The last entry serves as the turned card when the others are weighed; an empty list ends the
    // deal before any card is taken.
    const CardData turned = cards.empty() ? CardData::Null : cards.back();
    for (size_t s = 0; s < seats.size(); ++s) {
        for (int i = 0; i < 3; ++i) {
            size_t deal = s * 3 + static_cast<size_t>(i);
            if (deal >= cards.size()) co_return;
            co_await WaitForSeconds{dealSecondsPerCard};
            auto* obj = TakeCard();
            obj->Data = cards[deal];
            obj->Weight = CardExtensions::CalculateWeight(cards[deal], turn_->Mode, turned);
            obj->IsManilha = CardExtensions::IsManilha(cards[deal], turn_->Mode, turned);
            seats[s]->AddCardObject(i, obj);
        }
    }
}

// A new hand or a recovery within the half second stops this routine and clears the table itself.
Routine HeadlessTable::ClearRoutine() {
    co_await WaitForSeconds{0.5f};
    DisposeAllCards();
}

}  // namespace Varnel::Games::harness
