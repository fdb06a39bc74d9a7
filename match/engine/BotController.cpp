/*
 * Turns the seat's requests into delayed bot answers: a request starts a routine that waits
 * AnswerDelay, then takes a BotView of the table, lets BotBrain decide and passes the result to
 * the callback. Partner talk takes another path: ReturnInteraction stores a wish in botAction,
 * which the next move uses up, and may start a spoken or shown reply. All waits are routines of
 * this component, so ClearRequests drops pending answers and pending signals or replies alike, and
 * a dropped request's callback is not run.
 */
#include "match/engine/BotController.h"

#include "match/engine/GameManager.h"
#include "match/engine/IMatchTable.h"
#include "match/engine/ISeatFigure.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/net/NetRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

// A failed search is not remembered: a null result leaves the cache empty, so the next call looks
// again, and callers have to test for null.
TurnManager* BotController::Turn() {
    if (!_turn) _turn = world().FindObjectOfType<TurnManager>();
    return _turn;
}

GameManager* BotController::Game() {
    if (!_gameManager) _gameManager = world().FindObjectOfType<GameManager>();
    return _gameManager;
}

// Decision draws and cosmetic delays come from separate generators, so the length of a balloon
// delay doesn't shift the draws behind a move. BotBrain counts on 0 to 99 here.
int BotController::Roll() {
    return world().Service<MatchRandom>().BotChance.Range(0, 100);
}

float BotController::CosmeticRange(float min, float max) {
    return world().Service<MatchRandom>().Cosmetic.Range(min, max);
}

namespace {
// Slot positions are kept: an empty slot stays at its defaults (not present, weight -1) rather
// than closing up, so an index chosen from this hand names the same slot of the seat.
BotHand HandOf(const NetTrucoPlayer& seat) {
    BotHand hand{};
    for (size_t i = 0; i < 3; ++i) {
        auto* card = seat.Cards()[i].Get();
        if (card) hand[i] = BotCard{true, card->Weight, card->Used};
    }
    return hand;
}
}  // namespace

BotHand BotController::MyCards() const {
    return _player ? HandOf(*_player) : BotHand{};
}

BotView BotController::MakeView() {
    BotView v;
    if (!_player) return v;
    // A follower deciding for its own seat reads the hand as the room holds it now: its handlers
    // only re-read what their events need.
    if (!Varnel::BaseNetworking::NetRoom::IsMasterClient()) {
        // The refresh has to come before the reads below, which copy turn and game state into the
        // view.
        if (auto* turn = Turn()) turn->RecoverNetworkProps();
        if (auto* game = Game()) game->RecoverNetworkProps();
    }
    v.MyTeam = _player->Team;
    v.MyCards = HandOf(*_player);
    auto* players = _player->Manager();
    if (players) {
        // Team size follows from the seat count: two seats give 1, four give 2.
        v.TeamSize = players->Players().size() > 2 ? 2 : 1;
        for (auto* seat : players->Players()) {
            if (seat->Team != _player->Team) continue;
            if (seat != _player) v.PartnerCards.push_back(HandOf(*seat));
            if (!seat->Data.IsBot) v.MyTeamHaveHuman = true;
        }
        if (auto* table = players->Table()) {
            v.tento = table->tento();
            v.lastPoint01 = table->lastPoint01();
            v.lastPoint02 = table->lastPoint02();
            v.Tutorial = table->kindOfTutorial();
        }
    }
    if (auto* turn = Turn()) {
        auto info = turn->GetRoundWinningInfo();
        v.TableWeight = info.winningWeight;
        v.TableTeam = info.team;
        v.TurnRound = turn->TurnRound;
        v.RoundMoves = turn->RoundMoves;
        v.HandMatchPointTeam = turn->MatchPointTeam;
        auto hand = turn->View();
        // Round1Winner is NONE both before the first round ends and after a draw, so this flag is
        // what tells the two apart.
        v.Round1Settled = HandRules::SettledRounds(hand) > 0;
        v.Round1Winner = HandRules::RoundWinner(hand, 0);
    }
    if (auto* game = Game()) v.GameMatchPointTeam = game->GetMatchPointTeam();
    return v;
}

