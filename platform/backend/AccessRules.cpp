#include "platform/backend/AccessRules.h"

#include <algorithm>

#include "platform/backend/PlayerNodeRules.h"

namespace platform::backend {
namespace {
constexpr const char* kPlayers = "Players";
constexpr const char* kPlayersId = "PlayersID";
constexpr const char* kRanking = "Ranking";
constexpr const char* kViolations = "Violations";
constexpr const char* kUser = "User";
constexpr const char* kAccountUid = "AccountUid";
constexpr const char* kTrophyRoad = "TrophyRoadData";

// The trophy node of a player, whose points are judged before and after an update.
bool IsTrophyRoad(const std::vector<std::string>& s) {
    return s.size() == 4 && s[0] == kPlayers && s[2] == kUser && s[3] == kTrophyRoad;
}
}  // namespace

bool AccessRules::IsPlayerNumber(const std::string& key) {
    return key.size() == 8 && key[0] >= '1' && key[0] <= '9' &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AccessRules::CanRead(const Identity& who, const DbPath& path) {
    if (who.operatorAccess) return true;
    if (who.uid.empty()) return false;
    auto& s = path.Segments();
    if (s.size() < 2) return false;
    if (s[0] == kPlayers) return s[1] == who.uid || (s.size() >= 3 && s[2] == kUser);
    if (s[0] == kPlayersId || s[0] == kRanking) return true;
    return false;
}

std::optional<std::string> AccessRules::CheckWritePaths(const Identity& who,
                                                        const std::vector<DbWrite>& writes) {
    if (who.operatorAccess) return std::nullopt;
    if (who.uid.empty()) return std::string(kDenied);
    for (auto& w : writes) {
        auto& s = w.path.Segments();
        bool allowed = false;
        if (s.size() >= 3 && s[0] == kPlayers) {
            allowed = s[1] == who.uid && s[2] != kViolations;
            if (allowed) {
                std::vector<std::string> below(s.begin() + 2, s.end());
                if (auto why = PlayerNodeRules::CheckWrite(who.uid, below, w.value))
                    return std::string(kDenied) + ": " + w.path.ToString() + ": " + *why;
            }
        } else if (s.size() >= 3 && s[0] == kRanking) {
            allowed = s[2] == who.uid;
        } else if (s.size() >= 2 && s[0] == kPlayersId) {
            allowed = IsPlayerNumber(s[1]);  // the content is judged by CheckGuarded
        }
        if (!allowed) return std::string(kDenied) + ": " + w.path.ToString();
    }
    return std::nullopt;
}

std::vector<DbPath> AccessRules::GuardedNodes(const Identity& who, const std::vector<DbWrite>& writes) {
    std::vector<DbPath> out;
    if (who.operatorAccess) return out;
    for (auto& w : writes) {
        auto& s = w.path.Segments();
        std::optional<DbPath> node;
        if (s.size() >= 2 && s[0] == kPlayersId) node = DbPath::Parse(s[0] + "/" + s[1]);
        if (s.size() >= 3 && s[0] == kRanking) node = DbPath::Parse(s[0] + "/" + s[1] + "/" + s[2]);
        if (s.size() >= 3 && s[0] == kPlayers && s[2] == kUser && (s.size() == 3 || s[3] == kTrophyRoad))
            node = DbPath::Parse(s[0] + "/" + s[1] + "/" + kUser + "/" + kTrophyRoad);
        if (node && std::find(out.begin(), out.end(), *node) == out.end()) out.push_back(std::move(*node));
    }
    return out;
}

std::optional<std::string> AccessRules::CheckGuarded(const Identity& who, const DbPath& node,
                                                     const Json& before, const Json& after) {
    if (who.operatorAccess) return std::nullopt;
    auto& s = node.Segments();
    if (s.size() == 2 && s[0] == kPlayersId) {
        const Json expected = {{kAccountUid, who.uid}, {"NumberID", s[1]}};
        if (!before.is_null()) return std::string(kDenied) + ": player number already taken";
        if (after != expected) return std::string(kDenied) + ": malformed player number entry";
        return std::nullopt;
    }
    if (s.size() == 3 && s[0] == kRanking) {
        // Readers file an entry under the account it names.
        if (after.is_object() && after.contains(kAccountUid) && after[kAccountUid] != Json(who.uid))
            return std::string(kDenied) + ": a ranking entry names another account";
        return std::nullopt;
    }
    if (IsTrophyRoad(s)) {
        if (auto why = PlayerNodeRules::CheckTrophyRoad(before, after))
            return std::string(kDenied) + ": " + node.ToString() + ": " + *why;
        return std::nullopt;
    }
    return std::string(kDenied);
}

}  // namespace platform::backend
