/*
 * Creates, tracks and removes one banner ad and shifts canvases to make room for it. Show waits
 * until the ads are initialized; ShowBanner then replaces the current view, hooks its events and
 * starts the load. A finished load sets a flag and raises OnShow, and the layout methods combine
 * that flag with the banner's position and height to find the lower margin.
 */
#include "framework/monetisation/BannerController.h"

#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/BannerView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using platform::engine::Log;
using platform::engine::Ref;

void BannerController::OnDestroy() {
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
    HubService<IBannerAds>::OnDestroy();
}

void BannerController::Show(BannerPosition position) {
    if (VNAds::Initialized()) {
        ShowBanner(position);
        return;
    }
    // The ads are not ready, so another attempt is scheduled; RetryCall ends the chain once the
    // count passes kMaxRetries.
    Invoke([this] { RetryCall(); }, 1);
}

void BannerController::RetryCall() {
    ++_count;
    if (_count <= kMaxRetries) Show(BannerPosition::Bottom);
}

void BannerController::ShowBanner(BannerPosition position) {
    _currentBannerPosition = static_cast<std::int32_t>(position);
    // The old view goes before the new one is created, so this controller holds at most one
    // banner.
    Hide();
    auto& service = world().Service<platform::ads::AdsService>();
    bool bottom = position == BannerPosition::Bottom;
    _bannerView =
        platform::ads::BannerView::Create(service, bottom ? adUnitAndroid : adSecondaryUnitAndroid,
                                          bottom ? platform::ads::AdSize::AnchoredAdaptiveFullWidth()
                                                 : platform::ads::AdSize::MediumRectangle(),
                                          position);
    // The handlers hold a Ref and not a plain this, because an ad event may arrive after the
    // component is gone; Get then gives null.
    Ref<BannerController> self(this);
    auto& view = *_bannerView;
    view.OnBannerAdLoaded.Add([self] {
        if (auto* c = self.Get()) {
            c->_loadedListener = true;
            c->OnShow.Invoke();
        }
    });
    view.OnBannerAdLoadFailed.Add([self](platform::ads::LoadAdError error) {
        Log::Info("ads: banner failed to load: {}", error.message);
        if (auto* c = self.Get()) c->_loadedListener = false;
    });
    view.OnAdPaid.Add([](platform::ads::AdValue value) {
        Log::Info("ads: banner paid {} {}", value.valueMicros, value.currencyCode);
    });
    view.OnAdImpressionRecorded.Add([] { Log::Info("ads: banner impression"); });
    view.OnAdClicked.Add([] { Log::Info("ads: banner clicked"); });
    view.OnAdFullScreenContentOpened.Add([] { Log::Info("ads: banner page opened"); });
    view.OnAdFullScreenContentClosed.Add([] { Log::Info("ads: banner page closed"); });
    // Loading starts after the handlers are added, so a quick result still reaches them.
    view.LoadAd({});
}

void BannerController::Hide() {
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    // OnShow is raised on removal too, even when there was no view to remove.
    OnShow.Invoke();
}

void BannerController::CheckBannerDisplayed(platform::ui::Canvas& canvas) {
    if (canvas.renderMode == platform::ui::Canvas::RenderMode::WorldSpace) return;
    auto& object = canvas.gameObject();
    // The second child is the one that gets moved, so a canvas needs at least two; the canvas
    // named kBannerCanvasName is left alone.
    if (object.name() == kBannerCanvasName || object.childCount() < 2) return;
    if (auto* rect = object.GetChild(1)->GetComponent<platform::ui::RectTransform>())
        GetBannerSizeAndUpdateRectTransform(canvas, *rect);
}

float BannerController::BannerOffset(bool bottom, bool initialized, bool hasBanner, float heightPixels,
                                     float scaleFactor, bool loaded) {
    if (!loaded || !bottom || !initialized || !hasBanner || heightPixels <= kMinShiftPixels) return 0;
    // Turns pixels into canvas units: a height of 150 that passes the minimum gives 100 at a scale
    // factor of 1.5. A scale of 0 gives 0 instead of a division by zero.
    return scaleFactor > 0 ? heightPixels / scaleFactor : 0;
}

void BannerController::GetBannerSizeAndUpdateRectTransform(platform::ui::Canvas& canvas,
                                                           platform::ui::RectTransform& rect) {
    auto size = canvas.pixelSize();
    // Anchors are fractions of the canvas: a safe area from y 100 with height 1800 on 2000 pixels
    // gives 0.05 to 0.95. A canvas without a size keeps its anchors, as the division would fail.
    if (size.x > 0 && size.y > 0) {
        auto safe = canvas.screen().safeArea();
        rect.SetAnchors({safe.x / size.x, safe.y / size.y},
                        {(safe.x + safe.width) / size.x, (safe.y + safe.height) / size.y});
    }
    float lower = BannerOffset(_currentBannerPosition == static_cast<std::int32_t>(BannerPosition::Bottom),
                               VNAds::Initialized(), _bannerView != nullptr,
                               _bannerView ? _bannerView->GetHeightInPixels() : 0, canvas.scaleFactor(),
                               _loadedListener);
    // A lower margin of 0 puts the bottom edge back on its anchor.
    rect.setOffsetMin({0, lower});
}
