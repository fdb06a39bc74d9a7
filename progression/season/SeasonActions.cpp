/*
 * Packs a season change into a RewardSource (a key, a test for whether it is already spent, and
 * the spend itself) and hands it to RewardService::Collect. A request first resolves the current
 * season through GameUtils and checks its conditions; the source then carries a test of its own
 * that reads the live record again. Purchases wrap a bean price, while collects, intake and
 * roll-over use the season's own state as the price. When a collect is refused, out parameters,
 * analytics and the last-item fields stay untouched. The lambdas hold raw pointers to records, so
 * those records must outlive the collect.
 */
#include "progression/season/SeasonActions.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNDataBase.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/records/Saturate.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"
#include "progression/trophyroad/TrophyRoadCollect.h"

namespace SeasonActions {
namespace {

int CurrentId(VNProfileController& profile) {
    return profile.GameUtils()->GetUtilsInt(GameUtilsInt::CurrentSeason).Value;
}

// The season id is part of the key, so the same action in two seasons gets two keys: id 4 with
// "Combo" gives "Season/4/Combo".
std::string Key(int seasonId, const std::string& what) {
    return "Season/" + std::to_string(seasonId) + "/" + what;
}

// A price whose spend also runs `then`, so both are one update; spent as well while `blocked`.
RewardSource PriceAnd(VNProfileController& profile, int price, std::string key, std::function<bool()> blocked,
                      std::function<void()> then) {
    RewardSource price_ = RewardSource::Price(profile, CurrenciesEnum::Beans, price, std::move(key));
    // Either test alone makes the source count as spent. An empty `blocked` is skipped, because
    // calling an empty std::function throws.
    return {price_.key, [spent = price_.spent, blocked] { return spent() || (blocked && blocked()); },
            [spend = price_.spend, then] {
                spend();
                then();
            }};
}

void Grant(RewardService& rewards, const SeasonLaneReward& r, int param, CollectHandler condition) {
    // A currency's id picks its picture; the panel reads it as the aux.
    const bool currency = r.item == Itens::beans || r.item == Itens::coins;
    TrophyRoadCollect::GrantRow(rewards, r.item, r.idItem, r.amount, currency ? r.idItem : r.auxID, param,
                                condition);
}

template <class F>
void Analytics(F f) {
    // Without an analytics service the event is dropped and the purchase stands.
    if (auto* a = VNTools::Get<VNAnalytics>()) f(*a);
}

}  // namespace

Season* Current(VNProfileController& profile) {
    // GameUtils is tested first because CurrentId dereferences it unchecked.
    if (!profile.User() || !profile.GameUtils()) return nullptr;
    return &profile.GetSeason(CurrentId(profile));
}

Outcome BuyLevel(RewardService& rewards, std::function<void(bool ok)> committed) {
    auto& profile = rewards.profile();
    auto* season = Current(profile);
    if (!season || !profile.Currencies()) return Outcome::Refused;
    // Too few beans is reported apart from a refusal, so the caller can react differently; holding
    // exactly kLevelPrice is enough.
    if (profile.Currencies()->Beans < SeasonRules::kLevelPrice) return Outcome::Short;
    // No extra block is passed: a level may be bought again and again, unlike the combo.
    auto source = PriceAnd(profile, SeasonRules::kLevelPrice, Key(season->SeasonID, "BuyLevel"), {},
                           [season] { season->IncreaseSeasonLevel(); });
    if (!rewards.Collect(
            source, [] {}, std::move(committed)))
        return Outcome::Refused;
    Analytics([](VNAnalytics& a) { a.SeasonPassTierAdvanced(); });
    return Outcome::Done;
}

Outcome BuyCombo(RewardService& rewards, std::function<void(bool ok)> committed) {
    auto& profile = rewards.profile();
    auto* season = Current(profile);
    if (!season || !profile.Currencies() || season->Premium) return Outcome::Refused;
    if (profile.Currencies()->Beans < SeasonRules::kComboPrice) return Outcome::Short;
    // `Premium` doubles as the mark that the combo was bought, so after the spend the source reads
    // as spent however many beans remain.
    auto source = PriceAnd(
        profile, SeasonRules::kComboPrice, Key(season->SeasonID, "Combo"),
        [season] { return season->Premium; },
        [season] {
            // SetTier is given the distance to the target. From tier 3 the target is 11, so 8 is
            // added; from a damaged -2 the target is that of tier 0, which is 8, so 10 is added.
            // Subtracting in 64 bits keeps a very low tier from overflowing.
            const int tier = std::max(0, season->Tier);
            season->SetPremium(true);
            // SetTier adds; a damaged negative tier is brought up from 0.
            season->SetTier(std::int64_t(SeasonRules::ComboTier(tier)) - season->Tier);
        });
    if (!rewards.Collect(
            source, [] {}, std::move(committed)))
        return Outcome::Refused;
    Analytics([](VNAnalytics& a) { a.SeasonPassComboBought(); });
    return Outcome::Done;
}

Outcome GrabLastLevel(RewardService& rewards, std::function<void(bool ok)> committed) {
    auto* season = Current(rewards.profile());
    if (!season) return Outcome::Refused;
    // One condition serves twice: asked directly it decides Short, and negated in the source it
    // tells whether the tokens are gone. It reads the season afresh on each call.
    auto due = [season] {
        const auto p = SeasonProgress::Read(*season);
        return p.Tokens >= SeasonRules::kLastLevelTokens && p.Tier >= SeasonRules::kLastLevelTier;
    };
    if (!due()) return Outcome::Short;
    RewardSource source{Key(season->SeasonID, "LastLevel"), [due] { return !due(); },
                        [season] {
                            // 600 tokens at tier 70 become 100 at tier 71: SetTokens takes the new
                            // total, whereas SetTier takes the step.
                            season->SetTokens(season->Tokens - SeasonRules::kLastLevelTokens);
                            season->SetTier(1);
                        }};
    if (!rewards.Collect(
            source, [&] { rewards.AddItem(Itens::boxGreat, 0, 1, 0); }, std::move(committed)))
        return Outcome::Refused;
    return Outcome::Done;
}

DrinkClick OnDrinkClick(VNProfileController& profile, int drinkId) {
    const bool anyone = !TrophyRoadCollect::DrinkReceivers(profile).empty();
    // Ids below 100 are not treated as a character, so the roster decides at once. For the rest
    // the order matters: first whether the drink's own character can take it, then whether it is
    // owned; what remains is owned but cannot take it, and someone else is looked for.
    if (drinkId < 100) return anyone ? DrinkClick::Choose : DrinkClick::AllAtTop;
    const auto character = static_cast<RadivuririEnum>(drinkId);
    if (TrophyRoadCollect::CanTakeDrink(profile, character)) return DrinkClick::Collect;
    if (!profile.GetTruqueiroAvailable(character, 1)) return DrinkClick::NotOwned;
    return anyone ? DrinkClick::ChooseAfterToast : DrinkClick::AllAtTop;
}

bool OffersDoubling(Itens item) {
    return item == Itens::boxNormal || item == Itens::boxGreat || item == Itens::boxMega;
}

bool CollectSlot(RewardService& rewards, int index, SeasonSlot slot, int param, CollectHandler condition,
                 std::function<void(bool ok)> committed) {
    auto* season = Current(rewards.profile());
    if (!season || !SeasonRules::CanCollect(*season, index, slot)) return false;
    const SeasonLaneReward reward = SeasonRules::Lane(SeasonRules::GetSeasonRoadData(index), slot);
    const bool pass = slot == SeasonSlot::Pass;
    // The lane is part of the key, so both lanes of a tier are separate collects: index 3 in
    // season 4 gives "Season/4/3/Pass" or "Season/4/3/Free".
    RewardSource source{Key(season->SeasonID, std::to_string(index) + (pass ? "/Pass" : "/Free")),
                        [season, index, slot] { return !SeasonRules::CanCollect(*season, index, slot); },
                        [season, index, slot] { season->SetRewards(index, true, slot); }};
    if (!rewards.Collect(
            source, [&] { Grant(rewards, reward, param, condition); }, std::move(committed)))
        return false;
    if (auto* db = VNTools::Db()) {
        // A drink handed to COLLECT is noted as smart points for the character in `param`; other
        // rewards are noted under their own item and id.
        const bool drink = reward.item == Itens::smartPointsDrink && condition == CollectHandler::COLLECT;
        db->idLastItemCollect = drink ? param : reward.idItem;
        db->lastItemCollect = static_cast<std::int32_t>(drink ? Itens::smartPoints : reward.item);
    }
    return true;
}

bool ReceiveTokens(RewardService& rewards, SeasonRules::Intake& gained, int& received,
                   std::function<void(bool ok)> committed) {
    auto& profile = rewards.profile();
    auto* season = Current(profile);
    if (!season || season->TokensToReceive <= 0) return false;
    // The snapshot and the intake are worked out once and captured by value, so the amounts
    // stored, added to the achievement and returned to the caller agree.
    const auto p = SeasonProgress::Read(*season);
    const auto intake = SeasonRules::FastResult(p.Tier, p.Tokens, p.TokensToReceive);
    auto* user = profile.User();
    RewardSource source{Key(season->SeasonID, "Intake"), [season] { return season->TokensToReceive <= 0; },
                        [season, user, p, intake] {
                            season->SetTokensToReceive(0);
                            // Adds the distance from the stored tier to the wanted one, so the
                            // result is right even if the stored tier differs from the one read.
                            // With tier 0 and 180 pending, two tiers are gained and 30 tokens are
                            // left.
                            season->SetTier(std::int64_t(p.Tier) + intake.tiersGained - season->Tier);
                            season->SetTokens(intake.tokensLeft);
                            user->SetAchievement(AchievementsEnum::TotalTokens, p.TokensToReceive);
                        }};
    if (!rewards.Collect(
            source, [] {}, std::move(committed)))
        return false;
    gained = intake;
    received = p.TokensToReceive;
    return true;
}

double SecondsLeft(RewardService& rewards, std::int64_t nowTicks) {
    auto* season = Current(rewards.profile());
    if (!season) return 0;
    if (season->SeasonEndTime <= 0) {
        const std::int64_t end = SaturatingAdd64(nowTicks, Season::kSeasonDays * RecordWriter::kTicksPerDay);
        RewardSource source{Key(season->SeasonID, "EndTime"), [season] { return season->SeasonEndTime > 0; },
                            [season, end] { season->SetSeasonEndTime(end); }};
        // On a refusal the end is still set in memory, so the subtraction below works from a real
        // end time.
        if (!rewards.Collect(source, [] {})) season->SeasonEndTime = end;  // never a roll-over
    }
    // The result is negative once the end has passed.
    return double(season->SeasonEndTime - nowTicks) / double(RecordWriter::kTicksPerSecond);
}

bool RollOver(RewardService& rewards, std::int64_t nowTicks, std::function<void(bool ok)> committed) {
    auto& profile = rewards.profile();
    auto* old = Current(profile);
    // A damaged end (0 or below) is not an ended season: SecondsLeft mends it.
    if (!old || old->SeasonEndTime <= 0 || old->SeasonEndTime > nowTicks) return false;
    const int oldId = old->SeasonID;
    auto* utils = profile.GameUtils();
    RewardSource source{
        Key(oldId, "RollOver"),
        [utils, oldId] { return utils->GetUtilsInt(GameUtilsInt::CurrentSeason).Value != oldId; },
        [&profile, utils, old, oldId] {
            // Read before the old record is changed; a negative amount carries nothing over.
            const int pending = std::max(0, old->TokensToReceive);
            const int next = SaturatingAdd(oldId, 1);
            utils->SetIntValues(GameUtilsInt::CurrentSeason, next);
            utils->SetBoolValue(GameUtilsBool::NewSeason, true);
            auto& fresh = profile.GetSeason(next);
            fresh.SetNewSeason();
            // The last match's tokens go with the player into the new season.
            if (pending > 0) {
                fresh.SetTokensToReceive(pending);
                old->SetTokensToReceive(0);
            }
        }};
    return rewards.Collect(
        source, [] {}, std::move(committed));
}

bool TakeNewSeasonFlag(VNProfileController& profile) {
    auto* utils = profile.GameUtils();
    // The flag is cleared before true is returned, so a second call gives false. This write goes
    // straight through the record's setter, without a collect.
    if (!utils || !utils->GetUtilsBool(GameUtilsBool::NewSeason).Value) return false;
    utils->SetBoolValue(GameUtilsBool::NewSeason, false);
    return true;
}

}  // namespace SeasonActions
