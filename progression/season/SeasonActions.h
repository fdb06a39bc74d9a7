#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "playerdata/records/RecordEnums.h"
#include "progression/season/SeasonRules.h"

class RewardService;
class Season;
class VNProfileController;

// Everything that changes the season records: each purchase, collect, intake and roll-over is one
// collect of the reward service, so the spend and what it buys are stored together or not at all,
// and a second tap while one is being saved is refused.
namespace SeasonActions {

// The season the player is on (GameUtils CurrentSeason); null while no records are held.
Season* Current(VNProfileController& profile);

enum class Outcome { Done, Short, Refused };

// Ten beans for the next tier; the tokens held are dropped.
Outcome BuyLevel(RewardService& rewards, std::function<void(bool ok)> committed = {});
// The pass with eight tiers (never lower than the tier held); refused while the pass is owned.
Outcome BuyCombo(RewardService& rewards, std::function<void(bool ok)> committed = {});
// From tier 70, 500 tokens for a great box and one more tier.
Outcome GrabLastLevel(RewardService& rewards, std::function<void(bool ok)> committed = {});

// What tapping a drink slot does with the roster.
enum class DrinkClick {
    Collect,           // the drink's own character takes it
    Choose,            // the roster chooses who takes it
    ChooseAfterToast,  // its character is at the top level: the toast, then the roster
    NotOwned,          // its character is not owned: the toast only
    AllAtTop,          // nobody can take it: the toast, the drink stays to collect
};
DrinkClick OnDrinkClick(VNProfileController& profile, int drinkId);

// Collects one lane of a tier: the lane's mark and its grant in one update. `param` is the chosen
// character for a drink handed to COLLECT. False, with nothing written, for a slot that cannot pay
// (locked, collected, no reward, the pass lane without the pass) or is being saved.
bool CollectSlot(RewardService& rewards, int index, SeasonSlot slot, int param, CollectHandler condition,
                 std::function<void(bool ok)> committed = {});
// Whether the collected lane's reward opens the panel with the coin doubling.
bool OffersDoubling(Itens item);

// Takes the pending tokens in: pending 0, the tiers and tokens they buy, and the TotalTokens
// achievement raised, in one update. False when nothing is pending.
bool ReceiveTokens(RewardService& rewards, SeasonRules::Intake& gained, int& received,
                   std::function<void(bool ok)> committed = {});

// Seconds left in the current season at `nowTicks`. A damaged end (0 or below) is written as now +
// 30 days first, so it never rolls over.
double SecondsLeft(RewardService& rewards, std::int64_t nowTicks);
// Starts the next season once the current one has ended at `nowTicks`: the id + 1, the new-season
// flag, a fresh record ending in 30 days, and the old season's pending tokens moved over, in one
// update. False when the season runs still, or the update is refused.
bool RollOver(RewardService& rewards, std::int64_t nowTicks, std::function<void(bool ok)> committed = {});
// The new-season panel shows once: true (and the flag cleared) when it is due.
bool TakeNewSeasonFlag(VNProfileController& profile);

}  // namespace SeasonActions
