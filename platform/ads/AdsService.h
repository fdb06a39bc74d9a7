#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ads/AdPanel.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsSettings.h"
#include "platform/engine/World.h"

namespace platform::ads {

namespace detail {
struct Core;
}

// The ads stand-in of one world (world.Service<AdsService>()). Everything runs on the main thread and
// every event is raised from the frame, never inside the call that caused it. Delays and countdowns
// count on the world's unscaled time, so a game that sets the time scale to 0 cannot freeze an ad.
// What is on screen is a list of panels that a view draws; clicks come back through Click.
class AdsService {
  public:
    explicit AdsService(engine::World& world);
    ~AdsService();
    AdsService(const AdsService&) = delete;
    AdsService& operator=(const AdsService&) = delete;

    void SetSettings(AdsSettings settings);
    const AdsSettings& settings() const;

    // Answers once, after the initialisation delay, with the adapters' states; a second call answers
    // with the same states. With initializationCompletes off it never answers.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const;

    // A developer panel listing the adapters; the callback runs when it is closed (with an error when
    // the service is not initialised).
    void OpenAdInspector(std::function<void(std::optional<AdError>)> onClosed);

    // The window the panels are laid out in, in pixels.
    void SetScreenSize(float width, float height);
    float screenWidth() const;
    float screenHeight() const;

    // In drawing order: banners first, full-screen panels over them.
    std::vector<AdPanel> Panels() const;
    // A click in window pixels. True when a panel took it (full-screen panels take every click).
    bool Click(float x, float y);

    std::shared_ptr<detail::Core> core() const { return core_; }

  private:
    engine::World& world_;
    std::shared_ptr<detail::Core> core_;
    engine::World::HookId hook_ = 0;
};

}  // namespace platform::ads
