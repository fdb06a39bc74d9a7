#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "framework/hub/HubService.h"
#include "platform/engine/Enum.h"

// What the framework reads and writes of the signed-in player's records.
class IPlayerRecords {
  public:
    // The keys the framework uses, kept inside the interface so they never meet the record layer's own.
    VN_ENUM_IN_CLASS(GameUtilsBool, std::int32_t, CanChangeName = 0, MissionsUnlocked = 1, EventModes = 2,
                     DailyAlreadyBought = 3, CanReceiveMissions = 4, TutorialPaulistaClean = 5,
                     TutorialPaulistaDirty = 6, TutorialMineiro = 7, NewSeason = 8, TrophyRoadGames = 9,
                     ClubUnlocked = 10, HaveDailyReward = 11)
    VN_ENUM_IN_CLASS(GameUtilsInt, std::int32_t, PromotionID = 0, DaySaved = 1, MonthSaved = 2, YearSaved = 3,
                     TotalDaysOff = 4, CurrentSeason = 5, WheelReward = 7)
    VN_ENUM_IN_CLASS(AchievementsEnum, std::int32_t, PerfectGame = 1, PerfectGameTwice = 2,
                     PlayGamesAtDay = 10, PlayGameEveryDay = 13)

    virtual ~IPlayerRecords() = default;
    virtual std::int32_t TrophyPoints() const = 0;
    virtual std::int32_t TrophyRewardTier() const = 0;
    virtual std::int32_t CurrentSeasonTier() const = 0;

    // Account level, creation and last presence (date-time ticks), last chosen match settings (the
    // names of MainConfig.TrucoMode and TeamMode as their enums spell them; the first of each unset).
    virtual std::int32_t Level() const { return 0; }
    virtual std::int64_t DataRegistration() const { return 0; }
    virtual std::int64_t LastActivity() const { return 0; }
    virtual std::string TrucoModeName() const { return "PAULISTA_SUJO"; }
    virtual std::string TeamModeName() const { return "X1"; }

    // A missing counter reads 0 (4 for WheelReward), a missing flag false.
    virtual std::int32_t GetUtilsInt(GameUtilsInt key) const {
        return key == GameUtilsInt::WheelReward ? 4 : 0;
    }
    virtual bool GetUtilsBool(GameUtilsBool) const { return false; }
    virtual void SetIntValues(GameUtilsInt, std::int32_t) {}
    virtual void SetBoolValue(GameUtilsBool, bool) {}
    virtual void SetCanCollect(bool) {}
    virtual std::int32_t GetAchievementTotal(AchievementsEnum) const { return 0; }
    // Adds points to the achievement's total.
    virtual void SetAchievement(AchievementsEnum, std::int32_t) {}
    // Sets the achievement's total back to 0 and writes it.
    virtual void ResetAchievementTotal(AchievementsEnum) {}
    // The presence write: false when it was refused or nobody is signed in.
    virtual bool SetLastActivity(std::int64_t, std::int64_t) { return false; }
    // The local player's equipped card decks (face, back), deck 0 until records are loaded.
    virtual std::int32_t FrontDeckEquiped() const { return 0; }
    virtual std::int32_t VerseDeckEquiped() const { return 0; }

    // The match table: whether the equipped character's record holds a voice line (every line while
    // nobody is signed in), and the presence status (the PlayerStatus value) the match sets.
    virtual bool GetVoiceAvailable(std::int32_t /*characterId*/, std::int32_t /*voiceClip*/,
                                   std::int32_t /*index*/) const {
        return true;
    }
    virtual void SetOnlineStatus(std::int32_t /*status*/) {}
};

// No records are loaded from the database: the counters, flags and presence live in memory; the
// presence write fails while nobody is signed in.
class PlayerRecordsStandIn : public HubService<IPlayerRecords> {
  public:
    std::int32_t TrophyPoints() const override { return 0; }
    std::int32_t TrophyRewardTier() const override { return 0; }
    std::int32_t CurrentSeasonTier() const override { return 0; }

    std::int32_t GetUtilsInt(GameUtilsInt key) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? IPlayerRecords::GetUtilsInt(key) : it->second;
    }
    bool GetUtilsBool(GameUtilsBool key) const override {
        auto it = bools_.find(key);
        return it != bools_.end() && it->second;
    }
    void SetIntValues(GameUtilsInt key, std::int32_t value) override { ints_[key] = value; }
    void SetBoolValue(GameUtilsBool key, bool value) override { bools_[key] = value; }
    void SetCanCollect(bool value) override { canCollect_ = value; }
    bool CanCollect() const { return canCollect_; }
    std::int32_t GetAchievementTotal(AchievementsEnum key) const override {
        auto it = achievements_.find(key);
        return it == achievements_.end() ? 0 : it->second;
    }
    void SetAchievement(AchievementsEnum key, std::int32_t points) override { achievements_[key] += points; }
    void ResetAchievementTotal(AchievementsEnum key) override { achievements_[key] = 0; }
    bool SetLastActivity(std::int64_t ticks, std::int64_t seconds) override;
    std::int64_t LastActivity() const override { return lastActivity_; }
    std::int64_t TimePlayed() const { return timePlayed_; }

  private:
    std::map<GameUtilsInt, std::int32_t> ints_;
    std::map<GameUtilsBool, bool> bools_;
    std::map<AchievementsEnum, std::int32_t> achievements_;
    bool canCollect_ = false;
    std::int64_t lastActivity_ = 0;
    std::int64_t timePlayed_ = 0;
};
