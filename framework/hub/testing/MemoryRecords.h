/*
 * Stands in for the player records in tests by keeping what is written in maps and plain fields.
 * Counters and flags that were never written fall back to the defaults of IPlayerRecords, while
 * achievements start from 0. Trophy and season values are fixed at 0.
 */
#pragma once
#include <map>
#include <string>

#include "framework/hub/IPlayerRecords.h"
#include "platform/backend/Backend.h"

// Records kept in memory for the framework's tests: counters, flags, achievements and presence; the
// presence write fails while nobody is signed in, as the real records' does.
class MemoryRecords : public HubService<IPlayerRecords> {
  public:
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }

    // A stored 0 counts as written and is returned, not replaced by the base default.
    std::int32_t GetUtilsInt(GameUtilsInt key) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? IPlayerRecords::GetUtilsInt(key) : it->second;
    }
    bool GetUtilsBool(GameUtilsBool key) const override {
        auto it = bools_.find(key);
        return it == bools_.end() ? IPlayerRecords::GetUtilsBool(key) : it->second;
    }
    void SetIntValues(GameUtilsInt key, std::int32_t value) override { ints_[key] = value; }
    void SetBoolValue(GameUtilsBool key, bool value) override { bools_[key] = value; }
    void SetCanCollect(bool value) override { canCollect_ = value; }
    bool CanCollect() const { return canCollect_; }
    std::int32_t GetAchievementTotal(AchievementsEnum key) const override {
        auto it = achievements_.find(key);
        return it == achievements_.end() ? 0 : it->second;
    }
    // Adds to the total: 5 and then 3 give 8. A key's first write starts from 0, because the map
    // creates the entry with that value.
    void SetAchievement(AchievementsEnum key, std::int32_t points) override { achievements_[key] += points; }
    void ResetAchievementTotal(AchievementsEnum key) override { achievements_[key] = 0; }
    // The sign-in check comes before both writes, so a failed call changes nothing. The ticks
    // replace the last value while the seconds add up: calls with 30 and 20 give a TimePlayed of
    // 50.
    bool SetLastActivity(std::int64_t ticks, std::int64_t seconds) override {
        if (!platform::backend::Backend::Of(world()).auth().CurrentUser()) return false;
        lastActivity_ = ticks;
        timePlayed_ += seconds;
        return true;
    }
    std::int64_t LastActivity() const override { return lastActivity_; }
    std::int64_t TimePlayed() const { return timePlayed_; }
    std::string GameModeName() const override { return gameMode_; }
    std::string TrucoModeName() const override { return trucoMode_; }
    void SetMatchChoice(const std::string& gameMode, const std::string& trucoMode) override {
        gameMode_ = gameMode;
        trucoMode_ = trucoMode;
    }

  private:
    std::map<GameUtilsInt, std::int32_t> ints_;
    std::map<GameUtilsBool, bool> bools_;
    std::map<AchievementsEnum, std::int32_t> achievements_;
    bool canCollect_ = false;
    std::int64_t lastActivity_ = 0;
    std::int64_t timePlayed_ = 0;
    // The qualified calls take the base class's own defaults; the overrides here would read these
    // strings before they are built.
    std::string gameMode_ = IPlayerRecords::GameModeName();
    std::string trucoMode_ = IPlayerRecords::TrucoModeName();
};
