/*
 * Decides whether a JSON value may be written at a path of the player's node, by looking the path
 * up in a table of leaf patterns. CheckWrite hands a copy of the path to CheckAt, which compares
 * it with the patterns through Match, judges a leaf through CheckLeaf, and walks an object child
 * by child down to its leaves. The first refusal ends the walk and comes back as the path with a
 * reason. CheckTrophyRoad stands apart: it compares two states of one node. Nothing is kept
 * between calls.
 */
#include "platform/backend/PlayerNodeRules.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace platform::backend {
namespace {

// Each kind is a JSON type plus its limits, both resolved in CheckLeaf. A new kind needs its own
// case there, or else every non-null value of it is refused as an unknown leaf.
enum class Leaf { Int32, Int64, Time, Bool, Text, NickName, Points, Balance, CharLevel, Status, AccountUid };

// Patterns are segments joined by slashes, with no slash at either end. Nodes above a leaf need no
// row of their own, since Match recognises them as the beginning of a pattern.
struct Rule {
    std::string_view pattern;  // "*" stands for one keyed child
    Leaf leaf;
};

// Every leaf of the player's node.
constexpr Rule kRules[] = {
    {"User/AccountUid", Leaf::AccountUid},
    {"User/NumberID", Leaf::Text},
    {"User/NickName", Leaf::NickName},
    {"User/NickColorID", Leaf::Int32},
    {"User/PremiumTier", Leaf::Int32},
    {"User/DataRegistration", Leaf::Time},
    {"User/Level", Leaf::Int32},
    {"User/Experience", Leaf::Int32},
    {"User/AvatarID", Leaf::Int32},
    {"User/TrophyRoadData/PointsToReceive", Leaf::Int32},
    {"User/TrophyRoadData/Points", Leaf::Points},
    {"User/TrophyRoadData/RewardTier", Leaf::Int32},
    {"User/TrophyRoadData/BestPoints", Leaf::Int32},
    {"User/PreferencesData/TruqueiroEquiped", Leaf::Int32},
    {"User/PreferencesData/RadivurirIkinEquiped", Leaf::Int32},
    {"User/PreferencesData/TruqueiroGoldenOn", Leaf::Bool},
    {"User/PreferencesData/FrontDeckEquiped", Leaf::Int32},
    {"User/PreferencesData/VerseDeckEquiped", Leaf::Int32},
    {"User/OnlineStats/LastActivity", Leaf::Time},
    {"User/OnlineStats/TimePlayed", Leaf::Int64},
    {"User/OnlineStats/PlayingRoomID", Leaf::Text},
    {"User/OnlineStats/PlayerStatus", Leaf::Status},
    {"User/AchievementsData/*/AchievementsEnum", Leaf::Int32},
    {"User/AchievementsData/*/TotalReached", Leaf::Int32},
    {"User/AchievementsData/*/CurrentlyTier", Leaf::Int32},
    {"User/AchievementsData/*/CollectedTier", Leaf::Int32},
    {"User/MainConfig/TrucoMode", Leaf::Int32},
    {"User/MainConfig/GameMode", Leaf::Int32},
    {"User/MainConfig/TeamMode", Leaf::Int32},
    {"User/MainConfig/GameRounds", Leaf::Int32},
    {"User/MainConfig/GameLevel", Leaf::Int32},
    {"User/MainConfig/LevelSelected", Leaf::Int32},
    {"Currencies/Beans", Leaf::Balance},
    {"Currencies/Coins", Leaf::Balance},
    {"Currencies/TokensDouble", Leaf::Balance},
    {"GameUtils/UtilsBool/*/GameUtilsBool", Leaf::Int32},
    {"GameUtils/UtilsBool/*/Value", Leaf::Bool},
    {"GameUtils/UtilsInt/*/GameUtilsInt", Leaf::Int32},
    {"GameUtils/UtilsInt/*/Value", Leaf::Int32},
    {"TrophyCharge/Charges", Leaf::Int32},
    {"TrophyCharge/RewardCollect", Leaf::Bool},
    {"WonsGameRewards/WonRewardIndex", Leaf::Int32},
    {"WonsGameRewards/TotalCollected", Leaf::Int32},
    {"WonsGameRewards/TimesCollected", Leaf::Int32},
    {"WonsGameRewards/TimeLeft", Leaf::Time},
    {"WonsGameRewards/Collected", Leaf::Bool},
    {"WonsGameRewards/RewardSelected", Leaf::Int32},  // written for new players, read by nobody
    {"WonsGameRewards/TotalNeeded", Leaf::Int32},
    {"Avatar/*/AvatarID", Leaf::Int32},
    {"Avatar/*/NewItem", Leaf::Bool},
    {"Avatar/*/HaveItem", Leaf::Bool},
    {"DeckFront/*/DeckID", Leaf::Int32},
    {"DeckFront/*/PuzzleAmount", Leaf::Int32},
    {"DeckFront/*/Unlocked", Leaf::Bool},
    {"DeckFront/*/IsNew", Leaf::Bool},
    {"DeckBack/*/DeckID", Leaf::Int32},
    {"DeckBack/*/PuzzleAmount", Leaf::Int32},
    {"DeckBack/*/Unlocked", Leaf::Bool},
    {"DeckBack/*/IsNew", Leaf::Bool},
    {"GameLevels/*/LevelID", Leaf::Int32},
    {"GameLevels/*/PuzzleAmount", Leaf::Int32},
    {"GameLevels/*/Unlocked", Leaf::Bool},
    {"GameLevels/*/IsNew", Leaf::Bool},
    {"WorldLevels/*/LevelSelected", Leaf::Int32},
    {"WorldLevels/*/LevelStatusEnum", Leaf::Status},
    {"WorldLevels/*/Points", Leaf::Int32},
    {"WorldLevels/*/LastPlayedTime", Leaf::Time},
    {"Season/*/SeasonID", Leaf::Int32},
    {"Season/*/Tier", Leaf::Int32},
    {"Season/*/Tokens", Leaf::Int32},
    {"Season/*/TokensToReceive", Leaf::Int32},
    {"Season/*/Premium", Leaf::Bool},
    {"Season/*/SeasonEndTime", Leaf::Time},
    {"Season/*/SeasonRewards/*/Index", Leaf::Int32},
    {"Season/*/SeasonRewards/*/FreeCollected", Leaf::Bool},
    {"Season/*/SeasonRewards/*/PassCollected", Leaf::Bool},
    {"Radivuriri/*/TruqueiroID", Leaf::Int32},
    {"Radivuriri/*/Level", Leaf::CharLevel},
    {"Radivuriri/*/Experience", Leaf::Int32},
    {"Radivuriri/*/PuzzleAmount", Leaf::Int32},
    {"Radivuriri/*/IsNew", Leaf::Bool},
    {"Radivuriri/*/RadivurirIkins/*/SkinIndex", Leaf::Int32},
    {"Radivuriri/*/TruqueiroRewards/*/Index", Leaf::Int32},
    {"Radivuriri/*/TruqueiroRewards/*/Collected", Leaf::Bool},
    {"Radivuriri/*/TruqueiroVoices/*/*/VoiceIndex", Leaf::Int32},
    // The reward boxes granted and not opened yet, with the key of what paid them.
    {"PendingRewards/*/Index", Leaf::Int32},
    {"PendingRewards/*/Item", Leaf::Int32},
    {"PendingRewards/*/IdItem", Leaf::Int32},
    {"PendingRewards/*/Source", Leaf::Text},
};

constexpr std::int64_t kMaxTicks = 3155378975999999999;  // the last tick of the year 9999

// How far `path` matches `pattern`: -1 not at all, 0 a node above a leaf, 1 the leaf itself.
int Match(std::string_view pattern, const std::vector<std::string>& path) {
    // pos is where the next unread segment of the pattern starts. With "Currencies/Coins" (16
    // characters), the path Currencies leaves pos at 11, so the result is 0; adding Coins moves it
    // to 17, past the end, so the result is 1; a third segment finds nothing left and gives -1.
    size_t pos = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (pos > pattern.size()) return -1;
        size_t end = pattern.find('/', pos);
        if (end == std::string_view::npos) end = pattern.size();
        auto seg = pattern.substr(pos, end - pos);
        // A star takes only a well-formed child key, so a key such as 03 fails here even when the
        // rest of the path fits.
        if (seg == "*" ? !PlayerNodeRules::IsChildKey(path[i]) : seg != path[i]) return -1;
        pos = end + 1;
    }
    return pos > pattern.size() ? 1 : 0;
}

