/*
 * Decides what an identity may read and write in the player database. Writes pass two stages:
 * CheckWritePaths judges paths and written values alone, then GuardedNodes names the nodes whose
 * stored content matters and CheckGuarded compares each one before and after the update. The
 * guarded nodes must be checked in the order returned, with one shared context, because a player
 * number entry is compared with the number recorded by an earlier check. Operator access bypasses
 * every rule, and a refusal is returned as text starting with kDenied.
 */
#include "platform/backend/AccessRules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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
constexpr const char* kNumberId = "NumberID";
// The periods the game's rankings read and write.
constexpr const char* kRankingPeriods[] = {"Daily", "Monthly", "Yearly", "Subs", "ClubMonthly"};

bool IsNumberIdNode(const std::vector<std::string>& s) {
    return s.size() == 4 && s[0] == kPlayers && s[2] == kUser && s[3] == kNumberId;
}

// The JSON library also reports unsigned values as integers, so those above the signed 64-bit
// maximum are refused here. A float such as 3.0 is no integer.
bool IsInt64(const Json& v) {
    return v.is_number_integer() &&
           (!v.is_number_unsigned() ||
            v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

// `max` limits bytes, not characters: a letter stored as two UTF-8 bytes counts twice.
bool IsText(const Json& v, size_t max) {
    return v.is_string() && v.get_ref<const std::string&>().size() <= max;
}

// A ranking entry as the game writes it: exactly its seven leaves.
std::optional<std::string> CheckRankingEntry(const std::string& uid, const Json& e) {
    // Null means the entry is removed, which is allowed.
    if (e.is_null()) return std::nullopt;
    // Seven members, with all seven names required below, leave no room for an extra one. Each key
    // is tested before it is read, because indexing a const JSON object with an absent key is
    // undefined.
    if (!e.is_object() || e.size() != 7) return "a ranking entry has exactly its seven values";
    auto has = [&](const char* key) { return e.contains(key); };
    if (!has(kAccountUid) || e[kAccountUid] != Json(uid)) return "a ranking entry names another account";
    if (!has("FacebookID") || !IsText(e["FacebookID"], PlayerNodeRules::kMaxText) || !has("Nickname") ||
        !IsText(e["Nickname"], PlayerNodeRules::kMaxNickName))
        return "a ranking entry's texts are malformed";
    for (const char* key : {"AvatarID", "NickColorID", "Subscriber", "Score"})
        if (!has(key) || !IsInt64(e[key]))
            return std::string("a ranking entry's ") + key + " is not an integer";
    return std::nullopt;
}

// The trophy node of a player, whose points are judged before and after an update.
bool IsTrophyRoad(const std::vector<std::string>& s) {
    return s.size() == 4 && s[0] == kPlayers && s[2] == kUser && s[3] == kTrophyRoad;
}
}  // namespace

// Exactly eight digits without a leading zero: "10000000" passes, "01234567" does not.
bool AccessRules::IsPlayerNumber(const std::string& key) {
    return key.size() == 8 && key[0] >= '1' && key[0] <= '9' &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AccessRules::CanRead(const Identity& who, const DbPath& path) {
    if (who.operatorAccess) return true;
    if (who.uid.empty()) return false;
    auto& s = path.Segments();
    // A top-level node cannot be read whole, which would list all players at once.
    if (s.size() < 2) return false;
    // Another player's record opens only from its User node down: Players/other/User is readable,
    // Players/other is not.
    if (s[0] == kPlayers) return s[1] == who.uid || (s.size() >= 3 && s[2] == kUser);
    if (s[0] == kPlayersId || s[0] == kRanking) return true;
    return false;
}

// The first refused write rejects the whole batch, and the result names its path. Passing here is
// not final for writes that touch guarded nodes.
std::optional<std::string> AccessRules::CheckWritePaths(const Identity& who,
                                                        const std::vector<DbWrite>& writes) {
    if (who.operatorAccess) return std::nullopt;
    if (who.uid.empty()) return std::string(kDenied);
    for (auto& w : writes) {
        auto& s = w.path.Segments();
        bool allowed = false;
        // At least three segments are needed, so an account cannot replace its whole record in one
        // write, which would cover the Violations node too.
        if (s.size() >= 3 && s[0] == kPlayers) {
            allowed = s[1] == who.uid && s[2] != kViolations;
            if (allowed) {
                // The node rules take paths relative to the player: Players/u1/User/NickName is
                // passed on as User/NickName.
                std::vector<std::string> below(s.begin() + 2, s.end());
                if (auto why = PlayerNodeRules::CheckWrite(who.uid, below, w.value))
                    return std::string(kDenied) + ": " + w.path.ToString() + ": " + *why;
            }
        } else if (s.size() >= 3 && s[0] == kRanking) {
            // Either the account's whole entry or one value directly in it, such as
            // Ranking/Daily/u1/Score.
            allowed = s.size() <= 4 && IsRankingPeriod(s[1]) && s[2] == who.uid;
        } else if (s.size() >= 2 && s[0] == kPlayersId) {
            allowed = IsPlayerNumber(s[1]);  // the content is judged by CheckGuarded
        }
        if (!allowed) return std::string(kDenied) + ": " + w.path.ToString();
    }
    return std::nullopt;
}

// Widens each write to the node that has to be judged as a whole. Setting only
// Ranking/Daily/u1/Score yields Ranking/Daily/u1, so the full entry is checked as it will stand
// afterwards.
std::vector<DbPath> AccessRules::GuardedNodes(const Identity& who, const std::vector<DbWrite>& writes) {
    std::vector<DbPath> out;
    if (who.operatorAccess) return out;
    // The account's player number first: the checks of PlayersID entries compare with it.
    auto numberNode = DbPath::Parse(std::string(kPlayers) + "/" + who.uid + "/" + kUser + "/" + kNumberId);
    for (auto& w : writes) {
        auto& s = w.path.Segments();
        bool touchesNumber = s.size() >= 2 && s[0] == kPlayersId;
        // Writing the whole User node also replaces the number inside it, so a three-segment path
        // counts as touching the number.
        if (s.size() >= 3 && s[0] == kPlayers && s[1] == who.uid && s[2] == kUser)
            touchesNumber = touchesNumber || s.size() == 3 || s[3] == kNumberId;
        if (touchesNumber && numberNode) {
            out.push_back(*numberNode);
            // One copy is enough, however many writes touch the number.
            break;
        }
    }
    for (auto& w : writes) {
        auto& s = w.path.Segments();
        std::optional<DbPath> node;
        if (s.size() >= 2 && s[0] == kPlayersId) node = DbPath::Parse(s[0] + "/" + s[1]);
        if (s.size() >= 3 && s[0] == kRanking) node = DbPath::Parse(s[0] + "/" + s[1] + "/" + s[2]);
        // A write to all of User can change the trophies without naming them, so it is guarded
        // like a direct write.
        if (s.size() >= 3 && s[0] == kPlayers && s[2] == kUser && (s.size() == 3 || s[3] == kTrophyRoad))
            node = DbPath::Parse(s[0] + "/" + s[1] + "/" + kUser + "/" + kTrophyRoad);
        // Several writes into one entry lead to a single check of their combined result.
        if (node && std::find(out.begin(), out.end(), *node) == out.end()) out.push_back(std::move(*node));
    }
    return out;
}

// `before` and `after` are the node's content around the whole update, not around one write. Null
// stands for an absent node.
std::optional<std::string> AccessRules::CheckGuarded(const Identity& who, const DbPath& node,
                                                     const Json& before, const Json& after,
                                                     GuardContext& context) {
    if (who.operatorAccess) return std::nullopt;
    auto& s = node.Segments();
    // Removing a number that is set counts as a change as well, since null differs from it.
    // Another account's number node does not match here and falls through to the final refusal.
    if (IsNumberIdNode(s) && s[1] == who.uid) {
        // Once named, the number stays: a second one would let the account claim a second entry.
        if (!before.is_null() && after != before)
            return std::string(kDenied) + ": the player number cannot change";
        context.numberAfter = after;
        return std::nullopt;
    }
    if (s.size() == 2 && s[0] == kPlayersId) {
        // The entry must hold exactly these two values. As an existing entry is refused whatever
        // `after` is, a claimed number can be neither overwritten nor deleted here.
        const Json expected = {{kAccountUid, who.uid}, {kNumberId, s[1]}};
        if (!before.is_null()) return std::string(kDenied) + ": player number already taken";
        if (after != expected) return std::string(kDenied) + ": malformed player number entry";
        // Claiming PlayersID/12345678 requires the account's own NumberID to be the string
        // "12345678" once the update is applied. An integer 12345678 does not match.
        if (context.numberAfter != Json(s[1]))
            return std::string(kDenied) + ": the player record names another number";
        return std::nullopt;
    }
    if (s.size() == 3 && s[0] == kRanking) {
        // Readers file an entry under the account it names.
        if (auto why = CheckRankingEntry(who.uid, after)) return std::string(kDenied) + ": " + *why;
        return std::nullopt;
    }
    if (IsTrophyRoad(s)) {
        if (auto why = PlayerNodeRules::CheckTrophyRoad(before, after))
            return std::string(kDenied) + ": " + node.ToString() + ": " + *why;
        return std::nullopt;
    }
    // A node of no known kind is refused, so a new kind added to GuardedNodes needs its own branch
    // here.
    return std::string(kDenied);
}

bool AccessRules::IsRankingPeriod(const std::string& key) {
    return std::any_of(std::begin(kRankingPeriods), std::end(kRankingPeriods),
                       [&](const char* period) { return key == period; });
}

// Lists the nodes keyed by the uid: the player record and one entry per ranking period. PlayersID
// entries are keyed by player number, which a uid alone does not give, so they are not included.
std::vector<DbPath> AccessRules::AccountNodes(const std::string& uid) {
    std::vector<DbPath> out;
    if (auto node = DbPath::Parse(std::string(kPlayers) + "/" + uid)) out.push_back(std::move(*node));
    for (const char* period : kRankingPeriods)
        if (auto node = DbPath::Parse(std::string(kRanking) + "/" + period + "/" + uid))
            out.push_back(std::move(*node));
    return out;
}

}  // namespace platform::backend
