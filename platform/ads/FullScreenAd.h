#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/detail/AdObject.h"
#include "platform/engine/Event.h"

namespace platform::ads {

// What interstitials and rewarded videos share: one show per loaded ad, as a full-screen placeholder
// with a countdown that closes by itself at zero or earlier by its close button.
class FullScreenAd : public detail::AdObject {
  public:
    ~FullScreenAd() override;

    bool CanShowAd() const;
    void Destroy();
    const std::string& adUnitId() const { return unitId_; }
    bool showing() const { return panel_ != 0; }

    engine::Event<> OnAdFullScreenContentClosed;
    engine::Event<AdError> OnAdFullScreenContentFailed;
    engine::Event<AdValue> OnAdPaid;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdFullScreenContentOpened;

  protected:
    FullScreenAd(std::weak_ptr<detail::Core> core, std::string adUnitId, AdPanelKind kind, std::string title);

    // Shows the panel; `onCountdownEnd` runs when the countdown reaches zero, before the close.
    void Present(std::function<void()> onCountdownEnd);

    // Loads after the delay; `make` builds the ad when the load gets one.
    template <class Ad>
    static void LoadInto(AdsService& service, std::string adUnitId,
                         std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> onLoaded);

  private:
    enum class State { Ready, Showing, Used };
    void Closed();

    std::string unitId_;
    AdPanelKind kind_;
    std::string title_;
    State state_ = State::Ready;
    std::uint64_t panel_ = 0;
};

template <class Ad>
void FullScreenAd::LoadInto(AdsService& service, std::string adUnitId,
                            std::function<void(std::shared_ptr<Ad>, std::optional<LoadAdError>)> onLoaded) {
    auto core = service.core();
    std::weak_ptr<detail::Core> weak = core;
    core->After(core->settings.loadDelaySeconds,
                [weak, unit = std::move(adUnitId), onLoaded = std::move(onLoaded)] {
                    auto c = weak.lock();
                    if (!c) return;
                    AdError error;
                    if (!c->RollFill(unit, error)) {
                        if (onLoaded) onLoaded(nullptr, error);
                        return;
                    }
                    auto ad = std::shared_ptr<Ad>(new Ad(weak, unit));
                    if (onLoaded) onLoaded(std::move(ad), std::nullopt);
                });
}

}  // namespace platform::ads
