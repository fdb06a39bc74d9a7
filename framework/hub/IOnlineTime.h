#pragma once
#include "framework/hub/HubService.h"
#include "framework/time/DateTime.h"

// The server-based current date and time.
class IOnlineTime {
  public:
    virtual ~IOnlineTime() = default;
    virtual DateTime GetTime() const = 0;

    // The hub's online time; year 1 (nothing known) without one.
    static DateTime Now() {
        auto* time = VNTools::Get<IOnlineTime>();
        return time ? time->GetTime() : DateTime();
    }
};
