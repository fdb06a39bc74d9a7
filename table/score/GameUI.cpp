/*
 * Turns the events of the match engines into the score display. Constructor stores the engines and
 * subscribes to the game start, stake, score and game-complete events; GameStarted adds the
 * remaining handlers, assigns the two panels to teams and starts the clock. The handlers then
 * update hand value, scores, bullets and banner, and the end of the match stops the clock before
 * the results open. The last scores are kept here as plain numbers, because the panels may still
 * be animating. Each subscription leaves an undo entry that OnDestroy runs.
 */
#include "table/score/GameUI.h"

#include <fmt/format.h>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "match/engine/GameManager.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/MatchManager.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "match/rules/GameTeamExtensions.h"
#include "match/rules/TrucoModeExtensions.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;

namespace {
// The presence the match sets (the records' PlayerStatus value).
constexpr std::int32_t kPlayingOnline = 4;

// Connects a member function to an event and stores the matching removal. The handler holds a raw
// owner pointer, so the owner must run the stored removals before it goes.
template <class... Args, class Owner, class Method>
void Subscribe(platform::engine::Event<Args...>& event, Owner* owner, Method method,
               platform::engine::Ref<platform::engine::Component> source,
               std::vector<std::function<void()>>& unsubscribe) {
    auto token = event.Add([owner, method](Args... args) { (owner->*method)(args...); });
    // The event is held by reference and lives inside its source, so the Ref is tested first: an
    // engine destroyed before this view has no event left to touch.
    unsubscribe.push_back([&event, token, source] {
        if (source) event.Remove(token);
    });
}
}  // namespace

// Call it once per view, with the panels already set: these subscriptions have no guard, so a
// second call would register the handlers twice.
void GameUI::Constructor(GameRoomManager& roomManager, PlayerManager& playerManager,
                         MatchManager& matchManager) {
    Hide(true);
    _roomManager = &roomManager;
    _playerManager = &playerManager;
    _matchManager = &matchManager;
    _gameManager = matchManager.GetGameManager();
    _turnManager = _gameManager ? _gameManager->GetTurnManager() : nullptr;
    // The scene positions are remembered here because GameStarted reassigns the team members;
    // working from those again would swap the panels back on a second start.
    localPanel_ = _team1Points;
    rivalPanel_ = _team2Points;

    Subscribe(roomManager.OnStartGame, this, &GameUI::GameStarted, &roomManager, unsubscribe_);
    if (_turnManager)
        Subscribe(_turnManager->OnRaiseTurnPoints, this, &GameUI::UpdateTurnPoints, _turnManager,
                  unsubscribe_);
    if (_gameManager)
        Subscribe(_gameManager->OnUpdatePoints, this, &GameUI::UpdatePoints, _gameManager, unsubscribe_);
    Subscribe(matchManager.OnGameComplete, this, &GameUI::GameComplete, &matchManager, unsubscribe_);

    bool bestOfThree = NetRoom::InRoom() && TrucoRoom::IsBestOfThree(NetRoom::RoomProperties());
    if (_gamePoints) {
        _gamePoints->gameObject().SetActive(bestOfThree);
        // A single game needs one bullet, a best-of-three room three.
        _gamePoints->Init(bestOfThree ? 3 : 1);
        _gamePoints->Clear();
    }
    if (_roundPoints) {
        _roundPoints->Init(3);
        _roundPoints->Clear();
    }
    if (_team1Points) _team1Points->SetPoints(0);
    if (_team2Points) _team2Points->SetPoints(0);
    SetBanner(false);
}

