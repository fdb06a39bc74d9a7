#pragma once
#include <functional>
#include <string>

#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/catalogue/CatalogueRecords.h"
#include "playerdata/records/AchievementsData.h"
#include "playerdata/records/RecordEnums.h"

struct Catalogue;
class RewardService;
class User;

// The achievements screen's rules: what a claim pays, how a cell reads, the menu's alarm and the
// claim itself. The screen only draws what these answer.
namespace AchievementRules {

// Every achievement value, None included (the screen lists 1..30).
inline constexpr int kAmount = 31;

struct Reward {
    Itens item = Itens::none;
    int id = 0;
    int amount = 0;
    bool operator==(const Reward&) const = default;
};

// The reward of a claim, by the tiers claimed before it. Out-of-table values pay none.
Reward GetAchievementRewardData(AchievementsEnum achievement, int claimsSoFar);

enum class CellState { collect, progress, complete };

struct Cell {
    CellState state = CellState::complete;
    int value = 1, max = 1;  // the slider
    std::string text;        // "COLETAR", "3/10" or "COMPLETO"
    bool balloon = false;    // the reward balloon
    bool coloured = false;   // a tier reached at least once
    bool canCollect = false;
    bool showAmount = false;  // the reward's amount, above 1 only
    Reward reward;            // the next claim's
    std::string picture;      // the achievement's picture for its tier, empty when none
};

// How a cell reads for a progress entry and its catalogue record. Damaged entries read safely:
// negative tiers as 0, a claimed count above the reached one leaves nothing to claim.
Cell GetCell(const AchievementsData& progress, const AchievementStruct& def);

// Whether the screen lists the cell: the streak and run counters never, the rest by the catalogue.
bool Listed(AchievementsEnum achievement, const AchievementStruct& def);

// The alarm badge: listed achievements with a reached tier left to claim.
int CountAlarm(const User& user, const Catalogue& catalogue);

enum class ClaimResult { refused, claimed, claimedNothing };

// The source key of an achievement's claims.
std::string SourceKey(AchievementsEnum achievement);

// Claims the next reached tier: the claimed count and the tier's reward in one update of the
// records. claimedNothing when the row pays none (the claim still counts; no panel to open);
// refused, with nothing written, when no tier is left to claim or one is being saved.
ClaimResult Claim(RewardService& rewards, AchievementsEnum achievement,
                  std::function<void(bool ok)> committed = {});

}  // namespace AchievementRules
