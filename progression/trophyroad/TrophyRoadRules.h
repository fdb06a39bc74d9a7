#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Enum.h"
#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/catalogue/TrophyRoadTable.h"

class TrophyRoadData;
struct Catalogue;

// A reward cell's state on a road (the season road shares it).
VN_ENUM(CellStatus, std::int32_t, locked = 0, toCollect = 1, collected = 2)
// What a drink's cell asks of the roster: a chosen character takes it, or nobody can.
VN_ENUM(CollectHandler, std::int32_t, COLLECT = 0, SEND_TO_MAILBOX = 1)

// The trophy state as the road reads it: damaged records never reach a screen or a grant
// (negative points read 0, the collected tier is held to 0..96).
struct TrophyProgress {
    int Points = 0;
    int BestPoints = 0;
    int RewardTier = 0;
    int PointsToReceive = 0;

    static TrophyProgress Read(const TrophyRoadData& road);
};

// The pure rules of the trophy road, over the tier table.
namespace TrophyRoadRules {
inline constexpr int kCells = TrophyRoadTable::kTiers + 1;  // cells 0..96; cell 0 is the start

int ToUnlock(int tier);
CellStatus GetStatus(const TrophyProgress& p, int tier);
// Only the tier after the last collected one collects, once its points are reached.
bool CanCollect(const TrophyProgress& p, int tier);
// Rewards waiting: tiers reached by the best points, less those collected (never below 0).
int AlarmCount(const TrophyProgress& p);
// The tier holding the points (0 below the first threshold).
int TierOf(int points);
// The header's badge: the ranking band of the tier holding the points, its badge group and level
// text; group 0 and an empty level below the first band.
struct HeaderBadge {
    int band = -1;
    int group = 0;
    std::string level;
};
HeaderBadge BadgeOfPoints(int points);
// The badge a cell shows when it starts a band; false for any other cell.
bool BandStart(int tier, int& band);
// The points each slider level needs from the tier holding `points`: up to two levels, only from
// tiers that exist; a level that needs nothing or less ends the list with 0 (the slider's top), so
// the last tiers never loop.
std::vector<int> SliderRequired(int points);
// Where the header slider stands inside its tier: [points above the tier, points the tier spans];
// a span of 0 at the last tier.
std::array<int, 2> SliderPosition(int points);
// The score marker sits on the cell whose range holds the points (the last one open above).
bool HoldsScore(int points, int tier);
// The road button turns back to its normal look once the tier holding the points is collected.
bool HeaderBackToNormal(const TrophyProgress& p);
// The picture and name a tier's reward shows: coins the coins picture of its id, a character its
// first sprite and first name, anything else the item's catalogue entry.
std::string ItemPicture(const Catalogue& catalogue, const TrophyRoadDef& def);
std::string ItemName(const Catalogue& catalogue, const TrophyRoadDef& def);
// The badge picture of a badge group; the none badge's for an unknown one.
std::string BadgePicture(const Catalogue& catalogue, int group);
// The generic icons shown where the catalogue's own picture is missing.
std::string ItemIcon(Itens item);
std::string BadgeIcon(int group);
}  // namespace TrophyRoadRules
