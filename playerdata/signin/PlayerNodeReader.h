#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Snapshot.h"
#include "playerdata/records/Avatar.h"
#include "playerdata/records/Currencies.h"
#include "playerdata/records/DeckBack.h"
#include "playerdata/records/DeckFront.h"
#include "playerdata/records/GameLevels.h"
#include "playerdata/records/GameUtils.h"
#include "playerdata/records/PendingRewards.h"
#include "playerdata/records/Radivuriri.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/TrophyCharge.h"
#include "playerdata/records/User.h"
#include "playerdata/records/WonsGameRewards.h"
#include "playerdata/records/WorldLevels.h"
#include "playerdata/signin/SignInServices.h"

// The records of one read of a player's node.
struct CallbackGetUserDataMessage {
    CallBackLoginEnum callBackLoginEnum = CallBackLoginEnum::failed;
    ::User UserData;
    ::Currencies CurrenciesData;
    ::GameUtils GameUtilsData;
    ::TrophyCharge TrophyChargeData;
    ::WonsGameRewards WonsGameRewards;
    std::deque<::Season> SeasonData;
    std::deque<::Radivuriri> RadivuririData;
    std::deque<::Avatar> AvatarData;
    std::deque<::DeckFront> FrontDeckCustomData;
    std::deque<::DeckBack> BackDeckCustomData;
    std::deque<::GameLevels> GameLevelsData;
    std::deque<::WorldLevels> WorldLevelsData;
    ::PendingRewards PendingRewardsData;
};

// Turns a player's snapshot into its records. The node is untrusted: a member of the wrong type
// reads as the record's fallback with a warning. Game-utility entries that are not records at all
// are what the repair deals with: the reader lists them and the season id to write back.
class PlayerNodeReader {
  public:
    struct Repair {
        int damaged = 0;                    // game-utility entries that could not be read
        std::vector<std::string> removals;  // relative to the player's node, at most two
        int seasonId = 1;                   // the CurrentSeason value to write back
    };

    // `seasonId` is the holder's current id, which the game-utility reader replaces.
    PlayerNodeReader(int seasonId, bool repairAllowed) : seasonId_(seasonId), repairAllowed_(repairAllowed) {}

    // The readers in load order; each logs a warning when its node was damaged.
    ::GameUtils CreateGameUtilsData(const platform::backend::Snapshot& player);
    std::optional<::User> CreateUserData(const platform::backend::Snapshot& player);
    static ::User CreateUserDataNoPath(const platform::backend::Snapshot& user);
    ::Currencies CreateCurrenciesData(const platform::backend::Snapshot& player);
    ::TrophyCharge CreateTrophyCharge(const platform::backend::Snapshot& player);
    ::WonsGameRewards CreateWonsGameRewardsData(const platform::backend::Snapshot& player);
    std::deque<::DeckFront> CreateFrontDeckPuzzleData(const platform::backend::Snapshot& player);
    std::deque<::DeckBack> CreateBackDeckPuzzleData(const platform::backend::Snapshot& player);
    std::deque<::Radivuriri> CreateRadivuririData(const platform::backend::Snapshot& player);
    std::deque<::Avatar> CreateAvatarData(const platform::backend::Snapshot& player);
    // Also notes whether season 2 needs its end time (see SeasonTwoNeedsEnd).
    std::deque<::Season> CreateSeasonData(const platform::backend::Snapshot& player);
    std::deque<::GameLevels> CreateGameLevelData(const platform::backend::Snapshot& player);
    std::deque<::WorldLevels> CreateWorldLevelsData(const platform::backend::Snapshot& player);
    ::PendingRewards CreatePendingRewardsData(const platform::backend::Snapshot& player);

    int seasonId() const { return seasonId_; }
    const Repair& repair() const { return repair_; }
    // The last season read with id 2 has end time 0 while the current season is 2.
    bool SeasonTwoNeedsEnd() const { return seasonTwoEndZero_ && seasonId_ == 2; }

  private:
    template <class T>
    T ReadOne(const platform::backend::Snapshot& player, const char* key);
    template <class T>
    std::deque<T> ReadList(const platform::backend::Snapshot& player, const char* key);
    void Warn(const char* what, bool damaged) const;
    void Damaged(const std::string& removal);

    int seasonId_;
    bool repairAllowed_;
    bool currentSeasonRead_ = false;
    bool currentSeasonDamaged_ = false;
    bool seasonTwoEndZero_ = false;
    Repair repair_;
};