void GameUI::GameStarted() {
    if (auto* records = VNTools::Get<IPlayerRecords>()) records->SetOnlineStatus(kPlayingOnline);
    // The game start can be raised more than once; the flag keeps the handlers below from being
    // added again and running twice for one event.
    if (!gameSubscribed_) {
        gameSubscribed_ = true;
        if (_matchManager) {
            Subscribe(_matchManager->BeforeStartGame, this, &GameUI::BeforeStartGame, _matchManager,
                      unsubscribe_);
            Subscribe(_matchManager->OnPreFinishGame, this, &GameUI::PreFinishMatch, _matchManager,
                      unsubscribe_);
        }
        if (_turnManager) {
            Subscribe(_turnManager->OnTurnStarted, this, &GameUI::TurnStarted, _turnManager, unsubscribe_);
            Subscribe(_turnManager->OnRoundFinish, this, &GameUI::RoundFinished, _turnManager, unsubscribe_);
            Subscribe(_turnManager->OnGameFinish, this, &GameUI::OnGameFinish, _turnManager, unsubscribe_);
            Subscribe(_turnManager->OnTurnFinished, this, &GameUI::TurnFinished, _turnManager, unsubscribe_);
        }
    }
    if (_pointsExp) _pointsExp->InitializedPoints();
    // The scene's first panel always shows the local team; afterwards _team1Points is TEAM_1's.
    GameTeam local = GetPlayerTeam();
    GameTeam rival = GameTeamExtensions::GetOpposite(local);
    if (localPanel_) localPanel_->Init(local);
    if (rivalPanel_) rivalPanel_->Init(rival);
    // With the local player on TEAM_2, _team1Points becomes the second panel, so a score of 5 to 9
    // shows 9 on the first.
    bool swapped = local == GameTeam::TEAM_2;
    _team1Points = swapped ? rivalPanel_ : localPanel_;
    _team2Points = swapped ? localPanel_ : rivalPanel_;
    if (gameTimerController) gameTimerController->SetStartGame(true);
    ShowWithoutSound();
}

GameTeam GameUI::GetPlayerTeam() const {
    // A team other than TEAM_2 falls back to TEAM_1, so callers can rely on a definite side.
    GameTeam team = _playerManager ? _playerManager->LocalTeam() : GameTeam::TEAM_1;
    return team == GameTeam::TEAM_2 ? GameTeam::TEAM_2 : GameTeam::TEAM_1;
}

int GameUI::GetTeamPoins(GameTeam team) const {
    if (team == GameTeam::TEAM_1) return _team1Points ? _team1Points->teamPoints : 0;
    if (team == GameTeam::TEAM_2) return _team2Points ? _team2Points->teamPoints : 0;
    return 0;
}

TrucoMode GameUI::RoomMode() const {
    TrucoMode mode = NetRoom::InRoom() ? TrucoRoom::GetTrucoMode(NetRoom::RoomProperties()) : TrucoMode::NONE;
    // The room's variant goes first; the turn manager's counts when there is no room or the room
    // gives NONE.
    if (mode == TrucoMode::NONE && _turnManager) mode = _turnManager->Mode;
    return mode;
}

void GameUI::UpdateTurnPoints(TurnPoints points) {
    TrucoMode mode = RoomMode();
    if (mode == TrucoMode::NONE) mode = TrucoMode::PAULISTA_SUJO;
    // An undefined stake stops here, before the value lookup, so tento, text and beans keep their
    // previous state.
    if (!platform::engine::EnumIsDefined<TurnPoints>(platform::engine::EnumToInt(points))) {
        platform::engine::Log::Warning("GameUI: no hand value at stake {}", static_cast<int>(points));
        return;
    }
    tento = TrucoModeExtensions::GetValue(mode, points);
    if (_turnPointsText) _turnPointsText->setText(std::to_string(tento));
    // A value of 3 lights beans 0 to 2 and hides the others.
    for (std::size_t i = 0; i < _turnBeansPoints.size(); ++i)
        if (_turnBeansPoints[i]) _turnBeansPoints[i]->SetActive(static_cast<int>(i) < tento);
}

void GameUI::UpdatePoints(int team1, int team2) {
    GameTeam local = GetPlayerTeam();
    // The comparison needs the scores from before this update, so it must precede the assignments
    // below. With 5 to 8 stored, an update to 12 to 8 counts as a comeback for TEAM_1; from 8 to 8
    // it does not.
    bool fromBehind = local == GameTeam::TEAM_1
                          ? team1 >= GameManager::MAX_POINTS && lastPoint01 < lastPoint02
                          : team2 >= GameManager::MAX_POINTS && lastPoint02 < lastPoint01;
    if (fromBehind && achievementsController) achievementsController->winComingFromBehind = true;
    lastPoint01 = team1;
    lastPoint02 = team2;
    if (_team1Points) _team1Points->SetPoints(team1);
    if (_team2Points) _team2Points->SetPoints(team2);
}

void GameUI::BeforeStartGame() {
    UpdateTurnPoints(TurnPoints::NORMAL);
    // Zeroing the stored scores also keeps the last game's result out of the next comeback check.
    UpdatePoints(0, 0);
}

void GameUI::TurnStarted(const TurnManager::Seats&, const std::vector<CardData>&, NetTrucoPlayer*, GameTeam) {
    UpdateTurnPoints(TurnPoints::NORMAL);
    if (_roundPoints) _roundPoints->Clear();
}

