#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/backend/JsonTree.h"
#include "platform/engine/Enum.h"

namespace platform::backend {
class Snapshot;
}

// The periods a ranking lists; the name is the period's node under "Ranking/".
VN_ENUM(RankingSelected, std::int32_t, None = 0, Daily = 1, Monthly = 2, Yearly = 3, Subs = 4,
        ClubMonthly = 5)

// One ranking entry as stored at "Ranking/{period}/{account}".
struct UserScore {
    static constexpr const char* AccountUidPath = "AccountUid";
    static constexpr const char* FacebookIDPath = "FacebookID";
    static constexpr const char* AvatarIDPath = "AvatarID";
    static constexpr const char* NicknamePath = "Nickname";
    static constexpr const char* NickColorIDPath = "NickColorID";
    static constexpr const char* SubscriberPath = "Subscriber";
    static constexpr const char* ScorePath = "Score";
    // What a number that does not parse becomes, so that it sorts last.
    static constexpr std::int64_t kUnparsable = std::numeric_limits<std::int64_t>::min();

    std::string AccountUid;
    std::string FacebookID;
    std::int64_t AvatarID = 0;
    std::string Nickname;
    std::int64_t NickColorID = 0;
    std::int64_t Subscriber = 0;
    std::int64_t Score = 0;

    bool operator==(const UserScore&) const = default;

    platform::backend::Json ToDictionary() const;
    // Nothing, with a warning, for an absent record or one missing any of the seven keys.
    static std::optional<UserScore> CreateScoreFromRecord(const platform::backend::Snapshot& record);
    // A whole decimal 64-bit number (an optional sign); kUnparsable otherwise.
    static std::int64_t ParseNumber(const std::string& text);
};

// "Ranking/" and the period's name; empty for None.
std::string RankingPath(RankingSelected period);
