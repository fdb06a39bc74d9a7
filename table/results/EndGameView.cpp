/*
 * Settles a finished match and runs its results screen. StartEndGame stores the outcome, then
 * OnGameEnd works once through room status, trophies, tokens, team slots and achievements and
 * commits the records as one batch. The ShowTrophies routine reveals the result and ends by
 * offering the continue button, which leads through the token tally to the leave and retry
 * buttons. Mode, stake and team size are read from the room's properties, so the room has to stay
 * joined until the player retries or leaves.
 */
#include "table/results/EndGameView.h"

#include <algorithm>
#include <limits>

#include "framework/hub/IBannerAds.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNRemoteConfig.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "table/results/ResultsRecords.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;
using Achievement = IPlayerRecords::AchievementsEnum;
using UtilsBool = IPlayerRecords::GameUtilsBool;

namespace {
// The records' values the settlement writes.
constexpr std::int32_t kEndingGames = 5;
// kCoins and kBeans serve both as the room's bet type and as the currency id that gets paid, so
// the two numberings must agree.
constexpr std::int32_t kCoins = 1;
constexpr std::int32_t kBeans = 2;
constexpr std::int32_t kTokensDouble = 3;
constexpr int kLocalSlot = 0;

// Returns a reference, so outside a room it needs an empty table that outlives the call. Callers
// can then read properties without asking first whether there is a room.
const platform::rooms::Table& MatchRoomProps() {
    static const platform::rooms::Table empty;
    return NetRoom::InRoom() ? NetRoom::RoomProperties() : empty;
}

// Null without a current world or a registered client, so callers test it before use.
platform::rooms::Client* RoomClient() {
    auto* world = platform::engine::World::Current();
    return world ? world->FindService<platform::rooms::Client>() : nullptr;
}

platform::engine::Prefs* Prefs() {
    auto* world = platform::engine::World::Current();
    return world ? &world->prefs() : nullptr;
}

void SetActive(const platform::engine::Ref<platform::engine::GameObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

// Switches the component's whole game object, not just the component; a reference that no longer
// resolves is skipped.
template <class T>
void SetActive(const platform::engine::Ref<T>& component, bool active) {
    if (auto* c = component.Get()) c->gameObject().SetActive(active);
}
}  // namespace

// Keeps plain pointers without owning them, so both managers must outlive their use here. If this
// was not called, the pointers are tested before use and the view falls back to defaults.
void EndGameView::Constructor(PlayerManager& playerManager, GameRoomManager& gameRoomManager) {
    _playerManager = &playerManager;
    _gameRoomManager = &gameRoomManager;
}

void EndGameView::Awake() {
    Init();
    // The back key leaves the finished match, as Leave does, instead of closing the screen over it.
    platform::engine::Ref<EndGameView> self(this);
    m_MyEvent = std::make_shared<platform::engine::Event<>>();
    m_MyEvent->Add([self] {
        if (auto* v = self.Get()) v->LeaveGame();
    });
    // Handlers hold a Ref to the view instead of this, so a click after the view is gone does
    // nothing. The tokens go into wired_ for OnDestroy.
    auto wire = [&](const platform::engine::Ref<platform::ui::Button>& button, void (EndGameView::*step)()) {
        if (auto* b = button.Get())
            wired_.emplace_back(button, b->onClick.Add([self, step] {
                if (auto* v = self.Get()) (v->*step)();
            }));
    };
    wire(_ContinueButton, &EndGameView::ContinueGame);
    wire(_LeaveButton, &EndGameView::LeaveGame);
    wire(_RetryGame, &EndGameView::RetryGame);
}

void EndGameView::OnDestroy() {
    // A button may be destroyed before the view, so each reference is resolved again before its
    // handler is removed.
    for (auto& [ref, token] : wired_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    wired_.clear();
    BaseView::OnDestroy();
}

// Without a known team the local player counts as TEAM_1, so the slots can still be split into two
// sides.
GameTeam EndGameView::LocalTeam() const {
    auto team = _playerManager ? _playerManager->LocalTeam() : GameTeam::NONE;
    return team == GameTeam::NONE ? GameTeam::TEAM_1 : team;
}

void EndGameView::StartEndGame(bool wonGame) {
    // Has to be stored before OnGameEnd, whose steps read it to choose between win and loss.
    _wonGame = wonGame;
    OnGameEnd();
}

void EndGameView::OnGameEnd() {
    // A repeated end signal must not settle again: trophies, tokens and the stake would be paid
    // twice.
    if (calledOnce) return;
    calledOnce = true;
    if (auto* ui = _gameUI.Get()) ui->Hide(false);

    if (VNRemoteConfig::ReadBool(RemoteConfigEnum::Banner_OnlyEndGame) && NetRoom::IsMasterClient())
        if (auto* banner = VNTools::Get<IBannerAds>()) banner->Show(platform::ads::AdPosition::Bottom);

    if (auto* a = animator.Get()) a->Rebind();
    if (auto* tokens = endGameTokenController.Get()) tokens->ResetPanel();

    // Only the master may close the room; the others' copies follow it.
    if (auto* client = RoomClient(); client && client->inRoom() && NetRoom::IsMasterClient())
        TrucoRoom::CompleteGame(*client->currentRoom());

    Show();
    for (auto& ref : tableTouchAreas)
        if (auto* area = ref.Get()) area->setEnabled(false);
    if (auto* info = playerInfo.Get()) {
        // Even one opened just now: the guard is for the opening tap's own release only.
        info->playerOpened = false;
        info->ClosePlayer();
    }

    auto& records = ResultsRecords();
    // The whole settlement, and the payout, reach the store as one update.
    RecordsBatch batch(&records);
    records.SetOnlineStatus(kEndingGames);
    records.SetRoomID("None");

    if (auto* sound = VNTools::Sound()) {
        if (_wonGame) {
            sound->PlayMusic(Music::Win_game);
        } else {
            sound->PlayMusic(Music::Loss_game_intro);
            // The loop follows once the intro has had its time. The lambda captures nothing and
            // looks the sound service up again when it runs.
            Invoke(
                [] {
                    if (auto* s = VNTools::Sound()) s->PlayMusic(Music::Loss_game_loop);
                },
                kLossLoopDelay);
        }
    }

    const GameTeam local = LocalTeam();
    for (std::size_t i = 0; i < teamsSlots.size(); ++i) {
        auto* slot = teamsSlots[i].Get();
        if (!slot) continue;
        const bool first = i < 2;
        // The first two slots get the local team and the others the rivals. With a local TEAM_2,
        // slot 0 compares true with false and gets TEAM_2, while slot 2 compares false with false
        // and gets TEAM_1.
        slot->_team = first == (local == GameTeam::TEAM_1) ? GameTeam::TEAM_1 : GameTeam::TEAM_2;
        slot->isYou = i == kLocalSlot;
    }

    // Both must run before ShowTrophies and the token tally, which display the totals worked out
    // here.
    SetTrophy();
    SetTokens();

    const GameMode mode = TrucoRoom::GetGameMode(MatchRoomProps());
    records.SetAchievement(Achievement::PlayGames, 1);
    records.SetAchievement(Achievement::PlayGamesAtDay, 1);
    if (mode == GameMode::BLACKOUT) records.SetAchievement(Achievement::PlayBlackout, 1);
    if (mode != GameMode::TUTORIAL) records.SetAchievement(Achievement::FriendlyMatch, 1);

    // Needs the slots' teams set above, because it places the players by team.
    ConstructRadivuriri();
    if (mode != GameMode::TUTORIAL) CheckMissions();

    // The routine pays the stake and writes achievements before its first wait. That stretch has
    // to run before the Commit below to be part of the same update, so don't put a wait ahead of
    // the payout or start the routine later.
    StartRoutine(ShowTrophies());

    auto* analytics = VNTools::Analytics();
    if (_wonGame) {
        records.AddTotalCollected();
        if (analytics) analytics->LogGameValues(RoomLogValues::win_game);
    } else if (analytics) {
        analytics->LogGameValues(RoomLogValues::loss_game);
    }
    // Committed before OnSettled, so listeners are told only after the settlement has been handed
    // over.
    batch.Commit();
    OnSettled.Invoke();
}

void EndGameView::SetTrophy() {
    auto& records = ResultsRecords();
    auto* rules = VNTools::GameController();
    const GameMode mode = TrucoRoom::GetGameMode(MatchRoomProps());
    if (!_wonGame) {
        totalTrophy = 0;
        // A loss changes the trophies only above 300; a balance of exactly 300 stays as it is. The
        // win streak is reset either way.
        if (rules && records.TrophyPoints() > 300) {
            totalTrophy = rules->GetGameLossTrophyPoints();
            records.SetTrophyPoints(totalTrophy);
        }
        records.ResetAchievementTotal(Achievement::CurrentWinStreak);
        return;
    }

    // Stays empty outside the tutorial and for a variant not listed here; such a win then takes
    // the ordinary path below.
    std::optional<UtilsBool> tutorialFlag;
    if (mode == GameMode::TUTORIAL) {
        const std::string variant = records.TrucoModeName();
        if (variant == "MINEIRO") tutorialFlag = UtilsBool::TutorialMineiro;
        if (variant == "PAULISTA_LIMPO") tutorialFlag = UtilsBool::TutorialPaulistaClean;
        if (variant == "PAULISTA_SUJO") tutorialFlag = UtilsBool::TutorialPaulistaDirty;
    }
    const bool tutorialDone = tutorialFlag && records.GetUtilsBool(*tutorialFlag);
    // A match from the world map pays what its level panel showed.
    const auto level = rules && rules->GetPlayingMap()
                           ? static_cast<VNGameController::LevelSelected>(records.LevelSelectedId())
                           : VNGameController::LevelSelected::none;
    // Blackout and boss matches have payouts of their own, so the map level matters only in the
    // last case.
    if (!rules)
        totalTrophy = 0;
    else if (mode == GameMode::BLACKOUT)
        totalTrophy = rules->GetGameBlackoutPoints();
    else if (mode == GameMode::BOSS)
        totalTrophy = rules->GetGameBossPoints();
    else
        totalTrophy = rules->GetGameTrophyPoints(level);

    if (tutorialFlag) {
        // Winning a finished tutorial again stops here: no points are stored, no charge is spent
        // and the streak doesn't move.
        if (tutorialDone) return;
        records.SetBoolValue(*tutorialFlag, true);
    }
    // A win that pays trophies spends one trophy charge for a point more.
    if (totalTrophy > 0 && records.TrophyCharges() > 0) {
        records.SetTrophyChargeAmount(-1);
        ++totalTrophy;
    }

    records.SetAchievement(Achievement::CurrentWinStreak, 1);
    // This read has to include the win just added. A first win gives streak 1 and no bonus, and a
    // streak of 4 gives 3, unless maxStrikes is lower.
    const int streak = records.GetAchievementTotal(Achievement::CurrentWinStreak);
    totalTrophyStrike = std::clamp(streak - 1, 0, maxStrikes);
    // Nothing to add must not reach the setter, for which 0 clears what is pending.
    if (const int pending = totalTrophy + totalTrophyStrike; pending > 0) records.SetPointsToReceive(pending);
    const int highest = records.GetAchievementTotal(Achievement::HighestWinStreak);
    // Achievement amounts are added to the total, so only the difference is passed: a highest of 3
    // and a streak of 5 add 2.
    if (highest < streak) records.SetAchievement(Achievement::HighestWinStreak, streak - highest);
}

void EndGameView::SetTokens() {
    if (!_wonGame) {
        totalTokens = 0;
        return;
    }
    auto& records = ResultsRecords();
    totalTokens = tokensPoints;
    currentDoubleTokens = records.GetCurrencyValue(kTokensDouble);
    // Each token of the match can be doubled once, as far as the double tokens last. With
    // tokensPoints at 10, a balance of 4 adds 4 and one of 25 adds 10, so 14 or 20 become pending.
    totalTokensDoubleToReceive = std::clamp(currentDoubleTokens, 0, tokensPoints);
    if (totalTokensDoubleToReceive > 0)
        records.SetCurrencyValue(kTokensDouble, totalTokensDoubleToReceive, false, true);
    const int season = records.GetUtilsInt(IPlayerRecords::GameUtilsInt::CurrentSeason);
    // The setter stores a total: tokens still pending from earlier matches stay pending.
    records.SetTokensToReceive(season,
                               records.GetTokensToReceive(season) + totalTokens + totalTokensDoubleToReceive);
}

// Ranks the players by tokens and spreads them over the slots: the local player goes to slot 0,
// the others to the free slots of their team. Slots left over are hidden, and whoever holds the
// top value is marked MVP.
void EndGameView::ConstructRadivuriri() {
    std::vector<GamePlayerPoints> entries;
    if (auto* panel = pointsExpPanel.Get()) entries = panel->GetPlayersPoints();
    // Stable, so players with equal tokens keep the order the points panel gave them.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const GamePlayerPoints& a, const GamePlayerPoints& b) { return a.tokens > b.tokens; });
    const bool any = !entries.empty();
    const int mvpValue = any ? entries.front().tokens : 0;

    // The local entry is the local seat's, whatever account ids the seats hold.
    const int localSeat = pointsExpPanel ? pointsExpPanel->LocalSeat() : -1;
    auto local = std::find_if(entries.begin(), entries.end(),
                              [&](const GamePlayerPoints& e) { return e.seatIndex == localSeat; });
    bool localIsBot = true;
    int localCharacter = 0;
    // What is needed later is copied out first, because erase invalidates the iterator. The
    // entries end with this function, so a cell must not hold on to the pointer it is given.
    if (local != entries.end()) {
        localIsBot = local->isBot;
        localCharacter = local->truqueiroEnum;
        if (!teamsSlots.empty())
            if (auto* slot = teamsSlots[kLocalSlot].Get()) slot->UpdateCell(&*local);
        entries.erase(local);
    } else if (!teamsSlots.empty()) {
        if (auto* slot = teamsSlots[kLocalSlot].Get()) slot->UpdateCell(nullptr);
    }

    for (const auto& entry : entries) {
        // Starts at 1 because slot 0 belongs to the local player. The search relies on UpdateCell
        // marking a slot as filled; otherwise the next entry of that team would replace this one.
        // An entry without a free slot is dropped.
        for (std::size_t i = 1; i < teamsSlots.size(); ++i) {
            auto* slot = teamsSlots[i].Get();
            if (slot && !slot->filled && slot->_team == entry.team) {
                slot->UpdateCell(&entry);
                break;
            }
        }
    }

    const GameTeam localTeam = LocalTeam();
    for (auto& ref : teamsSlots) {
        auto* slot = ref.Get();
        if (!slot) continue;
        if (!slot->filled) {
            slot->gameObject().SetActive(false);
            continue;
        }
        // Ties share the title: 12, 12 and 7 tokens make two MVPs. Without any entries the top
        // value is only a placeholder 0, hence the extra test.
        const bool isMvp = any && slot->totalPoints == mvpValue;
        // The shout is in the local character's voice, even when a teammate is the MVP.
        if (isMvp && slot->_team == localTeam && !localIsBot)
            if (auto* v = voices.Get())
                if (auto clip = v->GetClip(localCharacter, VoiceClip::War, 0))
                    if (auto* sound = VNTools::Sound()) sound->PlayVoiceShot(clip);
        slot->SetMVP(isMvp);
    }
    // Comes last, when the unused slots are already hidden.
    LayOutSlots();
}

// A loss raises only the loss counter; team size and variant counters count wins. A team size
// other than 1 or 2 has no counter of its own.
void EndGameView::CheckMissions() {
    auto& records = ResultsRecords();
    if (!_wonGame) {
        records.SetAchievement(Achievement::TotalLosses, 1);
        return;
    }
    const auto& props = MatchRoomProps();
    const int teamSize = TrucoRoom::GetTeamSize(props);
    if (teamSize == 1) records.SetAchievement(Achievement::TotalSoloWins, 1);
    if (teamSize == 2) records.SetAchievement(Achievement::TotalDuoWins, 1);
    switch (TrucoRoom::GetTrucoMode(props)) {
        case TrucoMode::MINEIRO:
            records.SetAchievement(Achievement::MineiroPlays, 1);
            break;
        case TrucoMode::PAULISTA_LIMPO:
            records.SetAchievement(Achievement::PaulistaCleanPlays, 1);
            break;
        case TrucoMode::PAULISTA_SUJO:
            records.SetAchievement(Achievement::PaulistaDirtyPlays, 1);
            break;
        default:
            break;
    }
}

void EndGameView::CheckAchievementsOnEnd() {
    auto* flags = achievementsController.Get();
    if (!flags) return;
    auto& records = ResultsRecords();
    // Counts in a lost match too, while the two below also need the win.
    if (flags->manilhasEveryTurn) records.SetAchievement(Achievement::ManilhasEveryTurn, 1);
    if (_wonGame && flags->winWithoutManilha) records.SetAchievement(Achievement::WinWithoutManilhas, 1);
    if (_wonGame && flags->winComingFromBehind) records.SetAchievement(Achievement::WinComingFromBehind, 1);
}

void EndGameView::DeliverRoomValue() {
    const auto& props = MatchRoomProps();
    const std::int32_t type = TrucoRoom::GetBetType(props);
    const std::int64_t stake = TrucoRoom::GetBetValue(props);
    // The stake is a room property: only a positive one pays, and never past the balance's range.
    if ((type == kCoins || type == kBeans) && stake > 0) {
        // Pays the stake twice over: 50 gives 100. The doubling is done in 64 bits, so a stake of
        // 1,500,000,000 becomes 3,000,000,000 and is then cut to 2,147,483,647 instead of wrapping
        // to a negative payout.
        const auto payout = static_cast<std::int32_t>(
            std::min<std::int64_t>(2 * stake, std::numeric_limits<std::int32_t>::max()));
        ResultsRecords().SetCurrencyValue(type, payout, true, false);
    }
    // Saved before the settlement's one update goes out: a kill in between loses the mark, never pays twice.
    if (auto* prefs = Prefs()) {
        prefs->SetInt(ResultsTexts::kAlreadyDiscounted, 0);
        prefs->Save();
    }
}

Routine EndGameView::ShowTrophies() {
    SetActive(trophyImage, true);
    if (auto* header = _HeaderText.Get()) {
        header->setText(_wonGame ? _winText : _defeatText);
        // Entry 1 is the gradient for a win and entry 0 the one for a defeat, so endGameColors
        // needs both.
        header->setGradient(endGameColors[_wonGame ? 1 : 0]);
    }
    if (_wonGame) DeliverRoomValue();
    CheckAchievementsOnEnd();
    if (auto* points = _HeaderPointsText.Get()) points->setText(std::to_string(totalTrophy));
    if (auto* strike = _HeaderPointsStrikeText.Get())
        strike->setText("+" + std::to_string(totalTrophyStrike) +
                        (totalTrophyStrike >= maxStrikes ? ResultsTexts::kMaxStreak : ""));
    co_await WaitForSeconds(kRevealStep);

    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Game_impact_punch);
    if (auto* header = TrophyHeaderAnimator.Get()) header->SetTrigger("notAmistoso");
    co_await WaitForSeconds(kRevealStep);

    // Without a streak bonus this beat is skipped, and the continue button comes one kRevealStep
    // earlier.
    if (totalTrophyStrike >= 1) {
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Game_impact_punch);
        SetActive(trophyStrikes, true);
        co_await WaitForSeconds(kRevealStep);
    }
    SetActive(_ContinueButton, true);
}

