/*
 * Sizes a banner, puts its panel on screen when a load is filled, and opens a landing page when
 * the panel is clicked. The pixel size is worked out once, in the constructor, from the density
 * and screen width of that moment. A load answers later, either with a failure or through
 * `Loaded`, and the landing page ends in `LandingClosed` whether its button or its countdown
 * closes it. A panel id of 0 means that there is no such panel. The core is held weakly, so loads
 * and clicks do nothing once it is gone.
 */
#include "platform/ads/BannerView.h"

#include <algorithm>
#include <cmath>

namespace platform::ads {

namespace {
// Anchored adaptive banners: 15 % of the width in dp, kept between the usual 50 and 90 dp.
int AdaptiveHeightDp(float widthDp) {
    // 360 dp gives 54; 200 dp would give 30 and is raised to 50; 800 dp would give 120 and is cut
    // to 90.
    return std::clamp(static_cast<int>(std::lround(widthDp * 0.15f)), 50, 90);
}
}  // namespace

std::shared_ptr<BannerView> BannerView::Create(AdsService& service, std::string adUnitId, AdSize size,
                                               AdPosition position) {
    return std::make_shared<BannerView>(service.core(), std::move(adUnitId), size, position);
}

BannerView::BannerView(std::weak_ptr<detail::Core> core, std::string adUnitId, AdSize size,
                       AdPosition position)
    : AdObject(std::move(core)), unitId_(std::move(adUnitId)), size_(size), position_(position) {
    auto c = core_.lock();
    // Without a core the density falls back to 1, so the division below stays valid.
    float density = c ? c->settings.density : 1;
    float screenWidth = c ? c->screenWidth : 0;
    if (size_.kind == AdSize::Kind::AnchoredAdaptive) {
        widthPx_ = screenWidth;
        heightPx_ = static_cast<float>(AdaptiveHeightDp(screenWidth / density)) * density;
    } else {
        widthPx_ = static_cast<float>(size_.width) * density;
        heightPx_ = static_cast<float>(size_.height) * density;
    }
}

BannerView::~BannerView() {
    // The panels' callbacks hold a plain `this`, so the panels must go before the object does.
    Destroy();
}

AdRect BannerView::Rect(const detail::Core& core) const {
    if (position_ == AdPosition::Center)
        return {(core.screenWidth - widthPx_) / 2, (core.screenHeight - heightPx_) / 2, widthPx_, heightPx_};
    return {(core.screenWidth - widthPx_) / 2, core.screenHeight - heightPx_, widthPx_, heightPx_};
}

void BannerView::LoadAd(const AdRequest&) {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    // After two quick calls the first callback finds 1 against a current 2 and returns, so just
    // the second load answers.
    auto generation = ++loadGeneration_;
    Later(core->settings.loadDelaySeconds, [this, generation] {
        if (generation != loadGeneration_) return;
        auto c = core_.lock();
        AdError error;
        if (!c->RollFill(unitId_, error)) {
            // A failed reload also takes down the panel left by an earlier load.
            RemovePanel(panel_);
            OnBannerAdLoadFailed.Invoke(error);
            return;
        }
        Loaded();
    });
}

void BannerView::Loaded() {
    auto core = core_.lock();
    // A reload keeps the panel already on screen and only raises the events again.
    if (panel_ == 0) {
        detail::Core::Shown shown;
        shown.panel.kind =
            position_ == AdPosition::Center ? AdPanelKind::MediumRectangle : AdPanelKind::Banner;
        shown.panel.rect = Rect(*core);
        shown.panel.title = "Anúncio";
        shown.onClick = [this] { Clicked(); };
        panel_ = core->AddPanel(std::move(shown));
    }
    OnBannerAdLoaded.Invoke();
    OnAdImpressionRecorded.Invoke();
    OnAdPaid.Invoke(core->ImpressionValue());
}

void BannerView::Clicked() {
    auto core = core_.lock();
    // Allows one landing page at a time, and none while a full-screen ad is showing.
    if (!core || landing_ != 0 || core->FullScreenShowing()) return;
    detail::Core::Shown shown;
    shown.panel.kind = AdPanelKind::Landing;
    shown.panel.rect = core->FullScreenRect();
    shown.panel.closeButton = core->CloseButtonFor(shown.panel.rect);
    shown.panel.title = "Anúncio";
    shown.endsAt = core->Now() + core->settings.landingSeconds;
    shown.onClose = [this] { LandingClosed(); };
    shown.onExpire = [this] { LandingClosed(); };
    landing_ = core->AddPanel(std::move(shown));
    // The page is up at once, but its events wait so that they are not raised inside the click.
    Later(0, [this] {
        OnAdClicked.Invoke();
        OnAdFullScreenContentOpened.Invoke();
    });
}

void BannerView::LandingClosed() {
    // Must be reset, or `Clicked` would ignore all further clicks.
    landing_ = 0;
    Later(0, [this] { OnAdFullScreenContentClosed.Invoke(); });
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    RemovePanel(panel_);
    RemovePanel(landing_);
}

}  // namespace platform::ads
