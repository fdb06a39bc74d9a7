#pragma once
#include "playerdata/records/VNProfileController.h"

// The setter calls that save one won match's results, as the results screen makes them, for the
// tests and the benchmarks. The profile holds a user, currencies, won-game rewards, an available
// player110 and season 1. Returns how many setter calls it made.
namespace records_testing {

inline constexpr AchievementsEnum kMatchAchievements[8] = {
    AchievementsEnum::PlayGames,        AchievementsEnum::PlayGamesAtDay, AchievementsEnum::TotalTrucos,
    AchievementsEnum::TotalSoloWins,    AchievementsEnum::MineiroPlays,   AchievementsEnum::CurrentWinStreak,
    AchievementsEnum::HighestWinStreak, AchievementsEnum::TotalRuns};

inline int SaveWonMatch(VNProfileController& p) {
    auto& user = *p.User();
    auto& truqueiro = p.GetTruqueiro(RadivuririEnum::player110);
    auto& season = p.GetSeason(1);
    int calls = 0;
    p.WonsGameRewards()->AddTotalCollected(), ++calls;
    user.TrophyRoadData.SetPointsToReceive(25), ++calls;
    season.SetTokensToReceive(season.TokensToReceive + 10), ++calls;
    p.Currencies()->SetValue(CurrenciesEnum::Coins, 50, CurrencyAction::add, true), ++calls;
    p.Currencies()->SetValue(CurrenciesEnum::Beans, 2, CurrencyAction::add, true), ++calls;
    truqueiro.SetExperience(truqueiro.Experience + 40), ++calls;
    truqueiro.SetLevel(truqueiro.Level < 35 ? truqueiro.Level + 1 : 35), ++calls;
    for (auto id : kMatchAchievements) user.SetAchievement(id, 1), ++calls;
    user.SetExperience(user.Experience + 30), ++calls;
    user.SetLevel(user.Level + 1), ++calls;
    user.OnlineStats.SetStatus(PlayerStatus::EndingGames), ++calls;
    user.OnlineStats.SetRoomID("None"), ++calls;
    return calls;
}

}  // namespace records_testing
