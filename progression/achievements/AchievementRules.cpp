/*
 * Works out everything about an achievement from two counters of its progress entry, the tiers
 * reached and the tiers claimed. The claimed count picks the reward row, and a claimed count below
 * the reached one is what makes a cell collectable, raises the alarm and lets a claim through.
 * Negative counters are read as 0 in all three places. A claim passes the reward service a check,
 * a step that records it and a step that pays, so that count and payment are saved together.
 */
#include "progression/achievements/AchievementRules.h"

#include <algorithm>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"

namespace AchievementRules {

namespace {

// The item changes with the claim and the amount stays 1. From the third claim on the last item
// repeats, so claims of 2 and of 9 both give the third.
Reward ByClaim(Itens first, Itens second, Itens third, int claims) {
    return {claims <= 0 ? first : claims == 1 ? second : third, 0, 1};
}

// Here the amount changes and the item stays: with 100, 200 and 300, a fifth claim (claims of 4)
// still pays 300.
Reward Coins(int a, int b, int c, Itens item, int claims) {
    return {item, 0, claims <= 0 ? a : claims == 1 ? b : c};
}

// The avatar ladders: claims 0..6 take the first seven pictures, the eighth pays none, the ninth
// the last picture, nothing after.
Reward AvatarLadder(int firstId, int lastId, int claims) {
    // With a first picture of 3 and a last of 10, claims 0 to 6 give pictures 3 to 9 and claim 8
    // gives 10. Claim 7 and negative counts fall through to the empty reward.
    if (claims >= 0 && claims <= 6) return {Itens::avatarImage, firstId + claims, 1};
    if (claims == 8) return {Itens::avatarImage, lastId, 1};
    return {};
}

int NonNegative(int v) {
    return v < 0 ? 0 : v;
}

}  // namespace

Reward GetAchievementRewardData(AchievementsEnum achievement, int claims) {
    using A = AchievementsEnum;
    switch (achievement) {
        case A::PerfectGame:
            return {Itens::boxGreat, 0, 1};
        case A::PerfectGameTwice:
            return {Itens::boxMega, 0, 1};
        case A::WinWithoutManilhas:
        case A::ManilhasEveryTurn:
        case A::WinComingFromBehind:
            return {Itens::boxNormal, 0, 1};
        case A::TrincaOfManilhas:
        case A::CubAndHeart:
        case A::TwoManilhas:
            return {Itens::coins, 0, 100};
        case A::PlayGames:
        case A::PlayGamesAtDay:
        case A::ReceiveLike:
        case A::TotalTrucos:
        case A::PlayBlackout:
        case A::TotalTokens:
            return ByClaim(Itens::boxNormal, Itens::boxGreat, Itens::boxMega, claims);
        case A::SendLike:
        case A::FriendlyMatch:
            return Coins(100, 200, 300, Itens::coins, claims);
        case A::PlayGameEveryDay:
            return {Itens::beans, 0, 100};
        case A::CompleteMissions:
            return Coins(100, 200, 300, Itens::doubleSeasonPoints, claims);
        case A::VersusBot:
            return {Itens::avatarImage, 100, 1};
        case A::TotalSoloWins:
        case A::TotalDuoWins:
        case A::MineiroPlays:
        case A::PaulistaCleanPlays:
        case A::PaulistaDirtyPlays:
            return {Itens::boxDeck, 0, 1};
        case A::PlayerLevel:
            return AvatarLadder(3, 10, claims);
        case A::PlayerTrophies:
            return AvatarLadder(11, 18, claims);
        default:
            return {};
    }
}

Cell GetCell(const AchievementsData& progress, const AchievementStruct& def) {
    Cell cell;
    const int tier = NonNegative(progress.CurrentlyTier);
    const int collected = NonNegative(progress.CollectedTier);
    const int thresholds = static_cast<int>(def.ToUnlock.size());
    // Chosen by the claimed count, not the reached one: with two tiers reached and none claimed,
    // the cell shows the first reward, which is what the next claim pays.
    cell.reward = GetAchievementRewardData(progress.AchievementsEnum, collected);
    cell.showAmount = cell.reward.amount > 1;
    cell.coloured = tier > 0;
    // The tier is held to the last picture, so tier 7 with three pictures uses index 2. An empty
    // list has to be ruled out first, as the limit would then be -1.
    if (!def.Image.empty())
        cell.picture = def.Image[static_cast<size_t>(std::min(tier, static_cast<int>(def.Image.size()) - 1))];
    // Tested before the progress branch, so a tier waiting to be claimed hides the progress
    // towards the next threshold.
    if (collected < tier) {
        cell.state = CellState::collect;
        cell.text = "COLETAR";
        cell.balloon = true;
        cell.canCollect = true;
    } else if (tier < thresholds) {
        cell.state = CellState::progress;
        // The number of tiers reached is also the index of the next threshold: with 10, 50 and 100
        // and one tier reached, a total of 12 reads "12/50".
        cell.max = def.ToUnlock[static_cast<size_t>(tier)];
        cell.value = progress.TotalReached;
        cell.text = std::to_string(cell.value) + "/" + std::to_string(cell.max);
        cell.balloon = true;
    } else {
        cell.state = CellState::complete;
        cell.text = "COMPLETO";
    }
    return cell;
}

bool Listed(AchievementsEnum achievement, const AchievementStruct& def) {
    using A = AchievementsEnum;
    switch (achievement) {
        case A::None:
        case A::CurrentWinStreak:
        case A::HighestWinStreak:
        case A::TotalRuns:
        case A::TotalLosses:
            return false;
        default:
            return def.Available;
    }
}

int CountAlarm(const User& user, const Catalogue& catalogue) {
    int count = 0;
    for (const auto& entry : user.AchievementsData) {
        if (!Listed(entry.AchievementsEnum, catalogue.achievementServices.GetValue(entry.AchievementsEnum)))
            continue;
        // Adds one for each achievement, however many of its tiers are waiting.
        if (NonNegative(entry.CollectedTier) < NonNegative(entry.CurrentlyTier)) ++count;
    }
    return count;
}

std::string SourceKey(AchievementsEnum achievement) {
    // The key holds no tier, so successive claims of one achievement share it.
    return "Achievement/" + EnumKey(achievement);
}

ClaimResult Claim(RewardService& rewards, AchievementsEnum achievement,
                  std::function<void(bool ok)> committed) {
    auto* user = rewards.profile().User();
    if (!user) return ClaimResult::refused;
    auto& entry = user->GetAchievement(achievement);
    // Checked against the records before anything is written.
    if (NonNegative(entry.CollectedTier) >= NonNegative(entry.CurrentlyTier)) return ClaimResult::refused;
    // Worked out before Collect, because recording the claim raises the claimed count and would
    // move the choice on to the next row.
    const Reward reward = GetAchievementRewardData(achievement, NonNegative(entry.CollectedTier));
    User* u = user;
    // The first function tells whether nothing is left to claim, the second records one claim.
    // Both copy the user pointer and look the entry up when they run, so they see the counters of
    // that moment and hold no reference to this call's locals.
    RewardSource source{SourceKey(achievement),
                        [u, achievement] {
                            auto& e = u->GetAchievement(achievement);
                            return NonNegative(e.CollectedTier) >= NonNegative(e.CurrentlyTier);
                        },
                        [u, achievement] { u->SetAchievementCurrentlyTier(achievement); }};
    const bool ok = rewards.Collect(
        source,
        [&] {
            // A row that pays nothing still has its claim recorded. Otherwise the avatar ladder
            // would stop at claim 7 and the picture of claim 8 could not be reached.
            if (reward.item == Itens::none) return;
            const int aux = reward.item == Itens::boxDeck ? rewards.BoxDeckAux() : 0;
            rewards.AddItem(reward.item, reward.id, reward.amount, aux);
        },
        std::move(committed));
    if (!ok) return ClaimResult::refused;
    return reward.item == Itens::none ? ClaimResult::claimedNothing : ClaimResult::claimed;
}

}  // namespace AchievementRules
