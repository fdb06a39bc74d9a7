#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/hub/IBannerAds.h"
#include "framework/monetisation/AdUnits.h"
#include "platform/ads/AdTypes.h"

namespace platform::ads {
class BannerView;
}
namespace platform::ui {
class Canvas;
class RectTransform;
}  // namespace platform::ui

using BannerPosition = platform::ads::AdPosition;

// The banner ad: a bottom banner across the screen or a medium rectangle in the centre, and the
// canvas fit that keeps the game's panels clear of a bottom banner. Asked before the ads service is
// up, it retries 1 s later, ten times at most in its life.
class BannerController : public HubService<IBannerAds> {
  public:
    static constexpr int kMaxRetries = 10;
    static constexpr float kMinShiftPixels = 20;
    static constexpr const char* kBannerCanvasName = "VNAds-Banner-Canvas";

    std::string adUnitAndroid = AdUnits::kBannerAndroid;
    std::string adUnitIphone = AdUnits::kBannerIphone;
    std::string adSecondaryUnitAndroid = AdUnits::kRectangleAndroid;
    std::string adSecondaryUnitIphone = AdUnits::kRectangleIphone;

    void Show(BannerPosition position) override;
    void RetryCall();
    void ShowBanner(BannerPosition position);
    void Hide() override;
    bool GetBannerActive() const { return _bannerView != nullptr; }
    // Fits the canvas's second child around the banner (world-space and the banner's own canvas are
    // left alone).
    void CheckBannerDisplayed(platform::ui::Canvas& canvas) override;
    void GetBannerSizeAndUpdateRectTransform(platform::ui::Canvas& canvas, platform::ui::RectTransform& rect);

    // The content's lower offset in canvas units.
    static float BannerOffset(bool bottom, bool initialized, bool hasBanner, float heightPixels,
                              float scaleFactor, bool loaded);

    int retries() const { return _count; }
    bool loaded() const { return _loadedListener; }
    const platform::ads::BannerView* view() const { return _bannerView.get(); }

    void OnDestroy() override;

  private:
    std::shared_ptr<platform::ads::BannerView> _bannerView;
    std::int32_t _currentBannerPosition = static_cast<std::int32_t>(BannerPosition::Bottom);
    std::int32_t _count = 0;
    bool _loadedListener = false;
};
