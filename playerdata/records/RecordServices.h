#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the player records need of the framework and the catalogue, each the least the setters ask.
// The app wires them to its services; tests use the doubles of testing/RecordTesting.h.

// The server-based clock.
class IRecordClock {
  public:
    virtual ~IRecordClock() = default;
    // The server's now, in unix seconds.
    virtual std::int64_t GetTime() const = 0;
};

// One achievement popup: icon (a picture path, none when empty), name, extra seconds on screen.
struct PopupData {
    std::optional<std::string> icon;
    std::string name;
    float extraSeconds = 0;
};

class IPopupQueue {
  public:
    virtual ~IPopupQueue() = default;
    virtual void SendPopup(const PopupData& popup) = 0;
};

class IActionEvents {
  public:
    virtual ~IActionEvents() = default;
    // Refreshes the top bar's balances.
    virtual void UpdateCurrencies() = 0;
};

class IRecordAnalytics {
  public:
    virtual ~IRecordAnalytics() = default;
    // Reads the profile's level itself.
    virtual void SetAnalyticsLevelUp() = 0;
    virtual void LogTrophyRoadBadge(int group) = 0;
    virtual void LogTrophyRoadTier(int tier) = 0;
    virtual void LogTruqueiroUnlocked(int truqueiroId) = 0;
    virtual void LogTruqueiroLevel(int level, int truqueiroId) = 0;
    virtual void SeasonPassTier(int tier) = 0;
};

// The database holder's current season id.
class ISeasonHolder {
  public:
    virtual ~ISeasonHolder() = default;
    virtual void SetSeasonID(int seasonId) = 0;
};

// An achievement's catalogue record; the placeholder of an unknown id has no tiers and no pictures.
struct AchievementDefinition {
    std::string Name;
    std::vector<int> ToUnlock;       // ascending tier thresholds
    std::vector<std::string> Image;  // one picture per tier
};

class IRecordCatalogue {
  public:
    virtual ~IRecordCatalogue() = default;
    virtual AchievementDefinition GetAchievement(int achievementId) const = 0;
    // Pieces that unlock a deck or a table level (placeholders: 0 for a deck, 999 for a level).
    virtual int FrontDeckToUnlock(int deckId) const = 0;
    virtual int BackDeckToUnlock(int deckId) const = 0;
    virtual int GameLevelPuzzleToUnlock(int levelId) const = 0;
    // The trophy-road tier of a points total, and the badge group of a tier.
    virtual int GetCurrentTier(int points) const = 0;
    virtual int BadgeGroupOfTier(int tier) const = 0;
};

struct RecordServices {
    std::shared_ptr<IRecordClock> onlineTime;
    std::shared_ptr<IPopupQueue> popup;
    std::shared_ptr<IActionEvents> actionEvents;
    std::shared_ptr<IRecordAnalytics> analytics;
    std::shared_ptr<ISeasonHolder> season;
    std::shared_ptr<IRecordCatalogue> catalogue;
};
