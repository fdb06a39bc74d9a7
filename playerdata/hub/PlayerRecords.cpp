/*
 * Lets framework code read and write the player's records through plain numbers and names,
 * converting them to the records' own enums. The profile controller is created on first use and
 * registered with the hub in Awake, which also makes it the source of the match room's default
 * player. Reads give a default when a record is absent, and writes are then dropped. Writes can be
 * grouped with OpenBatch and CommitBatch, which work as a stack.
 */
#include "playerdata/hub/PlayerRecords.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "match/net/UserData.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "playerdata/hub/HubServices.h"
#include "playerdata/records/RecordBatch.h"

namespace {

// The framework's keys carry the records' values, so they map by value.
template <class To, class From>
To ByValue(From key) {
    // The two enums are separate types, so the key goes through its number. Renumbering one side
    // alone would silently address a different entry.
    return static_cast<To>(static_cast<std::int32_t>(key));
}

template <class E>
std::string NameOf(E value) {
    return std::string(platform::engine::EnumName(value));
}

}  // namespace

// Copies the fields the match room shows for a player. Without a user record the result is a
// default UserData, so callers get an object either way.
Varnel::Games::UserData PublicUserData(VNProfileController& profile) {
    Varnel::Games::UserData d;
    auto* user = profile.User();
    if (!user) return d;
    d.AccountUid = user->AccountUid;
    d.AvatarID = static_cast<std::int32_t>(user->AvatarID);
    d.UserNickName = user->NickName;
    d.UserLevel = user->Level;
    d.PremiumTier = user->PremiumTier;
    d.TrophyPoints = user->TrophyRoadData.Points;
    d.TruqueiroEquiped = user->PreferencesData.TruqueiroEquiped;
    d.RadivurirIkin = user->PreferencesData.RadivurirIkinEquiped;
    // The equipped character's id is taken from the copy just filled in, so this has to follow the
    // TruqueiroEquiped line.
    const auto& truqueiro = profile.GetTruqueiro(static_cast<RadivuririEnum>(d.TruqueiroEquiped));
    d.TruqueiroLevel = truqueiro.Level;
    d.TruqueiroExperience = truqueiro.Experience;
    d.TruqueiroGolden = user->PreferencesData.TruqueiroGoldenOn ? 1 : 0;
    d.NickColorID = user->NickColorID;
    return d;
}

PlayerRecords::PlayerRecords() = default;
// Destroying the unique_ptr members needs their complete types, which are available here.
PlayerRecords::~PlayerRecords() = default;

// Creates the controller on the first call, so it can be asked for before Awake. Other methods use
// profile_ directly and rely on this having run.
VNProfileController& PlayerRecords::profile() {
    if (!profile_) profile_ = std::make_unique<VNProfileController>(world(), MakeHubRecordServices());
    return *profile_;
}

void PlayerRecords::Awake() {
    HubService<IPlayerRecords>::Awake();
    // Calling profile() here also creates the controller, so the lambda below captures a valid
    // pointer from profile_.get(). Swapping the two steps could capture null.
    VNTools::Register<VNProfileController>(&profile());
    // The match room's player starts as a copy of the records (a preference of a field's name wins).
    Varnel::Games::UserData::SetLocalDefaults(
        [profile = profile_.get()] { return PublicUserData(*profile); });
}

// Open batches are committed first, while the profile and its writer are still in place. The base
// class comes last, as it came first in Awake.
void PlayerRecords::OnDestroy() {
    // Batches left open by a settlement cut short still go out.
    while (!batches_.empty()) CommitBatch();
    VNTools::Unregister<VNProfileController>(profile_.get());
    // The defaults read this profile, which goes with the hub.
    Varnel::Games::UserData::SetLocalDefaults({});
    HubService<IPlayerRecords>::OnDestroy();
}

