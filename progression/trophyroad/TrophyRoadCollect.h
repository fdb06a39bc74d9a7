#pragma once
#include <functional>
#include <string>
#include <vector>

#include "playerdata/records/RecordEnums.h"
#include "progression/trophyroad/TrophyRoadRules.h"

class RewardService;
class VNProfileController;

// Collects one tier of the trophy road: the tier mark (RewardTier) and the tier's reward are one
// update of the player's records, so the road never pays a tier twice nor marks one unpaid. Only
// the tier after the last one collected pays, and only once its points are reached.
namespace TrophyRoadCollect {

// The source key of a tier's collect.
std::string SourceKey(int tier);

// The characters a drink can go to: owned (skin 1) at a level that still takes points, the
// starter too, in the records' order.
std::vector<RadivuririEnum> DrinkReceivers(VNProfileController& profile);
bool CanTakeDrink(VNProfileController& profile, RadivuririEnum character);
// Grants one road row, the trophy road's or the season's: a drink to the chosen character when it
// can take it (else the drink itself), a character's pieces, a deck box with the shared aux, any
// other kind as it stands with `aux`.
void GrantRow(RewardService& rewards, Itens item, int idItem, int amount, int aux, int param,
              CollectHandler condition);

// Collects `tier` through the service: `param` is the chosen character for a drink handed to
// COLLECT (anything else reads the tier's row). A drink sent with SEND_TO_MAILBOX, or to a
// character that cannot take it, is listed and grants nothing. False, with nothing granted, for a
// tier out of order, not reached, already collected or being saved.
bool Collect(RewardService& rewards, int tier, int param, CollectHandler condition,
             std::function<void(bool ok)> committed = {});

}  // namespace TrophyRoadCollect
