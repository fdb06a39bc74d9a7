#pragma once
#include <cstdint>
#include <deque>

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One tier's collected state on the season road (Season/{id}/SeasonRewards/{Index}).
struct SeasonRewards {
    std::int32_t Index = 0;
    bool FreeCollected = false;
    bool PassCollected = false;
    SeasonRewards() = default;
    SeasonRewards(std::int32_t index, bool freeCollected, bool passCollected)
        : Index(index), FreeCollected(freeCollected), PassCollected(passCollected) {}
};

// The player's place on one season (Season/{SeasonID}).
class Season {
  public:
    static constexpr std::int64_t kSeasonDays = 30;

    std::int32_t SeasonID = 0;
    std::int32_t Tier = 0;
    std::int32_t Tokens = 0;
    std::int32_t TokensToReceive = 0;
    bool Premium = false;
    std::int64_t SeasonEndTime = 0;
    std::deque<::SeasonRewards> SeasonRewards;

    Season() = default;
    Season(std::int32_t id, std::int32_t tier, std::int32_t tokens, std::int32_t toReceive, bool premium,
           std::int64_t endTime, std::deque<::SeasonRewards> rewards)
        : SeasonID(id),
          Tier(tier),
          Tokens(tokens),
          TokensToReceive(toReceive),
          Premium(premium),
          SeasonEndTime(endTime),
          SeasonRewards(std::move(rewards)) {}

    // Starts the season over; the rewards stay.
    void SetNewSeason();
    // Adds tiers and reports the new tier, gate or not.
    void SetTier(std::int32_t _value);
    void SetTokens(std::int32_t _value);
    // Stores the new total (it does not add).
    void SetTokensToReceive(std::int32_t _value);
    void SetPremium(bool _value);
    void SetSeasonEndTime(std::int64_t _value);
    void SetRewards(std::int32_t _index, bool _value, SeasonSlot _seasonSlot);
    void IncreaseSeasonLevel();

    // The first entry of that tier, created in memory when missing; never writes.
    ::SeasonRewards& GetSeasonReward(std::int32_t _index);
    // The online now plus 30 days, in ticks.
    std::int64_t GetTicksNewSeason() const;

    Json ToJson() const;
    static Season FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::string Base() const { return "Season/" + DecimalKey(SeasonID) + "/"; }
    RecordLink link_;
};
