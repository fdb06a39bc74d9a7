#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/services/AnalyticsEnums.h"
#include "platform/engine/Component.h"

namespace platform::backend {
class Analytics;
}

// The one place the game reports what players do. Each operation sends its event to the backend's
// analytics (B: named parameters) and/or the engine's custom events (C: names to integers); bucket
// and flag parameters carry 1, their name is the information. Ages are reckoned from the online
// time, never the device clock.
class VNAnalytics : public platform::engine::Component {
  public:
    std::int32_t _sceneIndex = 0;
    std::string _sceneName;
    bool firsOpenWithoutPlay = false;
    bool openedWithoutPlay = false;

    void InitializeAnalytics();

    void LogEvent(EnumAnalytics event);
    void SetAnalyticsLevelUp();
    void LogSharesEvent(ShareGame share);
    // `item` is the reward item's name; only the four boxes are reported.
    void LogBoxOpened(std::string_view item);
    void LogTruqueiroLevel(std::int32_t level, std::int32_t characterId);
    void LogItemTruqueiroBought(std::int32_t tier, std::int32_t characterId);
    void LogTrophyRoadBadge(std::int32_t badge);
    void LogTrophyRoadTier(std::int32_t tier);
    void LogTruqueiroUnlocked(std::int32_t characterId);
    void LogGameValues(RoomLogValues value);
    void SeasonPassTier(std::int32_t tier);
    void SeasonPassTierAdvanced();
    void SeasonPassComboBought();
    void SetUserReturnDate();
    void StartCurrentScene();
    void EndCurrentScene();
    void LogShoppingItemBought(const std::string& item);
    void LogTutorialeValues(TutorialLog step);
    void ForceTestA();
    void ForceTestB();
    void ForceTestC();

    static bool CanSaveTruqueiroLevel(std::int32_t level);
    static bool CanSaveTier(std::int32_t tier);
    // Whole days from `earlierTicks` to `laterTicks`, truncated towards zero.
    static std::int64_t WholeDays(std::int64_t earlierTicks, std::int64_t laterTicks);
    static const char* RegistrationBucket(std::int64_t days);
    // The backend's and the custom events' names differ only for the first day.
    static const char* ReturnBucket(std::int64_t days, bool backend);

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::backend::Analytics& Sink();
};
