/*
 * Takes the player from the menu into an online match. PlayButton() checks bans and the lobby,
 * then joins a fitting room from the match maker's cache or creates one; a join refused because
 * the room is full also ends in CreateRoom(). searching_ marks the time in between: OnJoinedRoom()
 * clears it on success and GiveUp() on failure. Apart from that, the first room list received in
 * the lobby triggers ReJoinRoom(), which settles a match the player's record still names.
 */
#include "menus/PlayerRoomController.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNAnalytics.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "match/engine/GameRoomManager.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "menus/MenuParts.h"
#include "menus/QuickMatchRules.h"
#include "menus/ban/BanInfoView.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/Errors.h"
#include "platform/rooms/Room.h"
#include "platform/ui/Button.h"
#include "playerdata/hub/PlayerRecords.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyHeaderView.h"

using platform::engine::Log;
using namespace Varnel::Games;

using MenuParts::CurrentUser;

namespace {

constexpr const char* kAlreadyDiscounted = "AlreadyDiscounted";

void Toast(const std::string& text) {
    VNMessages::ShowToast(text);
}

}  // namespace

void PlayerRoomController::Constructor(Varnel::BaseNetworking::NetConnection* connection,
                                       Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
    connection_ = connection;
    matchMaker_ = matchMaker;
}

// Called from Awake() and again from Start(), so a match maker handed over between the two is
// still picked up. Once subscribed, further calls return at once.
void PlayerRoomController::Subscribe() {
    if (!matchMaker_ || subscribed_) return;
    // Remembers which match maker the tokens belong to, because Constructor() can replace
    // matchMaker_ later and OnDestroy() must remove the handlers from this one.
    subscribed_ = matchMaker_;
    joinToken_ = matchMaker_->OnJoinRoom.Add(this, &PlayerRoomController::OnJoinedRoom);
    // A list kept from before this menu may be stale: the check waits for the next one.
    listToken_ = matchMaker_->OnUpdateRoomList.Add(this, &PlayerRoomController::OnRoomList);
}

void PlayerRoomController::Awake() {
    VNTools::Register<IPlayerRoomController>(this);
    Subscribe();
}

void PlayerRoomController::Start() {
    Subscribe();
    // With the flag off, the buttons get no click handler here.
    if (wirePlayButtons)
        for (auto* button : _PlayButton)
            if (button) button->onClick.Add([this] { PlayButton(); });
}

void PlayerRoomController::OnDestroy() {
    VNTools::Unregister<IPlayerRoomController>(this);
    if (subscribed_) {
        subscribed_->OnJoinRoom.Remove(joinToken_);
        subscribed_->OnUpdateRoomList.Remove(listToken_);
    }
}

void PlayerRoomController::UpdatePlayerLocal() {
    auto& local = UserData::Local();
    if (auto* profile = VNTools::Profile(); profile && profile->User()) {
        // The whole struct is replaced by the record's data, so the bot mark is saved first and
        // put back.
        const bool bot = local.IsBot;
        local = PublicUserData(*profile);
        local.IsBot = bot;
    }
    local.FacebookID = "";
    local.UserRole = 0;
    // The local copy is handed to the network client last, once its fields are settled.
    if (connection_) NetPlayerExtensions::SetPlayerData(connection_->client().localPlayer(), local);
}

void PlayerRoomController::JoinRoomSetup() {
    // The join list's own panel takes its filters from MainConfig when it opens; the quick match
    // reads them at the press.
    loadOnlyOnce = true;
}

void PlayerRoomController::SetPlayable(bool playable) {
    for (auto* button : _PlayButton)
        if (button) button->setInteractable(playable);
}

// The common way out of a failed search. Both the flag and the buttons must be reset: with
// searching_ left on, PlayButton() would ignore later presses.
void PlayerRoomController::GiveUp(const std::string& text) {
    searching_ = false;
    Toast(text);
    SetPlayable(true);
}

