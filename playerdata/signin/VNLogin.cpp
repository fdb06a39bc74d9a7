/*
 * Runs sign-in from the signed-in account to a filled profile and the menu scene. LoadUser reads
 * the player's node once, CompleteRead turns it into a message, and Finish hands that to the
 * completion, which fills the profile or, for an unknown player, sets a fallback profile and
 * starts creation. Creation draws a free number, writes the new player's tree and then goes back
 * through LoadUser, so new and returning players end on the same path. loading_ and creating_ each
 * admit one run at a time and must be cleared on each way out. Database callbacks that use the
 * component hold a weak pointer to alive_ and stop once it has expired.
 */
#include "playerdata/signin/VNLogin.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/NewcomerPrefs.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/backend/Backend.h"
#include "platform/di/Scopes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/signin/LocalPlayerPrefs.h"
#include "playerdata/signin/NewPlayerTree.h"

using platform::backend::Backend;
using platform::backend::Json;
using platform::backend::Snapshot;
using platform::engine::Log;

namespace {
// Gives the player's path from the database root, so it serves both for child lookups and as the
// start of the keys in root updates.
std::string PlayerPath(const std::string& uid) {
    return std::string(RecordWriter::kUsersRoot) + "/" + uid;
}
}  // namespace

// Registered under the class and the interface, so both lookups find it; OnDestroy has to undo
// both.
void VNLogin::Awake() {
    VNTools::Register<VNLogin>(this);
    VNTools::Register<ILogin>(this);
}

void VNLogin::Start() {
    if (services_.database) services_.database->ClearFirstInterstitial();
    // The app's room client, once the app's bindings are built (after the hub's scene).
    if (!connection_ || !matchMaker_) {
        // Only a missing pointer is resolved, so what SetNetwork supplied is kept. If the app is
        // not built yet, the pointers stay null and the offline room is refused later.
        auto& app = platform::di::Scopes::Of(world()).app();
        if (app.built()) {
            if (!connection_) connection_ = app.TryResolve<Varnel::BaseNetworking::NetConnection>();
            if (!matchMaker_) matchMaker_ = app.TryResolve<Varnel::BaseNetworking::NetMatchMaker>();
        }
    }
}

// Returns an empty string when no account is signed in; the creation steps test for that before
// they write.
std::string VNLogin::CurrentUid() const {
    auto user = Backend::Of(world()).auth().CurrentUser();
    return user ? user->Uid() : std::string();
}

// Without an online clock the result is 0 ticks rather than the device's time.
std::int64_t VNLogin::NowTicks() const {
    return services_.onlineTime ? RecordWriter::TicksFromUnixSeconds(services_.onlineTime->GetTime()) : 0;
}

void VNLogin::LoadUser() {
    // Tested here as well as in GetUserData, so a repeated call does not reload the account
    // either.
    if (loading_) return;
    auto user = Backend::Of(world()).auth().CurrentUser();
    if (!user) {
        Log::Error("sign-in: no account signed in; nothing to load");
        return;
    }
    (void)user->Reload();  // not waited for
    // Capturing only this is enough, because the read's callback checks alive_ before the
    // completion can run.
    GetUserData(user->Uid(), [this](CallbackGetUserDataMessage& m) { OnGetUserDataComplete(m); });
}

void VNLogin::GetUserData(const std::string& uid,
                          std::function<void(CallbackGetUserDataMessage&)> completion) {
    // The new completion is dropped without being called; the one already waiting keeps its place.
    if (loading_) return;
    loading_ = true;
    completion_ = std::move(completion);
    ReadNode(uid, true);
}

// Called by GetUserData for the first pass and by CompleteRead for the pass after a repair. Both
// passes share loading_ and completion_, so the caller sees one load with one result.
void VNLogin::ReadNode(const std::string& uid, bool repairAllowed) {
    auto node = Backend::Of(world()).database().Child(PlayerPath(uid));
    node.KeepSynced(true);
    node.Get().ContinueWith(
        [this, alive = std::weak_ptr<bool>(alive_), uid, repairAllowed](const auto& task) {
            if (alive.expired()) return;
            if (!task.IsCompleted()) {
                // A failed read still goes through Finish; otherwise loading_ would stay set and
                // block later loads.
                CallbackGetUserDataMessage message;
                message.callBackLoginEnum = CallBackLoginEnum::failed;
                Finish(message);
                return;
            }
            CompleteRead(uid, task.Result(), repairAllowed);
        });
}

