#pragma once
#include <memory>
#include <vector>

#include "framework/hub/IPlayerRecords.h"
#include "match/net/UserData.h"
#include "playerdata/records/VNProfileController.h"

class RecordBatch;

// The signed-in player's public profile as the match room shows it (nobody's: the defaults).
Varnel::Games::UserData PublicUserData(VNProfileController& profile);

// The hub's records: the signed-in player's records of the profile it owns, read and changed through
// the record setters, so every change is written through to the player's node. It also fills the
// hub's profile slot and gives the match room's player its defaults.
class PlayerRecords : public HubService<IPlayerRecords> {
  public:
    PlayerRecords();
    ~PlayerRecords() override;

    // Made on first use: the scene's builder wires the sign-in before the hub wakes.
    VNProfileController& profile();

    void Awake() override;
    void OnDestroy() override;

    std::int32_t TrophyPoints() const override;
    std::int32_t TrophyRewardTier() const override;
    std::int32_t CurrentSeasonTier() const override;
    std::int32_t Level() const override;
    std::int64_t DataRegistration() const override;
    std::int64_t LastActivity() const override;
    std::string TrucoModeName() const override;
    std::string TeamModeName() const override;

    std::int32_t GetUtilsInt(GameUtilsInt key) const override;
    bool GetUtilsBool(GameUtilsBool key) const override;
    void SetIntValues(GameUtilsInt key, std::int32_t value) override;
    void SetBoolValue(GameUtilsBool key, bool value) override;
    void SetCanCollect(bool value) override;
    std::int32_t GetAchievementTotal(AchievementsEnum key) const override;
    void SetAchievement(AchievementsEnum key, std::int32_t points) override;
    void ResetAchievementTotal(AchievementsEnum key) override;
    bool SetLastActivity(std::int64_t ticks, std::int64_t seconds) override;
    std::int32_t FrontDeckEquiped() const override;
    std::int32_t VerseDeckEquiped() const override;

    bool GetVoiceAvailable(std::int32_t characterId, std::int32_t voiceClip,
                           std::int32_t index) const override;
    void SetOnlineStatus(std::int32_t status) override;
    bool TruqueiroGoldenOn() const override;
    std::int32_t EquippedTruqueiroLevel() const override;

    void SetTrophyPoints(std::int32_t change) override;
    std::int32_t TrophyPointsToReceive() const override;
    void SetPointsToReceive(std::int32_t amount) override;
    std::int32_t GetCurrencyValue(std::int32_t currency) const override;
    void SetCurrencyValue(std::int32_t currency, std::int32_t amount, bool add, bool refresh) override;
    std::int32_t GetTokensToReceive(std::int32_t seasonId) const override;
    void SetTokensToReceive(std::int32_t seasonId, std::int32_t tokens) override;
    std::int32_t GetTruqueiroLevel(std::int32_t characterId) const override;
    std::int32_t GetTruqueiroExperience(std::int32_t characterId) const override;
    void SetTruqueiroLevel(std::int32_t characterId, std::int32_t level) override;
    void SetTruqueiroExperience(std::int32_t characterId, std::int32_t experience) override;
    std::int32_t GetWinsCollected() const override;
    void AddTotalCollected() override;
    void SetRoomID(const std::string& roomId) override;
    void SetOnLobby() override;

    void OpenBatch() override;
    void CommitBatch() override;

    std::string GameModeName() const override;
    void SetMatchChoice(const std::string& gameMode, const std::string& trucoMode) override;
    std::int32_t LevelSelectedId() const override;
    std::int32_t TrophyCharges() const override;
    void SetTrophyChargeAmount(std::int32_t change) override;

  private:
    // Null while no profile is loaded; every read then gives the interface's default.
    ::User* user() const { return profile_->User(); }
    ::GameUtils* utils() const { return profile_->GameUtils(); }
    const ::Season* FindSeason(std::int32_t seasonId) const;
    const ::Radivuriri* FindTruqueiro(std::int32_t characterId) const;

    std::unique_ptr<VNProfileController> profile_;
    std::vector<std::unique_ptr<RecordBatch>> batches_;
};
