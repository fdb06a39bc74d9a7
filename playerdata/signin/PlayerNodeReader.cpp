/*
 * Turns one snapshot of a player's node into typed records, using fallbacks for damaged members.
 * Single records go through ReadOne and keyed collections through ReadList; game utilities have
 * their own reader because it also gathers what the repair needs. CreateGameUtilsData must run
 * before seasonId(), repair() or SeasonTwoNeedsEnd() is used, since it sets the season id they
 * depend on, and SeasonTwoNeedsEnd() also needs CreateSeasonData. The flags and the repair list
 * build up in the object, so a fresh reader is used for a second pass.
 */
#include "playerdata/signin/PlayerNodeReader.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "playerdata/records/RecordReader.h"

using platform::backend::Snapshot;
using platform::engine::Log;

// Does nothing when the flag is clear, so callers can pass their flag on without testing it first.
void PlayerNodeReader::Warn(const char* what, bool damaged) const {
    if (damaged) Log::Warning("sign-in: damaged {} read with fallbacks", what);
}

template <class T>
T PlayerNodeReader::ReadOne(const Snapshot& player, const char* key) {
    bool damaged = false;
    auto out = T::FromJson(player.Child(key).Value(), damaged);
    Warn(key, damaged);
    return out;
}

// Reads the children of one node in snapshot order, with one damage flag shared by the whole list,
// so several bad children give a single warning.
template <class T>
std::deque<T> PlayerNodeReader::ReadList(const Snapshot& player, const char* key) {
    std::deque<T> out;
    bool damaged = false;
    auto node = player.Child(key);
    // A missing node is an ordinary empty list; a node that exists but is not an object counts as
    // damage.
    if (node.Exists() && !node.Value().is_object()) damaged = true;
    for (const auto& child : node.Children()) {
        // Checked before adding, so exactly kMaxChildren entries load without a warning; one more
        // child sets the flag and the rest are dropped.
        if (out.size() >= RecordReader::kMaxChildren) {
            damaged = true;
            break;
        }
        out.push_back(T::FromJson(child.Value(), damaged));
    }
    Warn(key, damaged);
    return out;
}

// When repair is not allowed this only logs, so the damage count stays 0 and the caller has no
// reason to read again. Otherwise the count stops at 2, however many bad entries follow.
void PlayerNodeReader::Damaged(const std::string& removal) {
    Log::Error("error");
    if (!repairAllowed_ || repair_.damaged > 1) return;
    ++repair_.damaged;
    repair_.removals.push_back(removal);
}

::GameUtils PlayerNodeReader::CreateGameUtilsData(const Snapshot& player) {
    auto node = player.Child("GameUtils");
    bool damaged = node.Exists() && !node.Value().is_object();
    ::GameUtils out;
    for (const auto& child : node.Child("UtilsInt").Children()) {
        // An entry that is not an object has no members to fall back on, so it is skipped and
        // handed to the repair. An object with bad members is still read and only raises the
        // warning flag.
        if (!child.Value().is_object()) {
            // Recorded even when repair is not allowed, and it makes the repair's season id come
            // from the Season list instead.
            if (child.Key() == "CurrentSeason") currentSeasonDamaged_ = true;
            Damaged("GameUtils/UtilsInt/CurrentSeason");
            continue;
        }
        if (out.UtilsInt.size() >= RecordReader::kMaxChildren) break;
        RecordReader r(child.Value(), damaged);
        ::UtilsInt entry(r.Enum<::GameUtilsInt>("GameUtilsInt"), r.Int("Value"));
        if (entry.GameUtilsInt == ::GameUtilsInt::CurrentSeason) {
            // With several CurrentSeason entries the last one read wins.
            seasonId_ = entry.Value;
            currentSeasonRead_ = true;
        }
        out.UtilsInt.push_back(entry);
    }
    for (const auto& child : node.Child("UtilsBool").Children()) {
        if (!child.Value().is_object()) {
            Damaged("GameUtils/UtilsBool/NewSeason");
            continue;
        }
        if (out.UtilsBool.size() >= RecordReader::kMaxChildren) break;
        RecordReader r(child.Value(), damaged);
        out.UtilsBool.emplace_back(r.Enum<::GameUtilsBool>("GameUtilsBool"), r.Bool("Value"));
    }
    Warn("GameUtils", damaged);

    // The repair writes the current season back; when that entry itself was lost, the highest
    // season the player has stands in, so the season in play and its progress survive.
    if (currentSeasonRead_ && !currentSeasonDamaged_ && seasonId_ > 0) {
        repair_.seasonId = seasonId_;
    } else {
        // Seasons with ids 1, 3 and 2 give 3; with no season, or none above 0, the id written back
        // is 1.
        int highest = 0;
        for (const auto& season : player.Child("Season").Children()) {
            // Damage in these records is not reported here, because CreateSeasonData reads the
            // same node and warns about it.
            bool ignored = false;
            highest = std::max(highest, RecordReader(season.Value(), ignored).Int("SeasonID"));
        }
        repair_.seasonId = highest > 0 ? highest : 1;
    }
    return out;
}