// Searches without adding an entry. The pointer leads into the profile's own list, so use it
// before that list changes; null means no list or no such season.
const ::Season* PlayerRecords::FindSeason(std::int32_t seasonId) const {
    auto* seasons = profile_->Season();
    if (!seasons) return nullptr;
    auto it = std::find_if(seasons->begin(), seasons->end(),
                           [&](const ::Season& s) { return s.SeasonID == seasonId; });
    return it == seasons->end() ? nullptr : &*it;
}

// Like FindSeason, a search that leaves the list alone. Callers pick their own fallback for null,
// and these differ: a level of 1 in GetTruqueiroLevel, but 0 in EquippedTruqueiroLevel.
const ::Radivuriri* PlayerRecords::FindTruqueiro(std::int32_t characterId) const {
    auto* list = profile_->Radivuriri();
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [&](const ::Radivuriri& r) {
        return static_cast<std::int32_t>(r.TruqueiroID) == characterId;
    });
    return it == list->end() ? nullptr : &*it;
}

std::int32_t PlayerRecords::TrophyPoints() const {
    return user() ? user()->TrophyRoadData.Points : 0;
}
std::int32_t PlayerRecords::TrophyRewardTier() const {
    return user() ? user()->TrophyRoadData.RewardTier : 0;
}
std::int32_t PlayerRecords::CurrentSeasonTier() const {
    // The current season's id is itself a stored utility value, so this takes two lookups; an id
    // that is not in the list gives 0.
    const auto* season = FindSeason(GetUtilsInt(GameUtilsInt::CurrentSeason));
    return season ? season->Tier : 0;
}
std::int32_t PlayerRecords::Level() const {
    return user() ? user()->Level : 0;
}
std::int64_t PlayerRecords::DataRegistration() const {
    return user() ? user()->DataRegistration : 0;
}
std::int64_t PlayerRecords::LastActivity() const {
    return user() ? user()->OnlineStats.LastActivity : 0;
}
std::string PlayerRecords::TrucoModeName() const {
    // Without a user, the interface's own default name is used, as in the two methods below.
    return user() ? NameOf(user()->MainConfig.TrucoMode) : IPlayerRecords::TrucoModeName();
}
std::string PlayerRecords::TeamModeName() const {
    return user() ? NameOf(user()->MainConfig.TeamMode) : IPlayerRecords::TeamModeName();
}
std::string PlayerRecords::GameModeName() const {
    return user() ? NameOf(user()->MainConfig.GameMode) : IPlayerRecords::GameModeName();
}

std::int32_t PlayerRecords::GetUtilsInt(GameUtilsInt key) const {
    auto* u = utils();
    // The leading :: selects the records' enum; plain GameUtilsInt here is the framework's.
    return u ? u->GetUtilsInt(ByValue<::GameUtilsInt>(key)).Value : IPlayerRecords::GetUtilsInt(key);
}
bool PlayerRecords::GetUtilsBool(GameUtilsBool key) const {
    auto* u = utils();
    return u ? u->GetUtilsBool(ByValue<::GameUtilsBool>(key)).Value : IPlayerRecords::GetUtilsBool(key);
}
void PlayerRecords::SetIntValues(GameUtilsInt key, std::int32_t value) {
    if (auto* u = utils()) u->SetIntValues(ByValue<::GameUtilsInt>(key), value);
}
void PlayerRecords::SetBoolValue(GameUtilsBool key, bool value) {
    if (auto* u = utils()) u->SetBoolValue(ByValue<::GameUtilsBool>(key), value);
}
void PlayerRecords::SetCanCollect(bool value) {
    if (auto* charge = profile_->TrophyCharge()) charge->SetCanCollect(value);
}

std::int32_t PlayerRecords::GetAchievementTotal(AchievementsEnum key) const {
    return user() ? user()->GetAchievement(ByValue<::AchievementsEnum>(key)).TotalReached : 0;
}
void PlayerRecords::SetAchievement(AchievementsEnum key, std::int32_t points) {
    if (auto* u = user()) u->SetAchievement(ByValue<::AchievementsEnum>(key), points);
}
void PlayerRecords::ResetAchievementTotal(AchievementsEnum key) {
    auto* u = user();
    if (!u) return;
    // GetAchievement returns a reference, so this changes the stored entry directly. It is a plain
    // field write, which is why the setter call has to follow.
    u->GetAchievement(ByValue<::AchievementsEnum>(key)).TotalReached = 0;
    // Zero points only rewrite the entry.
    u->SetAchievement(ByValue<::AchievementsEnum>(key), 0);
}

