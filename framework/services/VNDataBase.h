/*
 * Declares the component that hands out the database root and announces when it is set. Of its
 * public flags, its own methods change only otherAdsRunning and bannerClick.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend/Database.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// The database root every record read and write goes through, and a few app-wide flags.
class VNDataBase : public platform::engine::Component {
  public:
    std::string BackendRootUsersKey = "Players";
    std::int32_t SeasonID = 0;
    // Assigned in InitializeDataBase, so it is ready for use once OnDatabaseLoaded has been
    // raised.
    platform::backend::DbRef mDatabaseRef;
    platform::engine::Event<> OnDatabaseLoaded;
    bool hasRated = false;
    bool popUpReggister = false;
    bool otherAdsRunning = false;
    bool firstInsterstitial = false;
    bool bannerClick = false;
    std::int32_t idLastItemCollect = 0;
    std::int32_t lastItemCollect = 0;

    void InitializeDataBase();
    void SetAdRunning(bool active, std::int32_t id);
    bool GetAdRunning() const { return otherAdsRunning; }

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine AnnounceLoaded();
    void InvokeAdsComplete() { otherAdsRunning = false; }
    // The pending call that clears otherAdsRunning; 0 means none is scheduled.
    std::uint64_t adsComplete_ = 0;
};
