/*
 * Changes one season's progress in memory first, then sends the changed fields under
 * Season/{SeasonID}/ if the link allows writing. While writing is closed the setters still keep
 * the new value in memory, so callers see it although nothing is sent. Rewards are found by a
 * linear search on Index. ToJson and FromJson carry the whole record, and a record built by
 * FromJson has no writer until Attach gives it one.
 */
#include "playerdata/records/Season.h"

#include "playerdata/records/Saturate.h"

std::int64_t Season::GetTicksNewSeason() const {
    // Without a writer the clock counts as 0, so the result is just the 30-day length in ticks and
    // not a real end date.
    const std::int64_t now = link_.writer() ? link_.writer()->NowTicks() : 0;
    return SaturatingAdd64(now, kSeasonDays * RecordWriter::kTicksPerDay);
}

void Season::SetNewSeason() {
    Tier = 0;
    Tokens = 0;
    TokensToReceive = 0;
    Premium = false;
    SeasonEndTime = GetTicksNewSeason();
    if (!link_.CanWrite()) return;
    const std::string base = Base();
    // One update carries the reset fields together. SeasonRewards is not among them, so the
    // collected flags stay in the stored record too.
    link_.Send("Season/Tier saved.", {{base + "SeasonID", SeasonID},
                                      {base + "Tier", Tier},
                                      {base + "Tokens", Tokens},
                                      {base + "TokensToReceive", TokensToReceive},
                                      {base + "SeasonEndTime", SeasonEndTime},
                                      {base + "Premium", Premium}});
}

void Season::SetTier(std::int32_t _value) {
    Tier = SaturatingAdd(Tier, _value);
    // Analytics gets the new total, not the added amount: Tier 5 with _value 2 reports 7.
    if (auto* writer = link_.writer(); writer && writer->services().analytics)
        writer->services().analytics->SeasonPassTier(Tier);
    if (!link_.CanWrite()) return;
    link_.Send("Season/Tier saved.", {{Base() + "Tier", Tier}});
}

void Season::SetTokens(std::int32_t _value) {
    Tokens = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Season/Tokens saved.", {{Base() + "Tokens", Tokens}});
}

void Season::SetTokensToReceive(std::int32_t _value) {
    TokensToReceive = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Season/TokensToReceive saved.", {{Base() + "TokensToReceive", TokensToReceive}});
}

void Season::SetPremium(bool _value) {
    Premium = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Season/Premium saved.", {{Base() + "Premium", Premium}});
}

void Season::SetSeasonEndTime(std::int64_t _value) {
    SeasonEndTime = _value;
    if (!link_.CanWrite()) return;
    link_.Send("Season/SeasonEndTime saved.", {{Base() + "SeasonEndTime", SeasonEndTime}});
}

::SeasonRewards& Season::GetSeasonReward(std::int32_t _index) {
    for (auto& entry : SeasonRewards)
        if (entry.Index == _index) return entry;
    // Appending to a deque leaves references to its other entries valid, so an entry returned
    // earlier can still be used.
    return SeasonRewards.emplace_back(_index, false, false);
}

void Season::SetRewards(std::int32_t _index, bool _value, SeasonSlot _seasonSlot) {
    auto& entry = GetSeasonReward(_index);
    entry.Index = _index;
    const bool pass = _seasonSlot == SeasonSlot::Pass;
    (pass ? entry.PassCollected : entry.FreeCollected) = _value;
    if (!link_.CanWrite()) return;
    const std::string base = Base() + "SeasonRewards/" + DecimalKey(_index) + "/";
    // Besides Index the update names just the flag that was chosen, so the other one is left out
    // of the write.
    link_.Send("Season/Rewards saved.",
               {{base + "Index", _index}, {base + (pass ? "PassCollected" : "FreeCollected"), _value}});
}

void Season::IncreaseSeasonLevel() {
    Tier = SaturatingAdd(Tier, 1);
    Tokens = 0;
    if (!link_.CanWrite()) return;
    link_.Send("Season/IncreaseSeasonLevel saved.", {{Base() + "Tier", Tier}, {Base() + "Tokens", 0}});
}

Json Season::ToJson() const {
    Json rewards = Json::object();
    for (auto& e : SeasonRewards) {
        auto key = DecimalKey(e.Index);
        // With duplicate indexes the first entry wins, the same one that GetSeasonReward finds and
        // SetRewards changes.
        if (!rewards.contains(key))
            rewards[key] = {
                {"Index", e.Index}, {"FreeCollected", e.FreeCollected}, {"PassCollected", e.PassCollected}};
    }
    Json out = {{"SeasonID", SeasonID}, {"Tier", Tier},
                {"Tokens", Tokens},     {"TokensToReceive", TokensToReceive},
                {"Premium", Premium},   {"SeasonEndTime", SeasonEndTime}};
    if (!rewards.empty()) out["SeasonRewards"] = std::move(rewards);
    return out;
}

Season Season::FromJson(const Json& node, bool& damaged) {
    RecordReader r(node, damaged);
    std::deque<::SeasonRewards> rewards;
    r.Children("SeasonRewards", [&](const std::string&, const Json& child) {
        RecordReader c(child, damaged);
        // The tier comes from the child's own Index field; the key it was stored under is ignored.
        rewards.emplace_back(c.Int("Index"), c.Bool("FreeCollected"), c.Bool("PassCollected"));
    });
    return {r.Int("SeasonID"), r.Int("Tier"),           r.Int("Tokens"),   r.Int("TokensToReceive"),
            r.Bool("Premium"), r.Time("SeasonEndTime"), std::move(rewards)};
}
