/*
 * Takes an ad through its single show: `Present` checks whether it may appear, adds a panel with a
 * countdown and queues the opening events. The state moves from Ready to Showing to Used and does
 * not go back. Both the close button and the end of the countdown finish in `Closed`. Events and
 * failures are queued, not raised inside the call.
 */
#include "platform/ads/FullScreenAd.h"

namespace platform::ads {

FullScreenAd::FullScreenAd(std::weak_ptr<detail::Core> core, std::string adUnitId, AdPanelKind kind,
                           std::string title)
    : AdObject(std::move(core)), unitId_(std::move(adUnitId)), kind_(kind), title_(std::move(title)) {}

FullScreenAd::~FullScreenAd() {
    // The panel's callbacks hold a plain `this`, so the panel must not outlast the ad.
    Destroy();
}

bool FullScreenAd::CanShowAd() const {
    auto core = core_.lock();
    return core && core->initialized && !destroyed_ && state_ == State::Ready;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    RemovePanel(panel_);
}

void FullScreenAd::Present(std::function<void()> onCountdownEnd) {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    auto fail = [this](AdErrorCode code, const char* message) {
        Later(0, [this, error = AdError{code, message, {}}] { OnAdFullScreenContentFailed.Invoke(error); });
    };
    // Comes before the check for other ads, so showing the same ad twice reports AlreadyUsed even
    // while it is on screen.
    if (state_ == State::Showing || state_ == State::Used)
        return fail(AdErrorCode::AlreadyUsed, "The ad was shown already.");
    // This refusal and the next leave the state at Ready, so the ad can be tried again.
    if (core->FullScreenShowing()) return fail(AdErrorCode::AnotherAdShowing, "Another ad is showing.");
    if (!core->initialized) return fail(AdErrorCode::NotInitialized, "The ads service is not initialised.");
    if (core->settings.showFails) {
        state_ = State::Used;
        return fail(AdErrorCode::InternalError, "The ad could not be shown.");
    }

    state_ = State::Showing;
    detail::Core::Shown shown;
    shown.panel.kind = kind_;
    shown.panel.rect = core->FullScreenRect();
    shown.panel.closeButton = core->CloseButtonFor(shown.panel.rect);
    shown.panel.title = title_;
    shown.endsAt = core->Now() + core->settings.fullScreenSeconds;
    shown.onClose = [this] { Closed(); };
    shown.onExpire = [this, onCountdownEnd = std::move(onCountdownEnd)] {
        // Runs before `Closed`, so a reward precedes the closed event. `onClose` leaves it out, so
        // closing early earns nothing.
        if (onCountdownEnd) onCountdownEnd();
        Closed();
    };
    shown.onClick = [this] { Later(0, [this] { OnAdClicked.Invoke(); }); };
    panel_ = core->AddPanel(std::move(shown));
    auto value = core->ImpressionValue();
    Later(0, [this, value] {
        OnAdFullScreenContentOpened.Invoke();
        OnAdImpressionRecorded.Invoke();
        OnAdPaid.Invoke(value);
    });
}

void FullScreenAd::Closed() {
    panel_ = 0;
    state_ = State::Used;
    Later(0, [this] { OnAdFullScreenContentClosed.Invoke(); });
}

}  // namespace platform::ads
