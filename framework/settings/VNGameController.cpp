/*
 * Keeps the device's volumes and switches in the world's preferences and works out trophy points
 * and game tables from the player's records. Volume reads and all switch accesses go through
 * shared helpers, so missing values are handled in one place. The records are fetched anew on each
 * call, with a new player's values standing in when nobody's are registered. Awake must run before
 * GetLevel, because it prepares the random source that GetLevel may draw from.
 */
#include "framework/settings/VNGameController.h"

#include <cmath>
#include <limits>
#include <optional>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "platform/engine/World.h"

namespace {
// The key under which Awake derives the random source for level draws.
constexpr std::uint64_t kLevelStream = 0x4d61704c6576656cull;

using Level = VNGameController::LevelSelected;
using Table = VNGameController::GameLevel;
using UtilsBool = IPlayerRecords::GameUtilsBool;

// The signed-in player's records, or nobody's (a new player's values) without them.
const IPlayerRecords& Records() {
    if (auto* records = VNTools::Get<IPlayerRecords>()) return *records;
    // Static, so the returned reference stays valid after the call.
    static const IPlayerRecords nobody;
    return nobody;
}

// Every band includes its upper bound.
std::int32_t WinBand(std::int32_t points) {
    // The first matching line wins, so the order must stay ascending. More trophies earn less:
    // 1000 gives 8, 1001 gives 7 and 10001 gives 5.
    if (points <= 1000) return 8;
    if (points <= 5000) return 7;
    if (points <= 10000) return 6;
    return 5;
}

// The results are already negative and grow with the player's trophies: 1000 gives -3, 1001 gives
// -4 and 15001 gives -8.
std::int32_t LossBand(std::int32_t points) {
    if (points <= 1000) return -3;
    if (points <= 2000) return -4;
    if (points <= 5000) return -5;
    if (points <= 10000) return -6;
    if (points <= 15000) return -7;
    return -8;
}
}  // namespace

void VNGameController::Awake() {
    VNTools::Register<VNGameController>(this);
    levelRandom_ = world().random().Derive(kLevelStream);
}

void VNGameController::OnDestroy() {
    VNTools::Unregister<VNGameController>(this);
}

// A volume stored with another type reads as missing and is replaced by the default.
float VNGameController::GetVolume(const char* key) {
    // NaN as the fallback tells a missing volume from a stored 0, which is a valid mute. The
    // default is then written back, so the next read finds it.
    float stored = world().prefs().GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(stored)) {
        world().prefs().SetFloat(key, kDefaultVolume);
        return kDefaultVolume;
    }
    return stored;
}

float VNGameController::GetMusic() {
    return GetVolume(kMusicVolume);
}
float VNGameController::GetSound() {
    return GetVolume(kSoundVolume);
}
float VNGameController::GetVoice() {
    return GetVolume(kVoiceVolume);
}

// Like the other volume setters, stores the value as given; keeping it in range is up to the
// caller.
void VNGameController::SetMusic(float value) {
    world().prefs().SetFloat(kMusicVolume, value);
}
void VNGameController::SetSound(float value) {
    world().prefs().SetFloat(kSoundVolume, value);
}
void VNGameController::SetVoice(float value) {
    world().prefs().SetFloat(kVoiceVolume, value);
}

bool VNGameController::GetSwitch(const char* key) const {
    // Only an exact 1 is on; a missing key or any other number reads as off.
    return world().prefs().GetInt(key, 0) == 1;
}

void VNGameController::SetSwitch(const char* key, bool on) {
    world().prefs().SetInt(key, on ? 1 : 0);
}

bool VNGameController::GetPush() const {
    return GetSwitch(kGamePush);
}
bool VNGameController::GetVibration() const {
    return GetSwitch(kGameVibration);
}

bool VNGameController::GetRoomInvite() {
    // Unlike the other switches, this one starts on. The first read stores that, which is why the
    // getter is not const, and a player's later choice of off is kept because the key then exists.
    if (!world().prefs().HasKey(kRoomInvite)) SetRoomInvite(true);
    return GetSwitch(kRoomInvite);
}

void VNGameController::SetPush(bool on) {
    SetSwitch(kGamePush, on);
}
void VNGameController::SetVibration(bool on) {
    SetSwitch(kGameVibration, on);
}
void VNGameController::SetRoomInvite(bool on) {
    SetSwitch(kRoomInvite, on);
}

std::int32_t VNGameController::GetGameTrophyPoints(LevelSelected levelSelected) const {
    const auto& records = Records();
    // A tutorial pays only while its own flag is unset, so playing it again gives 0. A variant
    // that matches none of the names leaves the flag empty and gives 0 as well.
    if (records.GameModeName() == "TUTORIAL") {
        const std::string variant = records.TrucoModeName();
        std::optional<UtilsBool> flag;
        if (variant == "PAULISTA_LIMPO") flag = UtilsBool::TutorialPaulistaClean;
        if (variant == "PAULISTA_SUJO") flag = UtilsBool::TutorialPaulistaDirty;
        if (variant == "MINEIRO") flag = UtilsBool::TutorialMineiro;
        return flag && !records.GetUtilsBool(*flag) ? tutorialTrophyPoints : 0;
    }
    const auto id = static_cast<std::int32_t>(levelSelected);
    // These ids pay a flat 8 whatever the player's trophies. Any other id, such as 0 or 10100,
    // falls through to the bands.
    if (id >= 1 && id <= 10099) return 8;
    return WinBand(records.TrophyPoints());
}

