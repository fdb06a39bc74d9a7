/*
 * Holds the season road and the arithmetic on it: what a tier pays in its two lanes, what it costs
 * in tokens, and which rewards a season can still collect. The functions keep no state and do not
 * write to the record. CanCollect joins the road table, pass ownership and SlotStatus, and
 * AlarmCount builds on it. The token functions rest on GetPointsToUnlock, and several hard-code
 * where its flat cost begins, so they must change together.
 */
#include "progression/season/SeasonRules.h"

#include <algorithm>
#include <string>

#include "playerdata/records/Season.h"

// Negative numbers in the record read as zero, so the functions below can treat the tier as a
// count.
SeasonProgress SeasonProgress::Read(const Season& season) {
    return {std::max(0, season.Tier), std::max(0, season.Tokens), std::max(0, season.TokensToReceive),
            season.Premium};
}

namespace SeasonRules {
namespace {

using I = Itens;
// Tier, then the free lane (item, id, amount) and the pass lane (item, id, amount).
struct Row {
    I freeItem;
    int freeId, freeAmount;
    I passItem;
    int passId, passAmount;
};
// A row's position is its tier, and collected flags are stored by that index. Inserting a row in
// the middle would attach old flags to different rewards.
constexpr Row kRoad[kRoadTiers] = {
    {I::boxGreat, 0, 1, I::boxMega, 0, 1},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 20},
    {I::beans, 1, 5, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 1, 20},
    {I::boxGreat, 1, 1, I::coins, 1, 50},
    {I::coins, 1, 50, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 20},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxMega, 1, 1, I::boxDeck, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::boxMega, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::beans, 1, 5, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 20},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::coins, 1, 50, I::smartPointsDrink, 0, 20},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 20},
    {I::boxMega, 0, 1, I::coins, 1, 50},
    {I::beans, 1, 10, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 10},
    {I::boxGreat, 0, 1, I::coins, 1, 50},
    {I::smartPointsDrink, 0, 5, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::smartPointsDrink, 0, 20},
    {I::boxNormal, 0, 1, I::coins, 2, 100},
    {I::boxGreat, 0, 1, I::smartPointsDrink, 0, 20},
    {I::boxMega, 0, 1, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::boxDeck, 0, 1},
    {I::coins, 1, 80, I::boxGreat, 0, 1},
    {I::boxNormal, 0, 1, I::boxMega, 0, 1},
    {I::smartPointsDrink, 0, 5, I::smartPointsDrink, 0, 10},
    {I::boxGreat, 0, 1, I::coins, 1, 75},
    {I::beans, 1, 10, I::boxGreat, 0, 1},
    {I::boxGreat, 0, 1, I::boxMega, 0, 1},
    {I::boxNormal, 0, 1, I::smartPointsDrink, 0, 10},
    {I::boxGreat, 0, 1, I::boxMega, 0, 1},
    {I::boxNormal, 0, 1, I::coins, 2, 100},
};

// The tier's entry without creating one.
const ::SeasonRewards* Entry(const Season& season, int index) {
    // Null means nothing was recorded for the tier, which SlotStatus takes as not collected. If an
    // index appears twice, the first entry wins.
    for (auto& e : season.SeasonRewards)
        if (e.Index == index) return &e;
    return nullptr;
}

}  // namespace

SeasonRoadDef GetSeasonRoadData(int tier) {
    if (tier < 0 || tier >= kRoadTiers) return {};
    const Row& r = kRoad[tier];
    // The order flips here: Row lists the free lane first, but the definition keeps the pass lane
    // in its 01 fields and the free lane in 02. Lane depends on this pairing.
    return {r.passItem, r.passId, r.passAmount, 0, r.freeItem, r.freeId, r.freeAmount, 0};
}

SeasonLaneReward Lane(const SeasonRoadDef& def, SeasonSlot slot) {
    if (slot == SeasonSlot::Pass) return {def.item01, def.idItem01, def.amount01, def.aux01};
    return {def.item02, def.idItem02, def.amount02, def.aux02};
}

// The cost of one step, from the tier before to this one, and not a running total.
int GetPointsToUnlock(int tier) {
    if (tier == 0) return 0;
    if (tier == 1 || tier == 2) return 75;
    if (tier == 3) return 100;
    if (tier == 4) return 150;
    if (tier == 5) return 200;
    if (tier == 6) return 300;
    if (tier >= 7 && tier <= 20) return 400;
    return 500;
}

std::int64_t Cumulative(int tier) {
    if (tier <= 0) return 0;
    // Must stay the first tier of the 500 run. Tiers up to 20 add up to 6500, so tier 22 gives
    // 6500 + 2 * 500 = 7500.
    constexpr int kFlat = 21;  // from here every tier costs the same
    std::int64_t sum = 0;
    for (int t = 1; t <= std::min(tier, kFlat - 1); ++t) sum += GetPointsToUnlock(t);
    if (tier >= kFlat) sum += std::int64_t(tier - kFlat + 1) * GetPointsToUnlock(kFlat);
    return sum;
}

