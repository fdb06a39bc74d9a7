#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "platform/engine/Event.h"
#include "platform/engine/World.h"
#include "playerdata/records/Avatar.h"
#include "playerdata/records/Currencies.h"
#include "playerdata/records/DeckBack.h"
#include "playerdata/records/DeckFront.h"
#include "playerdata/records/GameLevels.h"
#include "playerdata/records/GameUtils.h"
#include "playerdata/records/PendingRewards.h"
#include "playerdata/records/Radivuriri.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/TrophyCharge.h"
#include "playerdata/records/User.h"
#include "playerdata/records/WonsGameRewards.h"
#include "playerdata/records/WorldLevels.h"

// Holds the signed-in player's records for the app's run and answers lookups by id. A lookup that
// finds nothing creates the default record in memory only; it reaches the database when one of
// its own setters writes. Lists keep insertion order; lookups take the first match.
// Between ClearAllData and the next load a lookup logs an error and hands out a detached default
// record that never writes, so a stray call cannot overwrite the stored player with defaults.
class VNProfileController {
  public:
    VNProfileController(platform::engine::World& world, RecordServices services);
    VNProfileController(const VNProfileController&) = delete;
    VNProfileController& operator=(const VNProfileController&) = delete;

    // Null while no profile is held.
    ::User* User() { return user_.get(); }
    ::Currencies* Currencies() { return currencies_.get(); }
    ::GameUtils* GameUtils() { return gameUtils_.get(); }
    ::TrophyCharge* TrophyCharge() { return trophyCharge_.get(); }
    ::WonsGameRewards* WonsGameRewards() { return wonsGameRewards_.get(); }
    ::PendingRewards* PendingRewards() { return pendingRewards_.get(); }
    std::deque<::DeckFront>* DeckFront() { return Opt(deckFront_); }
    std::deque<::DeckBack>* DeckBack() { return Opt(deckBack_); }
    std::deque<::Radivuriri>* Radivuriri() { return Opt(radivuriri_); }
    std::deque<::Avatar>* Avatar() { return Opt(avatar_); }
    std::deque<::Season>* Season() { return Opt(season_); }
    std::deque<::GameLevels>* GameLevels() { return Opt(gameLevels_); }
    std::deque<::WorldLevels>* WorldLevels() { return Opt(worldLevels_); }

    // Each record is linked to this profile's writer as it is set.
    void SetUser(::User value);
    void SetCurrencies(::Currencies value);
    void SetGameUtils(::GameUtils value);
    void SetTrophyCharge(::TrophyCharge value);
    void SetWonsGameRewards(::WonsGameRewards value);
    void SetPendingRewards(::PendingRewards value);
    void SetDeckFront(std::deque<::DeckFront> value);
    void SetDeckBack(std::deque<::DeckBack> value);
    void SetRadivuriri(std::deque<::Radivuriri> value);
    void SetAvatar(std::deque<::Avatar> value);
    void SetSeason(std::deque<::Season> value);
    void SetGameLevels(std::deque<::GameLevels> value);
    void SetWorldLevels(std::deque<::WorldLevels> value);

    // Get-or-create lookups.
    ::Season& GetSeason(std::int32_t seasonId);
    ::Radivuriri& GetTruqueiro(RadivuririEnum id);
    // Compared in the low 16 bits.
    ::Avatar& GetAvatar(std::int32_t avatarId);
    ::DeckFront& GetDeckFront(FrontCardEnum id);
    ::DeckBack& GetDeckBack(BackCardEnum id);
    ::GameLevels& GetGameLevels(GameLevel id);
    // level1 is created available, every other level locked.
    ::WorldLevels& GetWorldLevel(LevelSelected id);

    // Ownership tests; they never create anything.
    bool GetTruqueiroAvailable(RadivuririEnum id, std::int32_t skin) const;
    bool GetAvatarAvailable(std::int32_t avatarId) const;
    bool GetDeckFrontAvailable(FrontCardEnum id) const;
    bool GetDeckVerseAvailable(BackCardEnum id) const;
    bool GetGameLevelsAvailable(GameLevel id) const;

    ::Season CreateNewSeasonData(std::int32_t seasonId) const;
    static ::SeasonRewards CreateNewSeasonRewards(std::int32_t index, SeasonSlot slot, bool value);
    std::int64_t GetTicksNewSeason() const;

    // Drops every record; the avatar handlers stay.
    void ClearAllData();

    platform::engine::Event<> OnAvatarImageValueChanged;
    void CallOnAvatarImageValueChanged() { OnAvatarImageValueChanged.Invoke(); }

    const RecordWriter& writer() const { return writer_; }

  private:
    template <class T>
    static std::deque<T>* Opt(std::optional<std::deque<T>>& list) {
        return list ? &*list : nullptr;
    }
    template <class T>
    T& Detached(std::deque<T>& scratch, T record, const char* what);
    // The first record that matches, else a new one from `make`, added and attached; detached
    // while no profile is held.
    template <class T, class Matches, class Make>
    T& GetOrCreate(std::optional<std::deque<T>>& list, std::deque<T>& scratch, Matches matches, Make make,
                   const char* what);

    RecordWriter writer_;
    RecordWriter detached_;
    std::unique_ptr<::User> user_;
    std::unique_ptr<::Currencies> currencies_;
    std::unique_ptr<::GameUtils> gameUtils_;
    std::unique_ptr<::TrophyCharge> trophyCharge_;
    std::unique_ptr<::WonsGameRewards> wonsGameRewards_;
    std::unique_ptr<::PendingRewards> pendingRewards_;
    std::optional<std::deque<::DeckFront>> deckFront_;
    std::optional<std::deque<::DeckBack>> deckBack_;
    std::optional<std::deque<::Radivuriri>> radivuriri_;
    std::optional<std::deque<::Avatar>> avatar_;
    std::optional<std::deque<::Season>> season_;
    std::optional<std::deque<::GameLevels>> gameLevels_;
    std::optional<std::deque<::WorldLevels>> worldLevels_;

    // Detached records handed out while no profile is held.
    std::deque<::Season> detachedSeasons_;
    std::deque<::Radivuriri> detachedTruqueiros_;
    std::deque<::Avatar> detachedAvatars_;
    std::deque<::DeckFront> detachedFronts_;
    std::deque<::DeckBack> detachedBacks_;
    std::deque<::GameLevels> detachedLevels_;
    std::deque<::WorldLevels> detachedWorldLevels_;
};