// An empty result means there is no User object at all, which differs from a User that was read
// with fallbacks.
std::optional<::User> PlayerNodeReader::CreateUserData(const Snapshot& player) {
    auto node = player.Child("User");
    if (!node.Value().is_object()) return std::nullopt;
    return CreateUserDataNoPath(node);
}

::User PlayerNodeReader::CreateUserDataNoPath(const Snapshot& user) {
    bool damaged = false;
    auto out = ::User::FromJson(user.Value(), damaged);
    if (damaged) Log::Warning("sign-in: damaged User read with fallbacks");
    return out;
}

::Currencies PlayerNodeReader::CreateCurrenciesData(const Snapshot& player) {
    return ReadOne<::Currencies>(player, "Currencies");
}

::TrophyCharge PlayerNodeReader::CreateTrophyCharge(const Snapshot& player) {
    return ReadOne<::TrophyCharge>(player, "TrophyCharge");
}

::WonsGameRewards PlayerNodeReader::CreateWonsGameRewardsData(const Snapshot& player) {
    return ReadOne<::WonsGameRewards>(player, "WonsGameRewards");
}

std::deque<::DeckFront> PlayerNodeReader::CreateFrontDeckPuzzleData(const Snapshot& player) {
    return ReadList<::DeckFront>(player, "DeckFront");
}

std::deque<::DeckBack> PlayerNodeReader::CreateBackDeckPuzzleData(const Snapshot& player) {
    return ReadList<::DeckBack>(player, "DeckBack");
}

std::deque<::Radivuriri> PlayerNodeReader::CreateRadivuririData(const Snapshot& player) {
    return ReadList<::Radivuriri>(player, "Radivuriri");
}

std::deque<::Avatar> PlayerNodeReader::CreateAvatarData(const Snapshot& player) {
    return ReadList<::Avatar>(player, "Avatar");
}

std::deque<::Season> PlayerNodeReader::CreateSeasonData(const Snapshot& player) {
    auto out = ReadList<::Season>(player, "Season");
    // Cleared first so that a list without season 2 leaves the flag false.
    seasonTwoEndZero_ = false;
    for (const auto& season : out)
        if (season.SeasonID == 2) seasonTwoEndZero_ = season.SeasonEndTime == 0;
    return out;
}

std::deque<::GameLevels> PlayerNodeReader::CreateGameLevelData(const Snapshot& player) {
    return ReadList<::GameLevels>(player, "GameLevels");
}

std::deque<::WorldLevels> PlayerNodeReader::CreateWorldLevelsData(const Snapshot& player) {
    auto out = ReadList<::WorldLevels>(player, "WorldLevels");
    // An empty list still yields one available level, so the player has somewhere to start.
    // Nothing is written to the database here.
    if (out.empty()) out.emplace_back(LevelSelected::level1, LevelStatus::available, 0, 0);
    return out;
}

::PendingRewards PlayerNodeReader::CreatePendingRewardsData(const Snapshot& player) {
    return ReadOne<::PendingRewards>(player, "PendingRewards");
}