// The result tells the caller whether the activity was handed to the record: false means no user
// or nobody signed in, and nothing was changed.
bool PlayerRecords::SetLastActivity(std::int64_t ticks, std::int64_t seconds) {
    auto* u = user();
    if (!u || !profile_->writer().SignedIn()) return false;
    u->OnlineStats.SetLastActivity(ticks, seconds);
    return true;
}
std::int32_t PlayerRecords::FrontDeckEquiped() const {
    return user() ? static_cast<std::int32_t>(user()->PreferencesData.FrontDeckEquiped) : 0;
}
std::int32_t PlayerRecords::VerseDeckEquiped() const {
    return user() ? static_cast<std::int32_t>(user()->PreferencesData.VerseDeckEquiped) : 0;
}

bool PlayerRecords::GetVoiceAvailable(std::int32_t characterId, std::int32_t voiceClip,
                                      std::int32_t index) const {
    // Without a signed-in user there is no ownership to check, so the voice lines count as
    // available. Once signed in, a character missing from the list has none.
    if (!profile_->writer().SignedIn() || !user()) return true;
    const auto* truqueiro = FindTruqueiro(characterId);
    return truqueiro && truqueiro->GetVoiceAvailable(static_cast<Varnel::Games::VoiceClip>(voiceClip), index);
}
void PlayerRecords::SetOnlineStatus(std::int32_t status) {
    // The number is cast as it is, so callers must pass a PlayerStatus value.
    if (auto* u = user()) u->OnlineStats.SetStatus(static_cast<PlayerStatus>(status));
}
bool PlayerRecords::TruqueiroGoldenOn() const {
    return user() && user()->PreferencesData.TruqueiroGoldenOn;
}
std::int32_t PlayerRecords::EquippedTruqueiroLevel() const {
    // Checked first because the equipped id is read from the user record on the next line.
    if (!user()) return 0;
    const auto* truqueiro = FindTruqueiro(user()->PreferencesData.TruqueiroEquiped);
    return truqueiro ? truqueiro->Level : 0;
}

