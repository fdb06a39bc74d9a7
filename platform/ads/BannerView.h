#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/detail/AdObject.h"
#include "platform/engine/Event.h"

namespace platform::ads {

// A banner: drawn as a placeholder panel once its ad has loaded, at the bottom across the full width
// or as a rectangle in the centre. A click opens a full-screen page that closes after a countdown or
// by its close button. Dropping the last reference destroys it.
class BannerView : public detail::AdObject {
  public:
    static std::shared_ptr<BannerView> Create(AdsService& service, std::string adUnitId, AdSize size,
                                              AdPosition position);
    ~BannerView() override;

    // Asks for an ad; answers with OnBannerAdLoaded or OnBannerAdLoadFailed after the load delay.
    // A newer load replaces one still running.
    void LoadAd(const AdRequest& request);
    void Destroy();

    float GetHeightInPixels() const { return heightPx_; }
    float GetWidthInPixels() const { return widthPx_; }
    bool loaded() const { return panel_ != 0; }
    AdPosition position() const { return position_; }
    const std::string& adUnitId() const { return unitId_; }

    engine::Event<> OnBannerAdLoaded;
    engine::Event<LoadAdError> OnBannerAdLoadFailed;
    engine::Event<AdValue> OnAdPaid;
    engine::Event<> OnAdImpressionRecorded;
    engine::Event<> OnAdClicked;
    engine::Event<> OnAdFullScreenContentOpened;
    engine::Event<> OnAdFullScreenContentClosed;

    BannerView(std::weak_ptr<detail::Core> core, std::string adUnitId, AdSize size, AdPosition position);

  private:
    AdRect Rect(const detail::Core& core) const;
    void Loaded();
    void Clicked();
    void LandingClosed();

    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    float widthPx_ = 0;
    float heightPx_ = 0;
    std::uint64_t panel_ = 0;
    std::uint64_t landing_ = 0;
    std::uint64_t loadGeneration_ = 0;
};

}  // namespace platform::ads