void EndGameView::ContinueGame() {
    // Hidden before the routine starts, so a second press can't run the tally twice.
    SetActive(_ContinueButton, false);
    StartRoutine(ContinueRoutine());
}

Routine EndGameView::ContinueRoutine() {
    if (auto* a = animator.Get()) a->SetTrigger(_wonGame ? "WinGame" : "LossGame");
    co_await WaitForSeconds(kContinueWait);
    // Only a win outside the tutorial shows the token tally; otherwise the leave button follows
    // right after the first wait.
    if (_wonGame && TrucoRoom::GetGameMode(MatchRoomProps()) != GameMode::TUTORIAL) {
        if (auto* tokens = endGameTokenController.Get())
            tokens->LoadTokenInfo(totalTokens, 0, totalTokensDoubleToReceive, currentDoubleTokens);
        co_await WaitForSeconds(kTokensWait);
    }
    SetActive(_LeaveButton, true);
    ShowRetryButton();
}

// Retry is offered only in an automatic room filled with bots. Two kinds of win are handled first:
// a castle event win hides the button, and a puzzle win can be retried once.
void EndGameView::ShowRetryButton() {
    auto* prefs = Prefs();
    const bool allBots = _playerManager && _playerManager->CheckAllBots();
    const bool automatic = TrucoRoom::GetAutomaticRoom(MatchRoomProps());
    auto* rules = VNTools::GameController();
    if (_wonGame && rules && rules->castleEvent) {
        SetActive(_RetryGame, false);
        if (prefs) {
            prefs->SetInt(ResultsTexts::kCastleEventWins, prefs->GetInt(ResultsTexts::kCastleEventWins) + 1);
            prefs->Save();
        }
        // Cleared so that the next win isn't counted for the event as well.
        rules->castleEvent = false;
        return;
    }
    if (_wonGame && prefs && prefs->HasKey(ResultsTexts::kPlayGamePuzzle)) {
        // The key is deleted below, so this field carries the puzzle on to RetryGame.
        auxGamePuzzle = 1;
        // A stored 1 was written by RetryGame and means this match already was the retry, so the
        // button stays hidden. The value has to be read before the key goes.
        SetActive(_RetryGame, allBots && automatic && prefs->GetInt(ResultsTexts::kPlayGamePuzzle) != 1);
        prefs->DeleteKey(ResultsTexts::kPlayGamePuzzle);
        prefs->Save();
        return;
    }
    SetActive(_RetryGame, allBots && automatic);
}