std::optional<std::int64_t> Integer(const Json& v) {
    // Unsigned must be tested first: is_number_integer is also true for unsigned numbers, and one
    // above the signed 64-bit maximum would change its value in a signed read. Such a number
    // counts as no integer, and so does a floating-point 3.0.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::string> CheckLeaf(Leaf leaf, const std::string& uid, const Json& v) {
    // Both bounds are inclusive: with 0 and 5, the value 5 passes and 6 is out of range.
    auto ranged = [&](std::int64_t lo, std::int64_t hi) -> std::optional<std::string> {
        auto n = Integer(v);
        if (!n) return "not an integer";
        if (*n < lo || *n > hi) return "out of range";
        return std::nullopt;
    };
    constexpr std::int64_t i32min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t i32max = std::numeric_limits<std::int32_t>::max();
    switch (leaf) {
        case Leaf::Int32:
            return ranged(i32min, i32max);
        case Leaf::Int64:
            return ranged(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        case Leaf::Time:
            return ranged(0, kMaxTicks);
        case Leaf::Points:
            // Only the top is narrower than 32 bits; negative points such as -20 are valid.
            return ranged(i32min, PlayerNodeRules::kMaxPoints);
        case Leaf::Balance:
            return ranged(0, i32max);
        case Leaf::CharLevel:
            return ranged(1, 35);
        case Leaf::Status:
            return ranged(0, 5);
        case Leaf::Bool:
            return v.is_boolean() ? std::nullopt : std::optional<std::string>("not a boolean");
        case Leaf::Text:
        case Leaf::NickName: {
            if (!v.is_string()) return "not a text";
            size_t max = leaf == Leaf::NickName ? PlayerNodeRules::kMaxNickName : PlayerNodeRules::kMaxText;
            // size() counts bytes, not characters, so a nickname with multi-byte characters
            // reaches the limit sooner.
            if (v.get_ref<const std::string&>().size() > max) return "text too long";
            return std::nullopt;
        }
        case Leaf::AccountUid:
            // The type test has to come first, because get_ref fails on a value that is not a
            // string.
            if (!v.is_string() || v.get_ref<const std::string&>() != uid) return "not the account's uid";
            return std::nullopt;
    }
    return "unknown leaf";
}

// Judges the value at path and, for an object, everything under it by calling itself. The table
// bounds the recursion: a path longer than every pattern matches nothing and is refused as an
// unknown key.
std::optional<std::string> CheckAt(const std::string& uid, std::vector<std::string>& path,
                                   const Json& value) {
    auto where = [&] {
        std::string text;
        for (auto& s : path) text += (text.empty() ? "" : "/") + s;
        return text;
    };
    bool node = false;
    for (auto& rule : kRules) {
        int m = Match(rule.pattern, path);
        if (m == 1) {
            // Removal is accepted before the type check, which would refuse null for every kind of
            // leaf.
            if (value.is_null()) return std::nullopt;
            if (auto why = CheckLeaf(rule.leaf, uid, value)) return where() + ": " + *why;
            return std::nullopt;
        }
        if (m == 0) node = true;
    }
    // The key is checked before null is accepted, so removing Season/3 passes while removing
    // Nothing/3 is refused.
    if (!node) return where() + ": no such key";
    if (value.is_null()) return std::nullopt;
    if (!value.is_object()) return where() + ": a node must be an object";
    // An empty object passes, as there is no child to object to. A null child is judged as a
    // removal of that child.
    for (auto it = value.begin(); it != value.end(); ++it) {
        // The whole recursion shares one path, so the key added here must come off again before
        // the next child. The refusal text was built inside the call, so popping before the return
        // loses nothing.
        path.push_back(it.key());
        auto why = CheckAt(uid, path, it.value());
        path.pop_back();
        if (why) return why;
    }
    return std::nullopt;
}

// An absent key, a node that is not an object and a value that is not an integer all give nullopt.
// The contains test is needed because operator[] on a const object requires the key to exist.
std::optional<std::int64_t> Member(const Json& node, const char* key) {
    if (!node.is_object() || !node.contains(key)) return std::nullopt;
    return Integer(node[key]);
}

}  // namespace

