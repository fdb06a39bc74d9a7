#pragma once
#include <cstdint>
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
    VN_ENUM_IN_CLASS(AchievementsEnum, std::int32_t, None = 0, PerfectGame = 1, PerfectGameTwice = 2,
                     WinWithoutManilhas = 3, ManilhasEveryTurn = 4, TrincaOfManilhas = 5, CubAndHeart = 6,
                     TwoManilhas = 7, WinComingFromBehind = 8, PlayGames = 9, PlayGamesAtDay = 10, SendLike = 11,
                     ReceiveLike = 12, PlayGameEveryDay = 13, CompleteMissions = 14, TotalTrucos = 15,
                     PlayBlackout = 16, VersusBot = 17, FriendlyMatch = 18, TotalTokens = 19,
                     CurrentWinStreak = 20, HighestWinStreak = 21, TotalRuns = 22, TotalLosses = 23,
                     TotalSoloWins = 24, TotalDuoWins = 25, MineiroPlays = 26, PaulistaCleanPlays = 27,
                     PaulistaDirtyPlays = 28, PlayerLevel = 29, PlayerTrophies = 30)

    // Every read gives a new player's value and every write does nothing: the records of nobody.
    virtual ~IPlayerRecords() = default;
    virtual std::int32_t TrophyPoints() const { return 0; }
    virtual std::int32_t TrophyRewardTier() const { return 0; }
    virtual std::int32_t CurrentSeasonTier() const { return 0; }

    // Account level, creation and last presence (date-time ticks), last chosen match settings (the
    // names of MainConfig.TrucoMode and TeamMode as their enums spell them; the first of each unset).
    virtual std::int32_t Level() const { return 0; }
    virtual std::int64_t DataRegistration() const { return 0; }
    virtual std::int64_t LastActivity() const { return 0; }
    virtual std::string TrucoModeName() const { return "PAULISTA_SUJO"; }
    virtual std::string TeamModeName() const { return "X1"; }

    // A missing counter reads 0 (4 for WheelReward), a missing flag false (true for HaveDailyReward).
    virtual std::int32_t GetUtilsInt(GameUtilsInt key) const {
        return key == GameUtilsInt::WheelReward ? 4 : 0;
    }
    virtual bool GetUtilsBool(GameUtilsBool key) const { return key == GameUtilsBool::HaveDailyReward; }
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

    // End-of-match results.
    virtual void SetTrophyPoints(std::int32_t /*change*/) {}
    virtual std::int32_t TrophyPointsToReceive() const { return 0; }
    // Adds to the pending trophies; 0 clears them.
    virtual void SetPointsToReceive(std::int32_t /*amount*/) {}
    // Coins 1, Beans 2 and TokensDouble 3; any other currency reads 0 and is never changed.
    virtual std::int32_t GetCurrencyValue(std::int32_t /*currency*/) const { return 0; }
    virtual void SetCurrencyValue(std::int32_t /*currency*/, std::int32_t /*amount*/, bool /*add*/,
                                  bool /*refresh*/) {}
    // The season's pending tokens; the setter stores the new total.
    virtual std::int32_t GetTokensToReceive(std::int32_t /*seasonId*/) const { return 0; }
    virtual void SetTokensToReceive(std::int32_t /*seasonId*/, std::int32_t /*tokens*/) {}
    // The level (1 when unknown) and experience of the player's record of a character.
    virtual std::int32_t GetTruqueiroLevel(std::int32_t /*characterId*/) const { return 1; }
    virtual std::int32_t GetTruqueiroExperience(std::int32_t /*characterId*/) const { return 0; }
    virtual void SetTruqueiroLevel(std::int32_t /*characterId*/, std::int32_t /*level*/) {}
    virtual void SetTruqueiroExperience(std::int32_t /*characterId*/, std::int32_t /*experience*/) {}
    virtual std::int32_t GetWinsCollected() const { return 0; }
    virtual void AddTotalCollected() {}
    virtual void SetRoomID(const std::string& /*roomId*/) {}
    // The presence record after leaving a waiting room: in the lobby, in no room ("None").
    virtual void SetOnLobby() {}

    // Every record write between OpenBatch and CommitBatch reaches the store as one update, so a
    // settlement is kept whole or not at all. Batches nest; the outermost commit sends.
    virtual void OpenBatch() {}
    virtual void CommitBatch() {}

    // The saved game mode (MainConfig.GameMode as its enum spells it) and the saving of a match choice.
    virtual std::string GameModeName() const { return "TROFEU"; }
    virtual void SetMatchChoice(const std::string& /*gameMode*/, const std::string& /*trucoMode*/) {}
    // The world-map level last chosen (the value of MainConfig.LevelSelected; 0, none, when unset).
    virtual std::int32_t LevelSelectedId() const { return 0; }

    // Trophy charges (TrophyCharge.Charges); the setter adds, so a spend passes a negative change.
    virtual std::int32_t TrophyCharges() const { return 0; }
    virtual void SetTrophyChargeAmount(std::int32_t /*change*/) {}
};

// One settlement written as one update: opened here, committed when it goes out of scope.
class RecordsBatch {
  public:
    explicit RecordsBatch(IPlayerRecords* records) : records_(records) {
        if (records_) records_->OpenBatch();
    }
    ~RecordsBatch() { Commit(); }
    // Sends it now; later commits do nothing.
    void Commit() {
        if (records_) records_->CommitBatch();
        records_ = nullptr;
    }
    RecordsBatch(const RecordsBatch&) = delete;
    RecordsBatch& operator=(const RecordsBatch&) = delete;

  private:
    IPlayerRecords* records_;
};