void PlayerRoomController::PlayButton() {
    // A second press during a search is dropped, so two joins do not run at once.
    if (searching_) return;
    // Every online way into a match asks first; the world map's online play comes through here too.
    if (auto refusal = BanCheck::OnlineRefusal()) {
        Toast(*refusal);
        return;
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Truco_play_button);
    UpdatePlayerLocal();
    JoinRoomSetup();
    // Tested before searching_ is set and the buttons are disabled, so a toast is enough here and
    // there is nothing to undo.
    if (!connection_ || !matchMaker_ || !connection_->InLobby() || !matchMaker_->CanJoinRoom()) {
        Toast(kNoServer);
        return;
    }
    // Set before the join or creation starts, because their failure paths go through GiveUp(),
    // which resets it.
    searching_ = true;
    SetPlayable(false);
    auto* user = CurrentUser();
    const auto truco = user ? user->MainConfig.TrucoMode : TrucoMode::PAULISTA_SUJO;
    auto team = user ? user->MainConfig.TeamMode : TeamMode::X2;
    // A stored team mode of 0 is searched for as X2.
    if (static_cast<int>(team) == 0) team = TeamMode::X2;
    if (auto room = quickmatch::AvailableRoom(matchMaker_->RoomCache, truco, team)) {
        JoinRoom(*room);
        return;
    }
    CreateRoom();
}

void PlayerRoomController::JoinRoom(const std::string& name) {
    UpdatePlayerLocal();
    // Takes its own copy of the name, since the answer can come after this call has returned.
    auto failed = [this, name](std::int16_t code, const std::string& message) {
        Log::Info("quick match: join of {} refused {} {}", name, code, message);
        // A room that filled up under us: make our own.
        if (code == static_cast<std::int16_t>(platform::rooms::ErrorCode::RoomFull)) {
            CreateRoom();
            return;
        }
        // The match maker is told of the refused room before the search ends, and the player may
        // press again.
        matchMaker_->RemoveInvalidRoom(code, name);
        GiveUp(kJoinError);
    };
    // A false result means the request was not started, so it is treated as a failed search.
    if (!matchMaker_ || !matchMaker_->JoinRoom(name, {}, failed, this)) GiveUp(kNoMatch);
}

void PlayerRoomController::CreateRoom() {
    if (!matchMaker_) return GiveUp(kNoServer);
    // One stream for the controller's life, so a name refused once is not drawn again next time.
    if (!names_) names_ = world().random().Derive(quickmatch::kRoomNameStream);
    // Names are checked against the cached rooms; with none free, the search is given up.
    auto name = quickmatch::UniqueRoomName(matchMaker_->RoomCache, *names_);
    if (!name) {
        Log::Warning("quick match: no free room name");
        return GiveUp(kNoMatch);
    }
    auto* user = CurrentUser();
    const auto truco = user ? user->MainConfig.TrucoMode : TrucoMode::PAULISTA_SUJO;
    const auto mode = user ? user->MainConfig.GameMode : GameMode::TROFEU;
    const auto team = user ? user->MainConfig.TeamMode : TeamMode::X2;
    const auto level = user ? user->MainConfig.LevelSelected : LevelSelected::none;
    // No selected level gives table 0, otherwise the world map's gameLevel is used. The record and
    // VNGameController have separate LevelSelected enums converted by number, so their values must
    // stay in step.
    const std::int32_t table =
        level == LevelSelected::none
            ? 0
            : static_cast<std::int32_t>(
                  VNGameController::GetWorldMapData(
                      static_cast<VNGameController::LevelSelected>(static_cast<std::int32_t>(level)))
                      .gameLevel);
    auto failed = [this](std::int16_t code, const std::string& message) {
        Log::Error("Create room error {}, {}", code, message);
        GiveUp(kNoMatch);
    };
    // The success callback just logs; the search itself ends in OnJoinedRoom().
    if (!matchMaker_->CreateRoom(
            *name, quickmatch::AutomaticRoomOptions(truco, mode, team, table),
            [] { Log::Info("Room was created!"); }, failed, this))
        GiveUp(kNoMatch);
}

