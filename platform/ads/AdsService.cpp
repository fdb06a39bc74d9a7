/*
 * Simulates an ads service with timers and a list of panels, both held in a shared Core. A
 * Dispatch hook calls Tick each frame, which runs the due timers and then expires panels whose
 * time is up. Panels() gives views a sorted copy of the list, and Click finds the topmost panel at
 * a point and runs its close or click callback. Callbacks may add or remove panels and timers, so
 * the code detaches what it is about to run from the shared lists first.
 */
#include "platform/ads/AdsService.h"

#include <algorithm>

#include "platform/ads/detail/Core.h"
#include "platform/engine/Log.h"

namespace platform::ads {

namespace detail {

namespace {
constexpr std::uint64_t kRandomStream = 0xAD5;
constexpr float kCloseButtonDp = 40;
constexpr float kCloseMarginDp = 8;
}  // namespace

Core::Core(engine::World& w) : world(&w), random(w.random().Derive(kRandomStream)) {}

double Core::Now() const {
    return world->clock().unscaledTime();
}

// Even a delay of zero waits for a Tick, so fn never runs inside the caller. Negative delays count
// as zero, and the sequence number keeps timers with equal times in the order they were added.
void Core::After(double seconds, std::function<void()> fn) {
    timers.push_back({Now() + std::max(0.0, seconds), nextSeq++, std::move(fn)});
}

// Due timers are moved out before any runs, because a callback may call After and change the list.
// A timer added that way, even with no delay, waits for the next Tick.
void Core::Tick() {
    double now = Now();
    std::vector<Timer> due;
    std::erase_if(timers, [&](Timer& t) {
        if (t.at > now) return false;
        due.push_back(std::move(t));
        return true;
    });
    std::sort(due.begin(), due.end(),
              [](auto& a, auto& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    for (auto& t : due) t.fn();

    // Collects ids instead of pointers, since an expiry callback may change the panel list. A
    // negative endsAt means the panel has no time limit.
    std::vector<std::uint64_t> expired;
    for (auto& s : panels)
        if (s.endsAt >= 0 && now >= s.endsAt) expired.push_back(s.panel.id);
    for (auto id : expired) {
        auto* s = FindPanel(id);
        if (!s) continue;
        // The callback is moved out and the panel removed before the call, so the callback already
        // sees the panel gone.
        auto fn = std::move(s->onExpire);
        RemovePanel(id);
        if (fn) fn();
    }
}

std::uint64_t Core::AddPanel(Shown shown) {
    shown.panel.id = ++nextPanel;
    panels.push_back(std::move(shown));
    return nextPanel;
}

void Core::RemovePanel(std::uint64_t id) {
    std::erase_if(panels, [id](auto& s) { return s.panel.id == id; });
}

// The pointer refers into the vector, so adding or removing a panel can invalidate it. Null means
// the panel has already been removed.
Core::Shown* Core::FindPanel(std::uint64_t id) {
    for (auto& s : panels)
        if (s.panel.id == id) return &s;
    return nullptr;
}

bool Core::FullScreenShowing() const {
    return std::any_of(panels.begin(), panels.end(), [](auto& s) { return s.panel.fullScreen(); });
}

// Places the button in the top-right corner. At density 2, a panel 540 px wide at x = 0 gets an 80
// px button at x = 540 - 80 - 16 = 444, y = 16.
AdRect Core::CloseButtonFor(const AdRect& panel) const {
    float size = kCloseButtonDp * settings.density;
    float margin = kCloseMarginDp * settings.density;
    return {panel.x + panel.width - size - margin, panel.y + margin, size, size};
}

// Decides whether a load succeeds and writes error only when it does not. The first three checks
// return before the random draw, so those failures consume no number. With a fill rate of 0.25, a
// draw of 0.1 fills and one of 0.25 does not.
bool Core::RollFill(const std::string& unitId, AdError& error) {
    if (!initialized) {
        error = {AdErrorCode::NotInitialized, "The ads service is not initialised.", {}};
        return false;
    }
    if (unitId.empty()) {
        error = {AdErrorCode::InvalidRequest, "The ad unit id is empty.", {}};
        return false;
    }
    if (settings.loadFails) {
        error = {AdErrorCode::NetworkError, "The ad request failed (network error).", {}};
        return false;
    }
    // Draw even at a fill rate of 1 so that changing the rate does not shift later draws.
    float draw = random.Value();
    if (draw >= settings.fillRate || settings.fillRate <= 0) {
        error = {AdErrorCode::NoFill, "No ad to show.", {}};
        return false;
    }
    return true;
}

AdValue Core::ImpressionValue() const {
    return {AdValue::Precision::Estimated, settings.impressionValueMicros, settings.currencyCode};
}

}  // namespace detail

AdsService::AdsService(engine::World& world) : world_(world), core_(std::make_shared<detail::Core>(world)) {
    // The hook holds a weak pointer so that it does not keep the Core alive by itself.
    std::weak_ptr<detail::Core> weak = core_;
    hook_ = world.AddFrameHook(engine::FramePhase::Dispatch, [weak] {
        if (auto c = weak.lock()) c->Tick();
    });
}

// Others may still hold the Core through core(), so it can outlive the service. Removing the hook
// stops the ticks, and clearing both lists releases the callbacks stored in them.
AdsService::~AdsService() {
    world_.RemoveFrameHook(hook_);
    core_->timers.clear();
    core_->panels.clear();
}

void AdsService::SetSettings(AdsSettings settings) {
    core_->settings = std::move(settings);
}
const AdsSettings& AdsService::settings() const {
    return core_->settings;
}
bool AdsService::initialized() const {
    return core_->initialized;
}

// Calls made while initialisation is running join the same waiting list and start no second timer.
// A callback queued while initializationCompletes is off stays there, and is answered if a later
// call starts the initialisation with the setting on.
void AdsService::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    auto& c = *core_;
    if (c.initialized) {
        std::weak_ptr<detail::Core> weak = core_;
        c.After(0, [weak, onComplete = std::move(onComplete)] {
            if (auto core = weak.lock(); core && onComplete) onComplete(core->status);
        });
        return;
    }
    if (onComplete) c.initWaiters.push_back(std::move(onComplete));
    if (c.initializing || !c.settings.initializationCompletes) return;
    c.initializing = true;
    std::weak_ptr<detail::Core> weak = core_;
    c.After(c.settings.initializationDelaySeconds, [weak] {
        auto core = weak.lock();
        if (!core) return;
        core->status = {};
        // Adapters are read when the timer fires, so settings changed during the delay still
        // count.
        for (auto& [name, ready] : core->settings.adapters)
            core->status.adapters[name] = {ready ? AdapterState::Ready : AdapterState::NotReady,
                                           ready ? "Ready" : "Adapter not available", 0};
        core->initialized = true;
        core->initializing = false;
        // The list is detached before the calls because a waiter may call Initialize again; with
        // initialized already set, that call is answered on a later Tick.
        auto waiters = std::move(core->initWaiters);
        core->initWaiters.clear();
        for (auto& w : waiters) w(core->status);
    });
}

void AdsService::OpenAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
    auto& c = *core_;
    if (!c.initialized) {
        c.After(0, [onClosed = std::move(onClosed)] {
            if (onClosed)
                onClosed(AdError{AdErrorCode::NotInitialized, "The ads service is not initialised.", {}});
        });
        return;
    }
    detail::Core::Shown shown;
    shown.panel.kind = AdPanelKind::Inspector;
    shown.panel.rect = c.FullScreenRect();
    shown.panel.closeButton = c.CloseButtonFor(shown.panel.rect);
    shown.panel.title = "Inspetor de anúncios";
    for (auto& [name, status] : c.status.adapters)
        shown.panel.lines.push_back(name + ": " + std::string(engine::EnumName(status.state)));
    shown.onClose = [onClosed = std::move(onClosed)] {
        if (onClosed) onClosed(std::nullopt);
    };
    c.AddPanel(std::move(shown));
}

// Ignores an empty size and keeps the last usable one. A banner keeps its height but takes the
// full width at the bottom; a medium rectangle is centred, so one 300 px wide in a 540 px window
// starts at x = 120.
void AdsService::SetScreenSize(float width, float height) {
    if (width <= 0 || height <= 0) return;
    core_->screenWidth = width;
    core_->screenHeight = height;
    // Full-screen panels follow the window; banners keep their place relative to it.
    for (auto& s : core_->panels) {
        if (s.panel.fullScreen()) {
            s.panel.rect = core_->FullScreenRect();
            if (s.panel.closeButton) s.panel.closeButton = core_->CloseButtonFor(s.panel.rect);
        } else {
            auto& r = s.panel.rect;
            if (s.panel.kind == AdPanelKind::Banner) {
                r.width = width;
                r.x = 0;
                r.y = height - r.height;
            } else {
                r.x = (width - r.width) / 2;
                r.y = (height - r.height) / 2;
            }
        }
    }
}

float AdsService::screenWidth() const {
    return core_->screenWidth;
}
float AdsService::screenHeight() const {
    return core_->screenHeight;
}

// Two passes, first the panels that are not full-screen and then those that are, each in the order
// they were added. The time left is worked out on the copy and stops at zero.
std::vector<AdPanel> AdsService::Panels() const {
    std::vector<AdPanel> out;
    double now = core_->Now();
    for (int layer = 0; layer < 2; ++layer)
        for (auto& s : core_->panels) {
            if (s.panel.fullScreen() != (layer == 1)) continue;
            out.push_back(s.panel);
            if (s.endsAt >= 0) out.back().secondsLeft = static_cast<float>(std::max(0.0, s.endsAt - now));
        }
    return out;
}

bool AdsService::Click(float x, float y) {
    auto panels = Panels();
    // Goes backwards through the drawing order so that the topmost panel gets the click.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        auto* s = core_->FindPanel(it->id);
        if (!s) return true;
        if (it->closeButton && it->closeButton->Contains(x, y)) {
            // Removing the panel destroys its stored callbacks, so this one is moved out first and
            // runs once the panel is gone.
            auto fn = std::move(s->onClose);
            core_->RemovePanel(it->id);
            if (fn) fn();
        } else if (s->onClick) {
            // Copied, not moved, because the panel stays and can be clicked again, and the copy
            // survives if the callback removes the panel.
            auto fn = s->onClick;
            fn();
        }
        // A panel with no click callback still takes the click, which keeps it from what lies
        // below.
        return true;
    }
    return false;
}

}  // namespace platform::ads