// Decides between not found, failed, repair and success. The records are collected in a local
// message, so nothing reaches the completion until the pass is accepted.
void VNLogin::CompleteRead(const std::string& uid, const Snapshot& node, bool repairAllowed) {
    CallbackGetUserDataMessage message;
    // A node with 4 children or fewer counts as no player yet, while one with 5 is read as a
    // player. WriteNewID and AfterRefusedCreation use the same limit, and the three must agree.
    if (node.ChildrenCount() <= kNewPlayerChildren) {
        message.callBackLoginEnum = CallBackLoginEnum::notFound;
        Finish(message);
        return;
    }
    if (!node.Child("User").Value().is_object()) {
        // Creating a player here would overwrite the balances the node holds.
        Log::Error("sign-in: the player node of {} has records but no readable User; not loaded", uid);
        message.callBackLoginEnum = CallBackLoginEnum::failed;
        Finish(message);
        return;
    }
    // The reader starts from the holder's season id, or 1 without a holder, and keeps it if the
    // node has no readable CurrentSeason entry.
    PlayerNodeReader reader(services_.database ? services_.database->SeasonID() : 1, repairAllowed);
    // Called after each record except the pending rewards, so a complete pass adds 12 to the
    // loading bar; a load with a repair adds 12 for each of its two passes.
    auto step = [this] {
        if (services_.scenes) services_.scenes->AddLoadingPercent(1);
    };
    message.GameUtilsData = reader.CreateGameUtilsData(node);
    // Stored before the seasons are read, because FixSeasonTwo takes the id for its path from the
    // holder.
    if (services_.database) services_.database->SetSeasonID(reader.seasonId());
    step();
    // Dereferencing relies on the User check above; without it an unreadable User would leave the
    // optional empty.
    message.UserData = *reader.CreateUserData(node);
    step();
    message.CurrenciesData = reader.CreateCurrenciesData(node);
    step();
    message.TrophyChargeData = reader.CreateTrophyCharge(node);
    step();
    message.WonsGameRewards = reader.CreateWonsGameRewardsData(node);
    step();
    message.FrontDeckCustomData = reader.CreateFrontDeckPuzzleData(node);
    step();
    message.BackDeckCustomData = reader.CreateBackDeckPuzzleData(node);
    step();
    message.RadivuririData = reader.CreateRadivuririData(node);
    step();
    message.AvatarData = reader.CreateAvatarData(node);
    step();
    message.SeasonData = reader.CreateSeasonData(node);
    // Done while the message is still local, so the corrected end time reaches the profile
    // together with the other records.
    if (reader.SeasonTwoNeedsEnd()) FixSeasonTwo(uid, message);
    step();
    message.GameLevelsData = reader.CreateGameLevelData(node);
    step();
    message.WorldLevelsData = reader.CreateWorldLevelsData(node);
    step();
    message.PendingRewardsData = reader.CreatePendingRewardsData(node);

    _waToDeleteSeasonPathSavedWrong = reader.repair().damaged;
    // The message of this pass is thrown away and the completion stays stored for the second pass.
    // With repair not allowed the reader's count stays 0, so that pass cannot enter this branch.
    if (_waToDeleteSeasonPathSavedWrong >= 1) {
        SendRepair(uid, reader.repair());
        _waToDeleteSeasonPathSavedWrong = 0;
        if (services_.profile) services_.profile->ClearAllData();
        // The second pass skips what is still damaged, so there is never a third read.
        ReadNode(uid, false);
        return;
    }
    message.callBackLoginEnum = CallBackLoginEnum::succees;
    Finish(message);
    // Started after the completion, so on the LoadUser path the profile has already received the
    // loaded records when the beat begins.
    if (services_.presence) services_.presence->StartRoutine();
}

