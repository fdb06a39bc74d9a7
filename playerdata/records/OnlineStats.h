/*
 * Declares the presence record, which keeps its state in memory and sends changes through an
 * attached link. Activity updates combine a replaced time with a running total, so repeating a
 * call counts its activity twice.
 */
#pragma once
#include <cstdint>
#include <string>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The presence (User/OnlineStats).
class OnlineStats {
  public:
    std::int64_t LastActivity = 0;
    std::int64_t TimePlayed = 0;
    std::string PlayingRoomID;
    ::PlayerStatus PlayerStatus{};

    OnlineStats() = default;
    // Stores the room ID as given; the cut to the limit happens in SetRoomID.
    OnlineStats(std::int64_t lastActivity, std::int64_t timePlayed, std::string roomId, ::PlayerStatus status)
        : LastActivity(lastActivity),
          TimePlayed(timePlayed),
          PlayingRoomID(std::move(roomId)),
          PlayerStatus(status) {}

    void SetStatus(::PlayerStatus value);
    // Cut to the stored limit at a character boundary.
    void SetRoomID(const std::string& value);
    // TimePlayed grows by the activity.
    void SetLastActivity(std::int64_t time, std::int64_t activity);

    Json ToJson() const;
    static OnlineStats FromJson(const Json& node, bool& damaged);
    // Needed after construction or loading, since neither gives link_ a writer.
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
