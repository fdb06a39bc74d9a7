/*
 * Tracks a player's presence: status, room, last activity and time played. Each setter changes
 * memory first, then sends the affected leaves if the link can write. The room text is cut and the
 * played time added before sending, so the leaves carry the resulting values, not the raw
 * arguments.
 */
#include "playerdata/records/OnlineStats.h"

#include "playerdata/records/Saturate.h"

void OnlineStats::SetStatus(::PlayerStatus value) {
    PlayerStatus = value;
    if (!link_.CanWrite()) return;
    link_.Send("User/OnlineStats/PlayerStatus saved.",
               {{"User/OnlineStats/PlayerStatus", platform::engine::EnumToInt(PlayerStatus)}});
}

void OnlineStats::SetRoomID(const std::string& value) {
    PlayingRoomID = CutUtf8(value, RecordReader::kMaxText);
    if (!link_.CanWrite()) return;
    link_.Send("User/OnlineStats/PlayingRoomID saved.", {{"User/OnlineStats/PlayingRoomID", PlayingRoomID}});
}

void OnlineStats::SetLastActivity(std::int64_t time, std::int64_t activity) {
    LastActivity = time;
    // The first argument replaces a value while this one accumulates: 100 played plus an activity
    // of 40 gives 140. Plain signed addition would be undefined on overflow.
    TimePlayed = SaturatingAdd64(TimePlayed, activity);
    if (!link_.CanWrite()) return;
    link_.Send("User/OnlineStats/LastActivity saved.", {{"User/OnlineStats/LastActivity", LastActivity},
                                                        {"User/OnlineStats/TimePlayed", TimePlayed}});
}

Json OnlineStats::ToJson() const {
    return {{"LastActivity", LastActivity},
            {"TimePlayed", TimePlayed},
            {"PlayingRoomID", PlayingRoomID},
            {"PlayerStatus", platform::engine::EnumToInt(PlayerStatus)}};
}

OnlineStats OnlineStats::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    // LastActivity goes through the reader's Time and TimePlayed through Int64, although both are
    // 64-bit fields.
    return {r.Time("LastActivity"), r.Int64("TimePlayed"), r.Text("PlayingRoomID"),
            r.Enum<::PlayerStatus>("PlayerStatus")};
}