void EndGameView::RetryGame() {
    if (retryingGame || leaving_) return;
    retryingGame = true;
    // Only the master sets the room back to waiting. Unlike LeaveGame, this path stays in the room
    // and loads the game scene again.
    if (auto* client = RoomClient(); client && client->inRoom() && NetRoom::IsMasterClient())
        TrucoRoom::SetGameStatus(*client->currentRoom(), PlayerLobbyStatus::WAITING);
    if (_gameRoomManager) _gameRoomManager->RemoveAllPlayers();
    // Puts the key back as 1, which makes the next puzzle win the last one.
    if (auxGamePuzzle == 1)
        if (auto* prefs = Prefs()) prefs->SetInt(ResultsTexts::kPlayGamePuzzle, 1);
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::GAME, LoadingType::trucoLoading, RemoteConfigEnum::Interstitial_RetryGame);
}

// Runs for the leave button and for the back key's event. Outside a room it only loads the menu.
void EndGameView::LeaveGame() {
    // One way out: a second press (or the back key after Leave or Retry) changes nothing.
    if (leaving_ || retryingGame) return;
    leaving_ = true;
    // As an inactive member, as the table's own leave does: the room may still take the player back.
    if (auto* client = RoomClient(); client && client->inRoom()) client->LeaveRoom(true);
    if (auto* scenes = VNTools::Scene())
        scenes->Load(TrucoScene::MENU, LoadingType::fadeLoading, RemoteConfigEnum::Interstitial_BackToMenu);
}

}  // namespace Varnel::Games