std::int32_t VNGameController::GetGameBlackoutPoints() const {
    // Uses the win bands without the tutorial and level exceptions: 6000 trophies give 6.
    return WinBand(Records().TrophyPoints());
}

std::int32_t VNGameController::GetGameLossTrophyPoints() const {
    return LossBand(Records().TrophyPoints());
}

WorldMapRoadDef VNGameController::GetWorldMapData(LevelSelected levelSelected) {
    using M = LevelMission;
    struct Entry {
        LevelSelected id;
        WorldMapRoadDef def;
    };
    // Rows are found by id, so their order does not matter, but an id listed twice would only ever
    // give its first row.
    static constexpr Entry kMap[] = {
        {Level::level1, {Table::HOME, M::trophy, 50, 50}},
        {Level::level2, {Table::BAR, M::trophy, 100, 100}},
        {Level::level3, {Table::SCHOOL, M::trophy, 150, 150}},
        {Level::level4, {Table::PARK, M::trophy, 200, 200}},
        {Level::level5, {Table::CIRCUS, M::trophy, 250, 250}},
        {Level::level6, {Table::FACADE, M::trophy, 300, 300}},
        {Level::level7, {Table::BALCONY, M::trophy, 400, 350}},
        {Level::level8, {Table::STADIUM, M::trophy, 500, 400}},
        {Level::level9, {Table::OCTAGON, M::trophy, 750, 500}},
        {Level::level10, {Table::SLUM, M::trophy, 1000, 500}},
        {Level::level11, {Table::GRASSFIELD, M::trophy, 1250, 500}},
        {Level::level12, {Table::FLOREST, M::trophy, 1500, 500}},
        {Level::level13, {Table::BEACH, M::trophy, 1750, 500}},
        {Level::level14, {Table::OCEAN, M::trophy, 2000, 500}},
        {Level::level15, {Table::DESERT, M::trophy, 2000, 500}},
        {Level::level16, {Table::DARKFLOREST, M::trophy, 2500, 500}},
        {Level::level17, {Table::DUNGEON, M::trophy, 2500, 500}},
        {Level::level18, {Table::LABORATORY, M::trophy, 3000, 500}},
        {Level::level19, {Table::MATRIX, M::trophy, 3000, 500}},
        {Level::level20, {Table::MOON, M::trophy, 3000, 500}},
        {Level::levelPuzzle120, {Table::HOME, M::puzzles, 1, 25}},
        {Level::levelPuzzle130, {Table::CIRCUS, M::puzzles, 1, 500}},
        {Level::levelPuzzle140, {Table::STADIUM, M::puzzles, 1, 250}},
        {Level::levelPuzzle150, {Table::SLUM, M::puzzles, 1, 500}},
        {Level::levelPuzzle160, {Table::BEACH, M::puzzles, 1, 500}},
        {Level::levelPuzzle170, {Table::DESERT, M::puzzles, 1, 500}},
        {Level::levelPuzzle180, {Table::DUNGEON, M::puzzles, 1, 500}},
        {Level::levelPuzzle190, {Table::LABORATORY, M::puzzles, 1, 500}},
        {Level::levelBoss1, {Table::DUNGEON, M::boss, 1, 0}},
        {Level::levelBoss2, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss3, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss4, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss5, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss6, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss7, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss8, {Table::BAR, M::boss, 1, 0}},
        {Level::levelBoss9, {Table::BAR, M::boss, 1, 0}},
    };
    for (const auto& entry : kMap)
        if (entry.id == levelSelected) return entry.def;
    // An id without a row is not an error: it gives a default definition.
    return {};
}

VNGameController::GameLevel VNGameController::GetLevel() {
    // The stored number is cast without a check, which is harmless for the lookup because an
    // unknown id simply matches no row.
    const auto selected = static_cast<LevelSelected>(Records().LevelSelectedId());
    const GameLevel level = GetWorldMapData(selected).gameLevel;
    if (level != GameLevel::NONE) return level;
    // Reached when the selected level has no table of its own. The number drawn is cast straight
    // to GameLevel, so the bounds depend on that enum's numbering and must be revised along with
    // it.
    return static_cast<GameLevel>(levelRandom_.Range(1, 21));
}

bool VNGameController::GetGameEvent(GameEvents _event) const {
    // Looked up on each call, so without a provider every event reads as not running.
    auto* events = VNTools::Get<IGameEvents>();
    return events && events->GetGameEvent(_event);
}

void VNGameController::SetPlayingMap(bool active) {
    // Stored like the other switches, so a missing value reads as not playing the map.
    SetSwitch(kPlayingWorldmap, active);
}

bool VNGameController::GetPlayingMap() const {
    return GetSwitch(kPlayingWorldmap);
}
