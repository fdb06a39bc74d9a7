#pragma once
#include <chrono>
#include <cstdint>

#include "framework/hub/HubService.h"

// The server-based current time, in the stored format: 100-ns ticks since 0001-01-01 00:00.
class IOnlineTime {
  public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // 1970-01-01 in ticks.
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    virtual ~IOnlineTime() = default;
    virtual std::int64_t GetTimeTicks() const = 0;

    static std::int64_t ToTicks(std::chrono::sys_seconds time) {
        return kUnixEpochTicks + time.time_since_epoch().count() * kTicksPerSecond;
    }
    // Truncated to whole seconds.
    static std::chrono::sys_seconds FromTicks(std::int64_t ticks) {
        auto since = ticks - kUnixEpochTicks;
        auto seconds = since / kTicksPerSecond - (since % kTicksPerSecond < 0 ? 1 : 0);
        return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
    }
};

// Until the server's time is known: the device's clock.
class OnlineTimeStandIn : public HubService<IOnlineTime> {
  public:
    std::int64_t GetTimeTicks() const override {
        return ToTicks(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    }
};