void BotController::OnReceiveCard(int index, CardData) {
    // Slot 2 is the last of the three, so the signal is considered once per deal and not after
    // each card.
    if (index != 2) return;
    int best = BotBrain::GetMyBestCard(MyCards());
    // Weight 8 is the lowest for which SignalFor gives a signal; with a best card of 7 no routine
    // is started.
    if (best >= 8) StartRoutine(SignalStep(BotBrain::SignalFor(best)));
}

Routine BotController::SignalStep(StickersSignal signal) {
    co_await WaitForSeconds{CosmeticRange(1.0f, 2.5f)};
    // The seat is tested again because it may have been cleared with SetPlayer during the wait.
    if (_player) _player->SendStickerSignal(signal);
}

void BotController::MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) {
    StartRoutine(MoveStep(info, std::move(callback)));
}

// The parameters are taken by value because the routine outlives the call that started it;
// references would dangle after the wait.
Routine BotController::MoveStep(MoveInfo info, std::function<void(MoveAnswer)> callback) {
    co_await WaitForSeconds{AnswerDelay};
    // Built after the wait, so the decision rests on the table as it is when the answer is given.
    auto view = MakeView();
    CardResult result;
    bool pe = false;
    // botAction goes in by reference: DecideMove resets it to None once used, so a partner's
    // request steers one card only.
    auto answer = BotBrain::DecideMove(
        view, info.CanTruco, info.CanCover, botAction, [this] { return Roll(); }, &result, &pe);
    // The flag holds only while the callback runs; code that reads it later sees false.
    botIsPe = pe;
    callback(answer);
    botIsPe = false;
}

void BotController::TrucoRequested(TrucoInfo, std::function<void(TrucoAnswerId)> callback) {
    StartRoutine(TrucoStep(std::move(callback)));
}

Routine BotController::TrucoStep(std::function<void(TrucoAnswerId)> callback) {
    co_await WaitForSeconds{AnswerDelay};
    callback(BotBrain::DecideTruco(MakeView(), [this] { return Roll(); }));
}

void BotController::MatchPointRequested(MatchPointInfo, std::function<void(bool)> callback) {
    StartRoutine(MatchPointStep(std::move(callback)));
}

Routine BotController::MatchPointStep(std::function<void(bool)> callback) {
    co_await WaitForSeconds{AnswerDelay};
    callback(BotBrain::DecideMatchPoint(MakeView()));
}

void BotController::ReturnInteraction(VoiceClip clip, int index) {
    auto r = BotBrain::ReturnInteraction(clip, index, MyCards());
    if (!r.Changes) return;
    // An answer without an action leaves an earlier, still unused request in place.
    if (r.Action != BotAction::None) botAction = r.Action;
    auto* players = _player ? _player->Manager() : nullptr;
    // The request above counts on any machine, but balloon and voice are only for the team of the
    // local player.
    bool localTeam = players && _player && players->LocalTeam() == _player->Team;
    if (!localTeam) return;
    if (r.OkBalloon) StartRoutine(CallBalloonOk());
    if (r.ReplyLine >= 0) StartRoutine(PlayBotVoice(VoiceClip::Team, r.ReplyLine));
}

Routine BotController::PlayBotVoice(VoiceClip clip, int index) {
    co_await WaitForSeconds{CosmeticRange(1.0f, 2.0f)};
    auto* players = _player ? _player->Manager() : nullptr;
    auto* table = players ? players->Table() : nullptr;
    auto* figure = _player ? _player->Character() : nullptr;
    // A voice may have fewer lines than the reply table asks for; the bot then stays silent.
    if (!table || !figure || index >= table->GetVoiceAmount(_player->VoiceId(), clip)) co_return;
    figure->ShowBalloonText(table->GetClipText(_player->VoiceId(), clip, index),
                            table->GetClipLength(_player->VoiceId(), clip, index) + 1.0f);
    figure->PlayVoice(clip, index);
}

Routine BotController::CallBalloonOk() {
    co_await WaitForSeconds{CosmeticRange(1.0f, 2.0f)};
    if (_player && _player->Character()) _player->Character()->ShowOkBalloon();
}

}  // namespace Varnel::Games
