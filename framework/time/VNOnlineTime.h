#pragma once
#include <cstdint>

#include "framework/hub/IOnlineTime.h"
#include "framework/time/DateTime.h"

// The server's clock: the date the start-up probe read plus the real time run since, and the player's
// presence heartbeat.
class VNOnlineTime : public HubService<IOnlineTime> {
  public:
    DateTime time;
    bool timeLoaded = false;
    double lastTimeChecked = 0;
    std::int64_t updateInterval = 30;
    bool timer = false;

    // The current server-based date and time (counts from year 1 until the probe set it).
    DateTime GetTime() const override;
    void SetDateTime(DateTime date);

    // Starts the presence heartbeat, replacing a running one; the first write is at once.
    void StartRoutine();
    void StopRoutine();
    using Component::StartRoutine;
    using Component::StopRoutine;

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine Heartbeat();
    double RealTime() const;
    platform::engine::RoutineHandle heartbeat_;
};