void GameUI::RoundFinished(GameTeam team, int round) {
    // Rounds count from 1 and bullets from 0, so round 2 fills bullet 1.
    if (_roundPoints) _roundPoints->SetWinner(round - 1, team, GetPlayerTeam());
    ShowResult(team == GameTeam::NONE ? _roundDrawMessage
                                      : fmt::format(fmt::runtime(_roundEndMessage), TeamName(team)));
}

void GameUI::TurnFinished(GameTeam team, TurnPoints) {
    // The hand's own credit reaches the tally from the game manager right after the hand's end:
    // the gain display waits a frame so that it counts this hand, not only the cards it killed.
    platform::engine::Ref<GameUI> self(this);
    // The callback looks the view up again through the Ref and does nothing if it has been
    // destroyed meanwhile.
    Invoke(
        [self] {
            if (auto* ui = self.Get(); ui && ui->_pointsExp) ui->_pointsExp->StartAnimationPoints();
        },
        0);
    ShowResult(team == GameTeam::NONE ? _turnDrawMessage
                                      : fmt::format(fmt::runtime(_turnEndMessage), TeamName(team)));
}

void GameUI::GameComplete(GameTeam winner) {
    GameTeam local = GetPlayerTeam();
    // Read from the scores: the panels' texts may still be counting up.
    int rivalScore = local == GameTeam::TEAM_1 ? lastPoint02 : lastPoint01;
    if (auto* records = VNTools::Get<IPlayerRecords>()) {
        // PerfectGameTwice is reported with 1 or 0 after each completed game, PerfectGame just
        // when the rivals have no points.
        if (winner == local && rivalScore == 0) {
            records->SetAchievement(IPlayerRecords::AchievementsEnum::PerfectGame, 1);
            records->SetAchievement(IPlayerRecords::AchievementsEnum::PerfectGameTwice, 1);
        } else {
            records->SetAchievement(IPlayerRecords::AchievementsEnum::PerfectGameTwice, 0);
        }
    }
    // The counter moves on only while the row is active, so the first game takes bullet 0 and the
    // second bullet 1.
    if (_gamePoints && _gamePoints->gameObject().activeSelf())
        _gamePoints->SetWinner(gamesShown_++, winner, local);
    if (winner == GameTeam::TEAM_1 || winner == GameTeam::TEAM_2)
        ShowResult(fmt::format(fmt::runtime(_gameEndMessage), TeamName(winner)));
}

void GameUI::PreFinishMatch(GameTeam winner) {
    if (_roundPoints) _roundPoints->Clear();
    StartRoutine(PreFinishRoutine(winner));
}

Routine GameUI::PreFinishRoutine(GameTeam winner) {
    // The clock stops before the wait, so the pause is not added to the play time.
    if (gameTimerController) gameTimerController->SetStartGame(false);
    co_await WaitForSeconds{0.2f};
    if (statisticsPanel) statisticsPanel->StartEndGame(winner == GetPlayerTeam());
}

void GameUI::OnGameFinish(GameTeam team) {
    if (endGameView) endGameView->StartEndGame(team == GetPlayerTeam());
}

std::string GameUI::TeamName(GameTeam team) const {
    // NONE would come out as the rivals' name, so callers pick the draw text before asking.
    return team == GetPlayerTeam() ? _myTeam : _rivalTeam;
}

void GameUI::ShowResult(const std::string& text) {
    // The message is stored even when there is no banner to show it.
    lastMessage_ = text;
    if (!_resultBanner) return;
    _resultBanner->setText(text);
    SetBanner(true);
    // A pending hide belongs to the earlier message: one shown at 0 s would take down a second,
    // shown at 1 s, after just one second. Cancelling it gives the new text its full time.
    if (bannerHide_) CancelInvoke(bannerHide_);
    bannerHide_ = Invoke(
        [this] {
            bannerHide_ = 0;
            SetBanner(false);
        },
        kBannerSeconds);
}

void GameUI::SetBanner(bool shown) {
    // The plate is switched when there is one, otherwise the label's own object.
    if (auto* panel = _resultBannerPanel.Get())
        panel->SetActive(shown);
    else if (_resultBanner)
        _resultBanner->gameObject().SetActive(shown);
}

void GameUI::Unsubscribe() {
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
}

void GameUI::OnDestroy() {
    // The handlers point at this view, so they are removed before the base class tears it down.
    Unsubscribe();
    BaseView::OnDestroy();
}

}  // namespace Varnel::Games
