#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "framework/hub/HubService.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"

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
                     WinWithoutManilhas = 3, ManilhasEveryTurn = 4, WinComingFromBehind = 8, PlayGames = 9,
                     PlayGamesAtDay = 10, PlayGameEveryDay = 13, PlayBlackout = 16, FriendlyMatch = 18,
                     CurrentWinStreak = 20, HighestWinStreak = 21, TotalLosses = 23, TotalSoloWins = 24,
                     TotalDuoWins = 25, MineiroPlays = 26, PaulistaCleanPlays = 27, PaulistaDirtyPlays = 28)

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
    // The golden look of the equipped character: the player's switch and that character's level.
    virtual bool TruqueiroGoldenOn() const { return false; }
    virtual std::int32_t EquippedTruqueiroLevel() const { return 0; }

    // End-of-match results; until the player data answers them they live in the device's preferences.
    virtual void SetTrophyPoints(std::int32_t /*change*/) {}
    virtual std::int32_t TrophyPointsToReceive() const { return Kept("TrophyPointsToReceive", 0); }
    // Adds to the pending trophies; 0 clears them.
    virtual void SetPointsToReceive(std::int32_t amount) {
        Keep("TrophyPointsToReceive", amount == 0 ? 0 : TrophyPointsToReceive() + amount);
    }
    // Coins 1, Beans 2 and TokensDouble 3; any other currency reads 0 and is never changed.
    virtual std::int32_t GetCurrencyValue(std::int32_t currency) const {
        return currency >= 1 && currency <= 3 ? Kept("Currency." + std::to_string(currency), 0) : 0;
    }
    virtual void SetCurrencyValue(std::int32_t currency, std::int32_t amount, bool add, bool /*refresh*/) {
        if (currency < 1 || currency > 3) return;
        Keep("Currency." + std::to_string(currency), GetCurrencyValue(currency) + (add ? amount : -amount));
    }
    virtual std::int32_t GetTokensToReceive(std::int32_t seasonId) const {
        return Kept("SeasonTokens." + std::to_string(seasonId), 0);
    }
    virtual void SetTokensToReceive(std::int32_t seasonId, std::int32_t tokens) {
        Keep("SeasonTokens." + std::to_string(seasonId), tokens);
    }
    // The level (1 when unknown) and experience of the player's record of a character.
    virtual std::int32_t GetTruqueiroLevel(std::int32_t characterId) const {
        return Kept("TruqueiroLevel." + std::to_string(characterId), 1);
    }
    virtual std::int32_t GetTruqueiroExperience(std::int32_t characterId) const {
        return Kept("TruqueiroExperience." + std::to_string(characterId), 0);
    }
    virtual void SetTruqueiroLevel(std::int32_t characterId, std::int32_t level) {
        Keep("TruqueiroLevel." + std::to_string(characterId), level);
    }
    virtual void SetTruqueiroExperience(std::int32_t characterId, std::int32_t experience) {
        Keep("TruqueiroExperience." + std::to_string(characterId), experience);
    }
    virtual std::int32_t GetWinsCollected() const { return Kept("WinsCollected", 0); }
    virtual void AddTotalCollected() { Keep("WinsCollected", GetWinsCollected() + 1); }
    virtual void SetRoomID(const std::string& /*roomId*/) {}
    // The presence record after leaving a waiting room: in the lobby, in no room ("None").
    virtual void SetOnLobby() {}

    // The saved game mode (MainConfig.GameMode as its enum spells it) and the saving of a match choice.
    virtual std::string GameModeName() const { return "TROFEU"; }
    virtual void SetMatchChoice(const std::string& /*gameMode*/, const std::string& /*trucoMode*/) {}

  private:
    static std::int32_t Kept(const std::string& key, std::int32_t fallback) {
        auto* world = platform::engine::World::Current();
        return world ? world->prefs().GetInt("Records." + key, fallback) : fallback;
    }
    static void Keep(const std::string& key, std::int32_t value) {
        if (auto* world = platform::engine::World::Current()) world->prefs().SetInt("Records." + key, value);
    }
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
    std::string gameMode_ = IPlayerRecords::GameModeName();
    std::string trucoMode_ = IPlayerRecords::TrucoModeName();
};