// Removes the damaged entries, then writes both the season and the new-season entry, even if only
// one of them was damaged. If CurrentSeason was lost and the player has seasons 1 to 3, the value
// written back is 3. The results are not waited for.
void VNLogin::SendRepair(const std::string& uid, const PlayerNodeReader::Repair& repair) {
    auto& db = Backend::Of(world()).database();
    // The removals go out before the update because they can name the same entries; in the other
    // order they would delete what the update has just written.
    for (const auto& removal : repair.removals) (void)db.Child(PlayerPath(uid) + "/" + removal).Remove();
    const std::string p = PlayerPath(uid);
    platform::backend::UpdateMap update = {
        {p + "/GameUtils/UtilsInt/CurrentSeason/GameUtilsInt", 5},
        {p + "/GameUtils/UtilsInt/CurrentSeason/Value", repair.seasonId},
        {p + "/GameUtils/UtilsBool/NewSeason/GameUtilsBool", 8},
        {p + "/GameUtils/UtilsBool/NewSeason/Value", true},
    };
    (void)db.Root().Update(update);
}

// Sets the end time both in the message and in the database. It runs only when the current season
// is 2, so with a holder present the key ends in Season/2/SeasonEndTime.
void VNLogin::FixSeasonTwo(const std::string& uid, CallbackGetUserDataMessage& message) {
    Log::Error("entrou SeasonID");
    std::int64_t end = services_.profile ? services_.profile->GetTicksNewSeason() : 0;
    for (auto& season : message.SeasonData)
        if (season.SeasonID == 2) season.SeasonEndTime = end;
    int seasonId = services_.database ? services_.database->SeasonID() : 2;
    platform::backend::UpdateMap update = {
        {PlayerPath(uid) + "/Season/" + std::to_string(seasonId) + "/SeasonEndTime", Json(end)}};
    // The callback only logs and captures nothing, so unlike the others it needs no check of
    // alive_.
    Backend::Of(world()).database().Root().Update(update).ContinueWith([](const auto& task) {
        if (task.IsCompleted())
            Log::Info("nova season carregada");
        else
            Log::Error("errors to save");
    });
}

// Ends a load, whatever its outcome. The flag and the stored completion are cleared before the
// call, so the completion may start another load, and clearing them afterwards would wipe out that
// new one.
void VNLogin::Finish(CallbackGetUserDataMessage& message) {
    loading_ = false;
    auto completion = std::move(completion_);
    // A moved-from std::function is not guaranteed to be empty, so it is emptied explicitly.
    completion_ = {};
    if (completion) completion(message);
}

// Only success changes the profile from loaded data. A failure leaves profile, save flag and scene
// as they are, while an unknown player gets the fallback profile and goes on to creation.
void VNLogin::OnGetUserDataComplete(CallbackGetUserDataMessage& m) {
    switch (m.callBackLoginEnum) {
        case CallBackLoginEnum::notFound:
            CreateFakeData(TrucoScene::MENU);
            return;
        case CallBackLoginEnum::failed:
            return;
        case CallBackLoginEnum::succees:
            break;
    }
    // The records are moved out, so the message must not be read after this block.
    if (auto* p = services_.profile) {
        p->SetUser(std::move(m.UserData));
        p->SetCurrencies(std::move(m.CurrenciesData));
        p->SetGameUtils(std::move(m.GameUtilsData));
        p->SetTrophyCharge(std::move(m.TrophyChargeData));
        p->SetWonsGameRewards(std::move(m.WonsGameRewards));
        p->SetDeckFront(std::move(m.FrontDeckCustomData));
        p->SetDeckBack(std::move(m.BackDeckCustomData));
        p->SetRadivuriri(std::move(m.RadivuririData));
        p->SetAvatar(std::move(m.AvatarData));
        p->SetSeason(std::move(m.SeasonData));
        p->SetGameLevels(std::move(m.GameLevelsData));
        p->SetWorldLevels(std::move(m.WorldLevelsData));
        p->SetPendingRewards(std::move(m.PendingRewardsData));
    }
    // The room's player is filled again from the records just loaded.
    Varnel::Games::UserData::ResetLocal();
    if (auto& analytics = services_.analytics) {
        analytics->SetOpenedWithoutPlay(true);
        // Has to follow SetUser, since the return date is worked out from the last activity in the
        // profile.
        if (!analytics->FirsOpenWithoutPlay()) analytics->SetUserReturnDate();
    }
    // Set only after the loaded records have replaced the fallback ones; CreateFakeData sets it to
    // 0.
    world().prefs().SetInt(RecordWriter::kCanSaveData, 1);
    world().prefs().Save();
    LoadScene();
}

