#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/trophyroad/TrophyRoadRules.h"

class Season;

// One tier of the season road: the pass lane's reward (fields 01) and the free lane's (fields 02).
struct SeasonRoadDef {
    Itens item01 = Itens::none;
    int idItem01 = 0;
    int amount01 = 0;
    int aux01 = 0;
    Itens item02 = Itens::none;
    int idItem02 = 0;
    int amount02 = 0;
    int aux02 = 0;
    bool operator==(const SeasonRoadDef&) const = default;
};

// One lane's reward of a tier.
struct SeasonLaneReward {
    Itens item = Itens::none;
    int idItem = 0;
    int amount = 0;
    int auxID = 0;
};

// The season state as the rules read it: damaged records never reach a screen or a grant
// (negative tier, tokens or pending tokens read 0).
struct SeasonProgress {
    int Tier = 0;
    int Tokens = 0;
    int TokensToReceive = 0;
    bool Premium = false;

    static SeasonProgress Read(const Season& season);
};

// The pure rules of the season road, its purchases and its token intake.
namespace SeasonRules {
inline constexpr int kRoadTiers = 41;         // tiers 0..40 pay rewards
inline constexpr int kTotalSeasonItens = 42;  // list cells: tiers 0..40 and the last-level panel
inline constexpr int kLastLevelCell = 41;
inline constexpr int kScrollRows = 43;   // the list source's rows 0..42
inline constexpr int kLevelPrice = 10;   // beans, whatever the tokens missing
inline constexpr int kComboPrice = 249;  // beans: the pass with eight tiers
inline constexpr int kComboTiers = 8;
inline constexpr int kComboTierCap = 42;
inline constexpr int kLastLevelTokens = 500;
inline constexpr int kLastLevelTier = 70;
inline constexpr int kIntakeLevels = 7;  // the button's slider shows this many costs ahead

// Any tier outside 0..40 reads an all-zero row.
SeasonRoadDef GetSeasonRoadData(int tier);
SeasonLaneReward Lane(const SeasonRoadDef& def, SeasonSlot slot);
// Tokens that take tier − 1 to tier.
int GetPointsToUnlock(int tier);
// The tokens from the season's start to reach `tier` (0 for tier 0 and below).
std::int64_t Cumulative(int tier);

// The slot's state: locked above the tier reached, else collected by its lane's flag.
CellStatus SlotStatus(const Season& season, int index, SeasonSlot slot);
// A slot pays when it is to collect, has a reward and, on the pass lane, the pass is owned.
bool CanCollect(const Season& season, int index, SeasonSlot slot);
// Rewards waiting over steps 0..Tier: the free lane, and the pass lane while the pass is owned.
int AlarmCount(const Season& season);

// The cell's bar: [total, cumulative(i + 1), cumulative(i)] as the bar reads them.
std::array<std::int64_t, 3> CellBar(const SeasonProgress& p, int index);
// "k/cost(t+1)" and the level shown (t + 1).
std::string TokenText(const SeasonProgress& p);

// What an intake of `received` tokens gives from (tier, tokens): every tier at its own cost.
struct Intake {
    int tiersGained = 0;
    int tokensLeft = 0;
};
Intake FastResult(int tier, int tokens, std::int64_t received);
// The slider's costs from the next tier: seven at least, and on to the first 500-token tier, so the
// last entry, which the slider repeats, is every further tier's own cost.
std::vector<int> SomeLevels(int tier);

// The combo's tier: eight more, held to 42, and never lower than the tier held.
int ComboTier(int tier);
// The list's first row: tier − 2 held to 0..41.
int ScrollStartIndex(int tier);

// The pass lane's rows over steps 0..42 (rows, not amounts).
struct PassSummary {
    int boxGreat = 0;
    int boxMega = 0;
    int boxDeck = 0;
    int coins = 0;
};
PassSummary CountPassRewards();
}  // namespace SeasonRules
