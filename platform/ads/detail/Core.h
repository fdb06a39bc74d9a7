#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/AdPanel.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsSettings.h"
#include "platform/engine/Random.h"
#include "platform/engine/World.h"

namespace platform::ads::detail {

// The service's state, shared with the ads it made; an ad whose service is gone does nothing.
struct Core {
    struct Shown {
        AdPanel panel;
        double endsAt = -1;              // unscaled time; < 0: stays until closed
        std::function<void()> onClose;   // the close button
        std::function<void()> onExpire;  // the countdown ran out
        std::function<void()> onClick;   // anywhere else on the panel
    };
    struct Timer {
        double at;
        std::uint64_t seq;
        std::function<void()> fn;
    };

    explicit Core(engine::World& w);

    double Now() const;
    // Runs `fn` from the frame once `seconds` of unscaled time have passed (0: the next frame).
    void After(double seconds, std::function<void()> fn);
    void Tick();

    std::uint64_t AddPanel(Shown shown);
    void RemovePanel(std::uint64_t id);
    Shown* FindPanel(std::uint64_t id);
    bool FullScreenShowing() const;
    AdRect FullScreenRect() const { return {0, 0, screenWidth, screenHeight}; }
    AdRect CloseButtonFor(const AdRect& panel) const;

    // True when a load gets an ad; otherwise `error` says why.
    bool RollFill(const std::string& unitId, AdError& error);
    AdValue ImpressionValue() const;

    engine::World* world;
    AdsSettings settings;
    engine::Random random;
    bool initializing = false;
    bool initialized = false;
    InitializationStatus status;
    std::vector<std::function<void(const InitializationStatus&)>> initWaiters;
    std::vector<Timer> timers;
    std::uint64_t nextSeq = 0;
    std::vector<Shown> panels;
    std::uint64_t nextPanel = 0;
    float screenWidth = 540;
    float screenHeight = 960;
};

}  // namespace platform::ads::detail