void PlayerRecords::SetTrophyPoints(std::int32_t change) {
    if (auto* u = user()) u->TrophyRoadData.SetPoints(change);
}
std::int32_t PlayerRecords::TrophyPointsToReceive() const {
    return user() ? user()->TrophyRoadData.PointsToReceive : 0;
}
void PlayerRecords::SetPointsToReceive(std::int32_t amount) {
    if (auto* u = user()) u->TrophyRoadData.SetPointsToReceive(amount);
}
std::int32_t PlayerRecords::GetCurrencyValue(std::int32_t currency) const {
    auto* c = profile_->Currencies();
    return c ? c->GetValue(static_cast<CurrenciesEnum>(currency)) : 0;
}
// The direction comes from add, not from the sign of amount: 50 with add false expends 50.
void PlayerRecords::SetCurrencyValue(std::int32_t currency, std::int32_t amount, bool add, bool refresh) {
    if (auto* c = profile_->Currencies())
        c->SetValue(static_cast<CurrenciesEnum>(currency), amount,
                    add ? CurrencyAction::add : CurrencyAction::expend, refresh);
}
std::int32_t PlayerRecords::GetTokensToReceive(std::int32_t seasonId) const {
    const auto* season = FindSeason(seasonId);
    return season ? season->TokensToReceive : 0;
}
void PlayerRecords::SetTokensToReceive(std::int32_t seasonId, std::int32_t tokens) {
    // Uses GetSeason because FindSeason returns a const entry that cannot be changed.
    if (user()) profile_->GetSeason(seasonId).SetTokensToReceive(tokens);
}
std::int32_t PlayerRecords::GetTruqueiroLevel(std::int32_t characterId) const {
    const auto* truqueiro = FindTruqueiro(characterId);
    // A character that is not in the list counts as level 1, and with 0 experience in the method
    // below.
    return truqueiro ? truqueiro->Level : 1;
}
std::int32_t PlayerRecords::GetTruqueiroExperience(std::int32_t characterId) const {
    const auto* truqueiro = FindTruqueiro(characterId);
    return truqueiro ? truqueiro->Experience : 0;
}
void PlayerRecords::SetTruqueiroLevel(std::int32_t characterId, std::int32_t level) {
    // Needs the changeable entry from GetTruqueiro, since FindTruqueiro gives read-only access.
    if (user()) profile_->GetTruqueiro(static_cast<RadivuririEnum>(characterId)).SetLevel(level);
}
void PlayerRecords::SetTruqueiroExperience(std::int32_t characterId, std::int32_t experience) {
    if (user()) profile_->GetTruqueiro(static_cast<RadivuririEnum>(characterId)).SetExperience(experience);
}
std::int32_t PlayerRecords::GetWinsCollected() const {
    auto* wins = profile_->WonsGameRewards();
    return wins ? wins->TotalCollected : 0;
}
void PlayerRecords::AddTotalCollected() {
    if (auto* wins = profile_->WonsGameRewards()) wins->AddTotalCollected();
}
void PlayerRecords::SetRoomID(const std::string& roomId) {
    if (auto* u = user()) u->OnlineStats.SetRoomID(roomId);
}
// Opens no batch of its own, unlike MatchRecords::SetPlayingWaiting; a caller that wants one
// update puts OpenBatch and CommitBatch around the call.
void PlayerRecords::SetOnLobby() {
    auto* u = user();
    if (!u) return;
    u->OnlineStats.SetStatus(PlayerStatus::OnLobby);
    // The room id is overwritten with the name of PlayerStatus::None, so code that compares room
    // ids has to expect that text.
    u->OnlineStats.SetRoomID(NameOf(PlayerStatus::None));
}

void PlayerRecords::OpenBatch() {
    // Held by pointer, so a growing vector does not move a batch that is still open.
    batches_.push_back(std::make_unique<RecordBatch>(profile_->writer()));
}

// Closes the batch opened last: after opening A and then B, the first call commits B and the
// second A. A call without an open batch is logged and changes nothing.
void PlayerRecords::CommitBatch() {
    if (batches_.empty()) {
        platform::engine::Log::Error("records: a batch committed that was never opened");
        return;
    }
    // Must come before pop_back, which destroys the batch.
    batches_.back()->Commit();
    batches_.pop_back();
}

void PlayerRecords::SetMatchChoice(const std::string& gameMode, const std::string& trucoMode) {
    auto* u = user();
    if (!u) return;
    auto& config = u->MainConfig;
    auto game = platform::engine::EnumFromName<::GameMode>(gameMode);
    auto truco = platform::engine::EnumFromName<::TrucoMode>(trucoMode);
    // Both names have to be known before anything is written, so one bad name leaves the earlier
    // choice whole.
    if (!game || !truco) {
        platform::engine::Log::Warning("records: unknown match choice {} / {}", gameMode, trucoMode);
        return;
    }
    // SetModes takes all four settings, so the current rounds and team mode are passed back in to
    // keep them.
    config.SetModes(*game, *truco, config.GameRounds, config.TeamMode);
}

std::int32_t PlayerRecords::LevelSelectedId() const {
    return user() ? static_cast<std::int32_t>(user()->MainConfig.LevelSelected)
                  : IPlayerRecords::LevelSelectedId();
}

std::int32_t PlayerRecords::TrophyCharges() const {
    auto* charge = profile_->TrophyCharge();
    // A missing charge record gives the interface's default, which need not be the 0 that other
    // getters use.
    return charge ? charge->Charges : IPlayerRecords::TrophyCharges();
}

void PlayerRecords::SetTrophyChargeAmount(std::int32_t change) {
    if (auto* charge = profile_->TrophyCharge()) charge->SetAmount(change);
}
