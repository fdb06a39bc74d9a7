/*
 * Turns a ranking entry into its stored form and back, and builds the path of a period's node.
 * Reading first checks that all the keys are present, then takes the fields as text and passes the
 * numeric ones through ParseNumber.
 */
#include "menus/rankings/UserScore.h"

#include <charconv>

#include "platform/backend/Snapshot.h"
#include "platform/engine/Log.h"

using platform::backend::Json;
using platform::backend::Snapshot;

Json UserScore::ToDictionary() const {
    return Json{{AccountUidPath, AccountUid},
                {FacebookIDPath, FacebookID},
                {AvatarIDPath, AvatarID},
                {NicknamePath, Nickname},
                {NickColorIDPath, NickColorID},
                {SubscriberPath, Subscriber},
                {ScorePath, Score}};
}

std::int64_t UserScore::ParseNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a leading minus but not a plus, so "+12" is stepped past its sign
    // and read as 12.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // "12x" stops at the x, short of end, and twenty nines give a range error. Without the
    // sentinel, both could pass for real scores.
    if (ec != std::errc() || ptr != end || begin == end) return kUnparsable;
    return value;
}

std::optional<UserScore> UserScore::CreateScoreFromRecord(const Snapshot& record) {
    if (!record.Exists()) {
        platform::engine::Log::Warning("Ranking: no record to read.");
        return std::nullopt;
    }
    for (const char* key : {AccountUidPath, FacebookIDPath, AvatarIDPath, NicknamePath, NickColorIDPath,
                            SubscriberPath, ScorePath})
        if (!record.HasChild(key)) {
            platform::engine::Log::Warning("Ranking: invalid record format at {}", record.Key());
            return std::nullopt;
        }
    // From here on nothing refuses the record: a bad number only marks its own field kUnparsable.
    UserScore score;
    score.AccountUid = record.Child(AccountUidPath).AsString();
    score.FacebookID = record.Child(FacebookIDPath).AsString();
    score.Nickname = record.Child(NicknamePath).AsString();
    score.AvatarID = ParseNumber(record.Child(AvatarIDPath).AsString());
    score.NickColorID = ParseNumber(record.Child(NickColorIDPath).AsString());
    score.Subscriber = ParseNumber(record.Child(SubscriberPath).AsString());
    score.Score = ParseNumber(record.Child(ScorePath).AsString());
    return score;
}

std::string RankingPath(RankingSelected period) {
    if (period == RankingSelected::None) return {};
    return "Ranking/" + std::string(platform::engine::EnumName(period));
}