void PlayerRoomController::OnJoinedRoom(platform::rooms::Room& room) {
    searching_ = false;
    if (auto* analytics = VNTools::Analytics()) {
        analytics->firsOpenWithoutPlay = false;
        analytics->openedWithoutPlay = false;
        analytics->LogEvent(EnumAnalytics::game_mode_played);
    }
    // The player's config takes its modes from the room actually entered, which also covers a
    // rejoined room whose modes differ from the menu's choice.
    if (auto* user = CurrentUser()) {
        const auto& props = room.customProperties();
        // A team size of 1 gives X1, and whatever else the room holds gives X2.
        const auto size = TrucoRoom::GetTeamSize(props) == 1 ? TeamMode::X1 : TeamMode::X2;
        user->MainConfig.SetModes(TrucoRoom::GetGameMode(props), TrucoRoom::GetTrucoMode(props),
                                  GameRounds::One, size);
    }
}

void PlayerRoomController::OnRoomList(const std::vector<platform::rooms::RoomInfo>&) {
    // A list that arrives outside the lobby does not use up the check, so the next one can still
    // trigger it.
    if (rejoinChecked_ || !connection_ || !connection_->InLobby()) return;
    ReJoinRoom();
}

void PlayerRoomController::ReJoinRoom() {
    if (rejoinChecked_) return;
    // Set before the decision, so later room lists do not book the same match a second time.
    rejoinChecked_ = true;
    auto* user = CurrentUser();
    if (!user || !matchMaker_) return;
    // A seat lost with the connection is offered back by its own message; that answer decides.
    if (GameRoomManager::PendingRejoin()) {
        world().prefs().SetInt(kAlreadyDiscounted, 0);
        SetGenericMode();
        return;
    }
    const std::string room = user->OnlineStats.PlayingRoomID;
    // The decision rests on the room ID kept in the player's record and the rooms now in the
    // cache.
    switch (quickmatch::RejoinDecision(room, matchMaker_->RoomCache)) {
        case quickmatch::RejoinStep::Rejoin:
            UpdatePlayerLocal();
            // A refused rejoin clears the saved rejoin info. This case returns early, so the
            // shared ending does not switch the config to TROFEU while the player is going back to
            // a match.
            matchMaker_->JoinRoom(
                room, {}, [](std::int16_t, const std::string&) { GameRoomManager::ClearRejoinInfo(); });
            return;
        case quickmatch::RejoinStep::Penalty: {
            Log::Info("match in room '{}' was left running: booked as abandoned", room);
            // Clearing the room ID and booking the loss share one batch; with the ID set to
            // "None", the record no longer names the abandoned match.
            RecordsBatch batch(VNTools::Get<IPlayerRecords>());
            user->OnlineStats.SetRoomID("None");
            user->OnlineStats.SetStatus(PlayerStatus::OnLobby);
            user->SetAchievement(AchievementsEnum::TotalRuns, 1);
            user->SetAchievement(AchievementsEnum::PerfectGameTwice, 0);
            if (auto* rules = VNTools::GameController())
                user->TrophyRoadData.SetPoints(rules->GetGameLossTrophyPoints());
            // Committed by hand because the header is redrawn while the batch is still in scope.
            batch.Commit();
            if (auto* header = world().FindObjectOfType<TrophyHeaderView>())
                header->UpdateButtonData("rejoin room");
            break;
        }
        case quickmatch::RejoinStep::Nothing:
            break;
    }
    // Shared ending of the Penalty and Nothing cases: the mark is reset and saved, then the mode
    // goes back to the general one.
    world().prefs().SetInt(kAlreadyDiscounted, 0);
    world().prefs().Save();
    SetGenericMode();
}

// Replaces the game mode alone and passes the truco mode, rounds and team size back unchanged. A
// config already on TROFEU is not written again.
void PlayerRoomController::SetGenericMode() {
    auto* user = CurrentUser();
    if (!user) return;
    auto& config = user->MainConfig;
    if (config.GameMode != GameMode::TROFEU) {
        config.SetModes(GameMode::TROFEU, config.TrucoMode, config.GameRounds, config.TeamMode);
        JoinRoomSetup();
    }
}