// Ignores pass ownership, so a pass slot can read toCollect without the pass; CanCollect adds that
// check. The tier comes first, so a flag set ahead of the player still reads as locked.
CellStatus SlotStatus(const Season& season, int index, SeasonSlot slot) {
    const SeasonProgress p = SeasonProgress::Read(season);
    if (p.Tier < index) return CellStatus::locked;
    const auto* e = Entry(season, index);
    const bool collected = e && (slot == SeasonSlot::Pass ? e->PassCollected : e->FreeCollected);
    return collected ? CellStatus::collected : CellStatus::toCollect;
}

bool CanCollect(const Season& season, int index, SeasonSlot slot) {
    if (index < 0 || index >= kRoadTiers) return false;
    if (Lane(GetSeasonRoadData(index), slot).item == Itens::none) return false;
    if (slot == SeasonSlot::Pass && !season.Premium) return false;
    return SlotStatus(season, index, slot) == CellStatus::toCollect;
}

int AlarmCount(const Season& season) {
    const SeasonProgress p = SeasonProgress::Read(season);
    int count = 0;
    // Stops at the road's last row, since the tier can go far beyond it.
    for (int i = 0; i <= std::min(p.Tier, kRoadTiers - 1); ++i) {
        count += CanCollect(season, i, SeasonSlot::Free) ? 1 : 0;
        count += CanCollect(season, i, SeasonSlot::Pass) ? 1 : 0;
    }
    return count;
}

// Returns the value, the top and the bottom of the bar, in that order. Tier 5 with 120 tokens on
// row 5 gives 720, 900 and 600.
std::array<std::int64_t, 3> CellBar(const SeasonProgress& p, int index) {
    return {Cumulative(p.Tier) + p.Tokens, Cumulative(index + 1), Cumulative(index)};
}

std::string TokenText(const SeasonProgress& p) {
    return std::to_string(p.Tokens) + "/" + std::to_string(GetPointsToUnlock(p.Tier + 1));
}

// Turns received tokens into tiers gained and tokens left. From tier 19 with 1500 received, 400
// buys tier 20, the other 1100 buy two more, and the result is 3 gained with 100 left.
Intake FastResult(int tier, int tokens, std::int64_t received) {
    tier = std::max(0, tier);
    std::int64_t total = std::int64_t(std::max(0, tokens)) + std::max<std::int64_t>(0, received);
    std::int64_t gained = 0;
    // Tiers below the flat cost one by one, then all the 500-token tiers at once.
    while (tier + gained < 20 && total >= GetPointsToUnlock(int(tier + gained + 1))) {
        total -= GetPointsToUnlock(int(tier + gained + 1));
        ++gained;
    }
    if (tier + gained >= 20) {
        const int flat = GetPointsToUnlock(int(tier + gained + 1));
        // Limits the gain so that the resulting tier still fits an int; tokens not spent for that
        // reason stay in the total.
        const std::int64_t room = std::int64_t(INT32_MAX) - tier - gained;
        const std::int64_t more = std::min(total / flat, room);
        gained += more;
        total -= more * flat;
    }
    return {int(gained), int(std::min<std::int64_t>(total, INT32_MAX))};
}

std::vector<int> SomeLevels(int tier) {
    constexpr int kFirstFlat = 21;
    const int from = std::max(0, tier) + 1;
    std::vector<int> out;
    // Starts with the cost of the next tier and runs until it has kIntakeLevels entries and has
    // reached tier 21, so the last entry is the flat cost.
    for (int t = from; t < from + kIntakeLevels || t <= kFirstFlat; ++t) out.push_back(GetPointsToUnlock(t));
    return out;
}

int ComboTier(int tier) {
    const int t = std::max(0, tier);
    // The outer max keeps a player already past the cap from being moved down.
    return std::max(t, std::min(t + kComboTiers, kComboTierCap));
}

int ScrollStartIndex(int tier) {
    return std::clamp(tier - 2, 0, kTotalSeasonItens - 1);
}

// Counts rows and not amounts, so a row of 100 coins adds one.
PassSummary CountPassRewards() {
    PassSummary s;
    for (int i = 0; i < kScrollRows; ++i) {
        switch (GetSeasonRoadData(i).item01) {
            case Itens::boxGreat:
                ++s.boxGreat;
                break;
            case Itens::boxMega:
                ++s.boxMega;
                break;
            case Itens::boxDeck:
                ++s.boxDeck;
                break;
            case Itens::coins:
                ++s.coins;
                break;
            default:
                break;
        }
    }
    return s;
}

}  // namespace SeasonRules