bool PlayerNodeRules::IsChildKey(const std::string& key) {
    // A key starting with a digit, or with a minus and a digit, must be a decimal to its end;
    // anything else must be an identifier. So 3abc is refused and player110 accepted.
    if (key.empty() || key.size() > 64) return false;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t start = key[0] == '-' ? 1 : 0;
    if (start < key.size() && isDigit(key[start])) {
        // A canonical decimal: no leading zeros, no "-0", inside 32 bits.
        for (size_t i = start; i < key.size(); ++i)
            if (!isDigit(key[i])) return false;
        // Settles every leading zero at once: 0 passes, while 03 and -0 differ from the text "0"
        // and fail.
        if (key[start] == '0') return key == "0";
        // At most ten digits reach stoll, so it cannot overflow. The range test then refuses
        // ten-digit values such as 2147483648.
        if (key.size() - start > 10) return false;
        long long n = std::stoll(key);
        return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
    }
    // A minus without a digit after it, including a lone one, ends here.
    if (start != 0) return false;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!isAlpha(key[0])) return false;
    for (char c : key)
        if (!isAlpha(c) && !isDigit(c)) return false;
    return true;
}

std::optional<std::string> PlayerNodeRules::CheckWrite(const std::string& uid,
                                                       const std::vector<std::string>& below,
                                                       const Json& value) {
    if (below.empty()) return std::string("the whole node");
    // CheckAt pushes and pops segments while it descends, so it needs a path it may change.
    auto path = below;
    return CheckAt(uid, path, value);
}

std::optional<std::string> PlayerNodeRules::CheckTrophyRoad(const Json& before, const Json& after) {
    auto bestBefore = Member(before, "BestPoints");
    auto bestAfter = Member(after, "BestPoints");
    auto pointsBefore = Member(before, "Points");
    auto pointsAfter = Member(after, "Points");
    // A removed BestPoints counts as 0, so a stored 600 cannot be dropped. Without a stored value
    // there is nothing to protect.
    if (bestBefore && bestAfter.value_or(0) < *bestBefore)
        return std::string("BestPoints below the stored value");
    // Comparing the optionals also notices a value that appears or disappears. An unchanged pair
    // passes even with Points 700 above BestPoints 600, so such a node still accepts writes to its
    // other leaves.
    bool changed = bestBefore != bestAfter || pointsBefore != pointsAfter;
    if (changed && bestAfter && pointsAfter && *bestAfter < *pointsAfter)
        return std::string("BestPoints below Points");
    return std::nullopt;
}

}  // namespace platform::backend