void VNLogin::LoadScene() {
    if (!services_.scenes) return;
    services_.scenes->HideLoadingView();
    services_.scenes->Load(TrucoScene::MENU, LoadingType::trucoLoading);
}

// Entry to the creation of a player: checks the account's node, then draws numbers until one is
// free or the limit is reached. A call during a running creation is ignored.
void VNLogin::WriteNewID() {
    if (creating_) return;
    auto uid = CurrentUid();
    if (uid.empty()) {
        Log::Error("sign-in: a new player needs a signed-in account; creation refused");
        // The callback is called directly, as creating_ has not been set yet and there is nothing
        // to undo.
        if (onCreationFailed) onCreationFailed();
        return;
    }
    creating_ = true;
    // The draw limit applies to one creation, so each new attempt starts from zero.
    draws_ = 0;
    // The choice panel can open for an account that already has records: load them instead.
    Backend::Of(world())
        .database()
        .Child(PlayerPath(uid))
        .Get()
        .ContinueWith([this, alive = std::weak_ptr<bool>(alive_)](const auto& task) {
            if (alive.expired()) return;
            if (!task.IsCompleted()) return CreationFailed();
            if (task.Result().ChildrenCount() > kNewPlayerChildren) {
                // The creation is over at this point, and the load that follows is guarded by its
                // own flag.
                creating_ = false;
                LoadUser();
                return;
            }
            Draw();
        });
}

// Tries one random number. CheckUniqueID comes back here when the number is taken, and so does
// AfterRefusedCreation, so both kinds of retry count toward the same 20 draws.
void VNLogin::Draw() {
    if (draws_ >= kMaxDraws) {
        Log::Error("sign-in: no free player number after {} draws", draws_);
        return CreationFailed();
    }
    ++draws_;
    // The upper bound is exclusive, so numbers run from 10000000 to 99999998 and have eight digits
    // without padding.
    StartRoutine(CheckUniqueID(std::to_string(world().random().Range(kMinNumber, kMaxNumber))));
}

// The number is taken by value because the routine outlives the call: its frame keeps the copy
// across the wait, where a reference to the caller's temporary string would dangle.
platform::engine::Routine VNLogin::CheckUniqueID(std::string number) {
    auto task = Backend::Of(world()).database().Child("PlayersID/" + number).Get();
    // By reference: the task lives in the routine's frame.
    co_await platform::engine::WaitUntil{[&task] { return task.IsDone(); }};
    if (!task.IsCompleted()) {
        CreationFailed();
        co_return;
    }
    // Any child under the number means it belongs to someone, so another is drawn. A free number
    // is not reserved here; if it is taken before the write, AfterRefusedCreation deals with that.
    if (task.Result().ChildrenCount() > 0) {
        Draw();
        co_return;
    }
    WriteNewUser(number);
}

