/*
 * Turns one reached trophy tier into its reward and moves the player's tier mark with it, both
 * through the reward service. Collect checks the tier against a clamped reading of the records,
 * then hands the service a source (key, already-paid test, mark) and a callback that grants the
 * row. Once the service accepts, the kind and id paid are noted as the last item collected.
 * GrantRow and Collect put the same question to CanTakeDrink, so the note matches the grant.
 */
#include "progression/trophyroad/TrophyRoadCollect.h"

#include "framework/hub/VNTools.h"
#include "framework/services/VNDataBase.h"
#include "playerdata/catalogue/TrophyRoadTable.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/SmartPoints.h"

namespace TrophyRoadCollect {

std::string SourceKey(int tier) {
    return "TrophyRoad/" + std::to_string(tier);
}

std::vector<RadivuririEnum> DrinkReceivers(VNProfileController& profile) {
    std::vector<RadivuririEnum> out;
    if (auto* list = profile.Radivuriri())
        for (auto& r : *list)
            if (CanTakeDrink(profile, r.TruqueiroID)) out.push_back(r.TruqueiroID);
    return out;
}

bool CanTakeDrink(VNProfileController& profile, RadivuririEnum character) {
    auto* list = profile.Radivuriri();
    // Ownership is tested before the level, so a character that has a record but not skin 1 is
    // refused.
    if (!list || !profile.GetTruqueiroAvailable(character, 1)) return false;
    for (auto& r : *list)
        if (r.TruqueiroID == character) return r.Level <= SmartPoints::kLastLevelWithPoints;
    return false;
}

void GrantRow(RewardService& rewards, Itens item, int idItem, int amount, int aux, int param,
              CollectHandler condition) {
    switch (item) {
        case Itens::smartPointsDrink:
            if (condition == CollectHandler::COLLECT &&
                CanTakeDrink(rewards.profile(), static_cast<RadivuririEnum>(param)))
                rewards.AddItem(Itens::smartPoints, param, amount, 0);
            else
                rewards.AddItem(Itens::smartPointsDrink, idItem, amount, 0);
            break;
        case Itens::players: {
            const auto character = static_cast<RadivuririEnum>(idItem);
            // A character row pays pieces, not the character: the count is the character's own
            // PuzzleAmountNeeded, and the row's amount is ignored.
            rewards.AddItem(Itens::puzzlePoints, idItem,
                            rewards.catalogue().players.GetValue(character).PuzzleAmountNeeded, 0);
            break;
        }
        case Itens::boxDeck:
            rewards.AddItem(Itens::boxDeck, idItem, amount, rewards.BoxDeckAux());
            break;
        default:
            rewards.AddItem(item, idItem, amount, aux);
            break;
    }
}

namespace {

// The grant of a tier's row, as the road pays it.
void Grant(RewardService& rewards, const TrophyRoadDef& def, int param, CollectHandler condition) {
    GrantRow(rewards, def.item, def.idItem, def.amount, 0, param, condition);
}

}  // namespace

bool Collect(RewardService& rewards, int tier, int param, CollectHandler condition,
             std::function<void(bool ok)> committed) {
    auto& profile = rewards.profile();
    auto* user = profile.User();
    if (!user || !TrophyRoadRules::CanCollect(TrophyProgress::Read(user->TrophyRoadData), tier)) return false;
    const TrophyRoadDef def = TrophyRoadTable::GetTrophyRoadData(tier);
    auto& road = user->TrophyRoadData;
    // The callbacks refer to the player's live record, not the clamped copy, so the paid test sees
    // the current RewardTier whenever it runs.
    RewardSource source{SourceKey(tier), [&road, tier] { return road.RewardTier >= tier; },
                        [&road, tier] { road.SetTier(tier); }};
    // Repeats GrantRow's substitutions, because the grant reports nothing back; a new one there
    // needs its twin here. It is settled before the grant, which can raise the very level
    // CanTakeDrink reads. A drink taken by character 110 is noted as smartPoints with id 110.
    Itens granted = def.item;
    if (def.item == Itens::players) granted = Itens::puzzlePoints;
    if (def.item == Itens::smartPointsDrink && condition == CollectHandler::COLLECT &&
        CanTakeDrink(profile, static_cast<RadivuririEnum>(param)))
        granted = Itens::smartPoints;
    const int id = granted == Itens::smartPoints ? param : def.idItem;
    if (!rewards.Collect(
            source, [&] { Grant(rewards, def, param, condition); }, std::move(committed)))
        return false;
    // Reached only when the service accepted the collect, so a refused one leaves the previous
    // note in place.
    if (auto* db = VNTools::Db()) {
        db->idLastItemCollect = id;
        db->lastItemCollect = static_cast<std::int32_t>(granted);
    }
    return true;
}

}  // namespace TrophyRoadCollect
