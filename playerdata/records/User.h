#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "playerdata/records/AchievementsData.h"
#include "playerdata/records/MainConfig.h"
#include "playerdata/records/OnlineStats.h"
#include "playerdata/records/PreferencesData.h"
#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/records/TrophyRoadData.h"

// The player's main record (User) with its sub-records.
class User {
  public:
    static constexpr size_t kMaxNickName = 64;

    std::string AccountUid;
    std::string NumberID;
    std::string NickName;
    std::int32_t NickColorID = 0;
    std::int32_t PremiumTier = 0;
    std::int64_t DataRegistration = 0;
    std::int32_t Level = 0;
    std::int32_t Experience = 0;
    AvatarImages AvatarID{};
    ::TrophyRoadData TrophyRoadData;
    ::PreferencesData PreferencesData;
    ::OnlineStats OnlineStats;
    std::deque<::AchievementsData> AchievementsData;
    ::MainConfig MainConfig;

    User() = default;
    // The achievements come before the three sub-records here.
    User(std::string accountUid, std::string numberId, std::string nickName, std::int32_t nickColorId,
         std::int32_t premiumTier, std::int64_t dataRegistration, std::int32_t level, std::int32_t experience,
         AvatarImages avatarId, ::TrophyRoadData trophyRoad, std::deque<::AchievementsData> achievements,
         ::PreferencesData preferences, ::OnlineStats onlineStats, ::MainConfig mainConfig);

    // Cut to kMaxNickName bytes; kept in "AuxNickName" while the gate is closed.
    void SetNickName(const std::string& value);
    void SetNickNameColor(std::int32_t value);
    void SetLevel(std::int32_t value);
    void SetExperience(std::int32_t value);
    void SetAvatarID(AvatarImages value);
    // Adds progress with its tiers and one popup; with the gate closed nothing changes.
    void SetAchievement(::AchievementsEnum id, std::int32_t points);
    void SetAchievementCurrentlyTier(::AchievementsEnum id);

    // The first entry of that id, created in memory when missing; never writes.
    ::AchievementsData& GetAchievement(::AchievementsEnum id);

    Json ToJson() const;
    static User FromJson(const Json& node, bool& damaged);
    // Links this record and its sub-records to the writer.
    void Attach(const RecordWriter* writer);

  private:
    RecordLink link_;
};