void VNLogin::WriteNewUser(const std::string& number) {
    // Asked again because the account may have signed out during the database waits.
    auto uid = CurrentUid();
    if (uid.empty()) {
        Log::Error("sign-in: a new player needs a signed-in account; creation refused");
        return CreationFailed();
    }
    // Name and tutorial progress kept on the device are carried into the new player's records.
    auto& prefs = world().prefs();
    NewPlayerTree::Inputs in;
    in.uid = uid;
    in.number = number;
    in.nickName = prefs.GetString("AuxNickName", "");
    in.canChangeName = prefs.GetInt("CanChangeName", 0);
    in.tutorialMineiro = prefs.GetInt("TutorialMineiro", 0);
    in.tutorialPaulistaClean = prefs.GetInt("TutorialPaulistaClean", 0);
    in.tutorialPaulistaDirty = prefs.GetInt("TutorialPaulistaDirty", 0);
    in.tokensToReceive = prefs.GetInt("TokensToReceive", 0);
    in.registrationTicks = NowTicks();
    in.lastActivityTicks = NowTicks();
    in.seasonEndTicks = services_.profile ? services_.profile->GetTicksNewSeason() : 0;
    // The device settings return to their starting values before the write is sent, so they change
    // even if it is refused.
    if (auto* settings = services_.settings) {
        settings->SetMusic(0.5f);
        settings->SetSound(0.5f);
        settings->SetVoice(0.5f);
        settings->SetPush(true);
        settings->SetVibration(true);
    }
    // Outside the record gate: the fallback profile keeps it closed until the reload.
    Backend::Of(world())
        .database()
        .Root()
        .Update(NewPlayerTree::Build(in))
        .ContinueWith([this, alive = std::weak_ptr<bool>(alive_), number](const auto& task) {
            if (alive.expired()) return;
            if (task.IsCompleted()) {
                // The new player is read back through the normal load, which replaces the fallback
                // profile and sets the save flag to 1.
                creating_ = false;
                LoadUser();
                return;
            }
            Log::Error("errors to save");
            AfterRefusedCreation(number);
        });
}

// Finds out why the write was refused with two reads in order: first the account's node, then the
// number. An existing player is loaded, a taken number leads to a new draw, and anything else ends
// the creation.
void VNLogin::AfterRefusedCreation(const std::string& number) {
    // Refused whole: another device of the account created the player, or took the number.
    auto& db = Backend::Of(world()).database();
    db.Child(PlayerPath(CurrentUid()))
        .Get()
        .ContinueWith([this, alive = std::weak_ptr<bool>(alive_), number](const auto& account) {
            if (alive.expired()) return;
            if (!account.IsCompleted()) return CreationFailed();
            if (account.Result().ChildrenCount() > kNewPlayerChildren) {
                creating_ = false;
                LoadUser();
                return;
            }
            Backend::Of(world())
                .database()
                .Child("PlayersID/" + number)
                .Get()
                .ContinueWith([this, alive](const auto& index) {
                    if (alive.expired()) return;
                    // If the number is still free, or this read fails, drawing again has no known
                    // reason to succeed, so the creation ends.
                    if (index.IsCompleted() && index.Result().ChildrenCount() > 0) return Draw();
                    CreationFailed();
                });
        });
}

// The flag is cleared before the callback, so the callback may start a new creation at once.
void VNLogin::CreationFailed() {
    creating_ = false;
    if (onCreationFailed) onCreationFailed();
}

// Fills the profile with starting records held only in memory, then continues according to the
// scene. Name, name colour and avatar come from the device, so the player keeps earlier choices.
void VNLogin::CreateFakeData(TrucoScene scene) {
    auto& prefs = world().prefs();
    // Set to 0 and saved before the fallback records go in, so the flag is already down when the
    // profile takes them.
    prefs.SetInt(RecordWriter::kCanSaveData, 0);
    prefs.Save();
    if (auto* p = services_.profile) {
        p->SetUser(::User("noid", "", prefs.GetString("AuxNickName", ""), prefs.GetInt("NickNameColor", 0), 0,
                          NowTicks(), 1, 0, static_cast<AvatarImages>(prefs.GetInt("AvatarSelected", 0)),
                          TrophyRoadData(0, 0, 0, 0), {AchievementsData(AchievementsEnum::None, 0, 0, 0)},
                          PreferencesData(110, 1, false, FrontCardEnum::Deck01, BackCardEnum::Verse01),
                          OnlineStats(0, 0, "", PlayerStatus::None),
                          MainConfig(TrucoMode::PAULISTA_SUJO, GameMode::TUTORIAL, TeamMode::X2,
                                     GameRounds::One, GameLevel::SALLOON, LevelSelected::level1)));
        p->SetCurrencies(::Currencies(0, 0, 0));
        p->SetGameUtils(::GameUtils(
            {}, {::UtilsBool(GameUtilsBool::CanChangeName, prefs.GetInt("CanChangeName", 0) == 1)}));
        p->SetWonsGameRewards(::WonsGameRewards(0, 0, 0, 0, false));
        p->SetTrophyCharge(::TrophyCharge(0, false));
        p->SetDeckFront({});
        p->SetDeckBack({});
        // Each voice list holds an entry of its own.
        ::TruqueiroVoices voices;
        for (auto* list : {&voices.TrucoThree, &voices.TrucoSix, &voices.TrucoNine, &voices.TrucoTwelve,
                           &voices.Decline, &voices.Accept, &voices.Team, &voices.Rival, &voices.War})
            list->emplace_back(1);
        // The one entry is player110, matching the 110 in the preferences above and the one
        // ResetPlayerLocal equips.
        p->SetRadivuriri({::Radivuriri(RadivuririEnum::player110, 1, 0, 0, false, {}, {}, voices)});
        p->SetAvatar({::Avatar(static_cast<AvatarImages>(1), false, true),
                      ::Avatar(static_cast<AvatarImages>(2), false, true)});
        p->SetSeason({::Season(1, 0, 0, 0, false, 1, {})});
        p->SetGameLevels({::GameLevels(GameLevel::SALLOON, 100, true, false)});
        p->SetWorldLevels({::WorldLevels(LevelSelected::level1, LevelStatus::available, 0, 0)});
        p->SetPendingRewards({});
    }
    // The profile has been replaced by now whichever scene was asked for; another scene only logs.
    switch (scene) {
        case TrucoScene::GAME:
            ConnectAndPlayOffline();
            return;
        case TrucoScene::MENU:
            WriteNewID();
            return;
        default:
            Log::Error("Deu ruim?");
    }
}

