/*
 * Checks the write rules and the trophy rules through tables of cases, each with its input and
 * whether it must be allowed. The tests look only at whether a refusal text comes back, not at its
 * wording, so messages can change without breaking them.
 */
#include "platform/backend/PlayerNodeRules.h"

#include <gtest/gtest.h>

namespace platform::backend {
namespace {

// Turns a slash-separated path into the segments CheckWrite takes: "Season/3" gives Season and 3.
// For the last segment end is npos, and substr cuts the oversized count at the end of the text.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        auto end = path.find('/', start);
        out.push_back(path.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

TEST(PlayerNodeRulesTest, WritesAreJudgedByKeyTypeAndRange) {
    struct Case {
        const char* path;
        Json value;
        bool allowed;
    };
    // Many cases sit in pairs on both sides of a limit, such as 15500 and 15501 points or
    // nicknames of 64 and 65 bytes. Others fix the order of the checks: null is accepted at
    // Season/3 but refused at Nothing/3, because the key must be known first. One unknown child
    // such as Extra refuses the whole object around it.
    const Case cases[] = {
        {"User/Level", 3, true},
        {"User/Level", "3", false},
        {"User/Level", 1LL << 40, false},
        {"User/Level", true, false},
        {"User/AccountUid", "me", true},
        {"User/AccountUid", "you", false},
        {"User/NickName", std::string(64, 'a'), true},
        {"User/NickName", std::string(65, 'a'), false},
        {"User/NumberID", std::string(129, '1'), false},
        {"User/TrophyRoadData/Points", 15500, true},
        {"User/TrophyRoadData/Points", 15501, false},
        {"User/TrophyRoadData/Points", -20, true},
        {"Currencies/Coins", 0, true},
        {"Currencies/Coins", -1, false},
        {"Currencies/Gold", 1, false},
        {"User/OnlineStats/LastActivity", 3155378975999999999LL, true},
        {"User/OnlineStats/LastActivity", 3155378975999999999LL + 1, false},
        {"User/OnlineStats/TimePlayed", -5, true},
        {"User/OnlineStats/PlayerStatus", 6, false},
        {"WorldLevels/10120/LevelStatusEnum", 5, true},
        {"WorldLevels/10120/LevelStatusEnum", -1, false},
        {"Radivuriri/player110/Level", 35, true},
        {"Radivuriri/player110/Level", 0, false},
        {"Radivuriri/player110/TruqueiroVoices/Team/3/VoiceIndex", 3, true},
        {"Radivuriri/player110/TruqueiroVoices/Team/03/VoiceIndex", 3, false},
        {"Radivuriri/-5/IsNew", true, true},
        {"Radivuriri/-0/IsNew", true, false},
        {"Avatar/2147483648/HaveItem", true, false},
        {"Avatar/9 9/HaveItem", true, false},
        {"WonsGameRewards/RewardSelected", 0, true},
        {"WonsGameRewards", Json{{"TotalNeeded", 5}, {"TimeLeft", 0}}, true},
        {"WonsGameRewards", Json{{"TotalNeeded", 5}, {"Extra", 0}}, false},
        {"Season/3", Json{{"SeasonRewards", {{"0", {{"Index", 0}, {"PassCollected", false}}}}}}, true},
        {"Season/3/SeasonRewards", Json::array({1}), false},
        {"Season/3", nullptr, true},
        {"Nothing/3", nullptr, false},
        {"User/Level/Deep", 1, false},
        {"Violations/x/BanTime", 1, false},
        {"PendingRewards/4", Json{{"Index", 4}, {"Item", 13}, {"IdItem", 0}, {"Source", "Shop/boxNormal"}},
         true},
        {"PendingRewards/4", nullptr, true},
        {"PendingRewards/4/Item", "boxNormal", false},
        {"PendingRewards/4/Source", std::string(129, 's'), false},
        {"PendingRewards/4/Contents", Json::array({1}), false},
        {"PendingRewards/04/Item", 13, false},
        {"PendingRewards", Json::array({13}), false},
    };
    for (auto& c : cases) {
        // All cases share one assertion, so the path in the trace tells which of them failed.
        SCOPED_TRACE(c.path);
        // The uid is "me" for every case, which is why AccountUid accepts "me" and refuses "you".
        EXPECT_EQ(!PlayerNodeRules::CheckWrite("me", Split(c.path), c.value).has_value(), c.allowed);
    }
}

TEST(PlayerNodeRulesTest, BestPointsNeverFallAndStayAtLeastThePoints) {
    struct Case {
        const char* name;
        Json before, after;
        bool allowed;
    };
    // "best removed" fails because a missing value counts as 0, which is below 600. "points above
    // the best" fails because Points moves from 500 to 700, past 600. The last case holds the same
    // 700 over 600 but passes, since neither value changes and only PointsToReceive is added.
    const Case cases[] = {
        {"a new node", nullptr, {{"Points", 10}, {"BestPoints", 10}}, true},
        {"a loss keeps the best",
         {{"Points", 500}, {"BestPoints", 600}},
         {{"Points", 450}, {"BestPoints", 600}},
         true},
        {"best lowered",
         {{"Points", 500}, {"BestPoints", 600}},
         {{"Points", 500}, {"BestPoints", 550}},
         false},
        {"best removed", {{"BestPoints", 600}}, Json::object(), false},
        {"points above the best",
         {{"Points", 500}, {"BestPoints", 600}},
         {{"Points", 700}, {"BestPoints", 600}},
         false},
        {"other leaves of an old node",
         {{"Points", 700}, {"BestPoints", 600}},
         {{"Points", 700}, {"BestPoints", 600}, {"PointsToReceive", 5}},
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!PlayerNodeRules::CheckTrophyRoad(c.before, c.after).has_value(), c.allowed);
    }
}

}  // namespace
}  // namespace platform::backend