// Without both room pointers nothing is started and the fallback profile stays in place.
void VNLogin::ConnectAndPlayOffline() {
    if (!connection_ || !matchMaker_) {
        Log::Error("sign-in: no room client for the offline room");
        return;
    }
    // The room is created only once the connection reports that it is ready, and not if the
    // component has gone in the meantime.
    connection_->ConnectOffline([this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) JoinOffline();
    });
}

void VNLogin::JoinOffline() {
    // Checked again because SetNetwork can change the pointers while the connection is switching.
    if (!connection_ || !matchMaker_) return;
    using namespace Varnel::Games;
    // Offline mode and the player's data are set before the room is created, so the room starts
    // with both in place.
    connection_->SetIsOffline(true);
    NetPlayerExtensions::SetPlayerData(connection_->client().localPlayer(), UserData::Local());
    auto options = TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TUTORIAL, TeamMode::X2,
                                            GameLevel::BAR, false, 0, 0, true, "");
    matchMaker_->CreateRoom("Offline", options);
}

// Resets the stored preferences first, then the in-memory player data, and last passes that data
// to the room client's local player if there is a connection.
void VNLogin::ResetPlayerLocal() {
    ResetLocalPlayerPrefs(world().prefs());

    // Must stay a reference: the fields below change the shared local data, and a copy would leave
    // it untouched.
    auto& local = Varnel::Games::UserData::Local();
    local.AccountUid = "";
    local.UserNickName = NewcomerPrefs::kNickName;
    local.AvatarID = 1;
    local.UserRole = 0;
    local.UserLevel = 1;
    local.PremiumTier = 0;
    local.TrophyPoints = 0;
    local.TruqueiroEquiped = 110;
    local.RadivurirIkin = 1;
    local.TruqueiroLevel = 1;
    local.TruqueiroExperience = 0;
    local.TruqueiroGolden = 0;
    local.NickColorID = 0;
    if (connection_)
        Varnel::Games::NetPlayerExtensions::SetPlayerData(connection_->client().localPlayer(), local);
}

// Unregisters in any case, but the offline status is set only when the whole world shuts down, not
// when the component merely goes away with its scene.
void VNLogin::OnDestroy() {
    VNTools::Unregister<VNLogin>(this);
    VNTools::Unregister<ILogin>(this);
    *alive_ = false;
    if (!world().shuttingDown() || !services_.profile || !services_.scenes) return;
    // The user can be null if no profile was ever set, and scenes with index 0 or 1 leave the
    // status alone.
    if (auto* user = services_.profile->User(); user && services_.scenes->ActiveSceneIndex() > 1)
        user->OnlineStats.SetStatus(PlayerStatus::Offline);
}
