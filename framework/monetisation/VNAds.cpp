/*
 * Sets up the ads service for a world and gives access to the three ad controllers. Awake makes
 * the newest object the instance and starts initialisation; its answer requests the first rewarded
 * video and interstitial, then turns on the flag that their Available checks read. The instance
 * and the flag live in a per-world service, so separate worlds do not share them.
 */
#include "framework/monetisation/VNAds.h"

#include "framework/monetisation/BannerController.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/RewardVideoController.h"
#include "platform/ads/AdsOverlay.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

using platform::engine::Log;
using platform::engine::Ref;
using platform::engine::World;

namespace {

// The flag belongs to the world, not to the instance: once on, it stays on even if the VNAds
// object is destroyed.
struct AdsState {
    explicit AdsState(World&) {}
    Ref<VNAds> instance;
    bool initialized = false;
};

// Null when no world is current, so callers check it first.
AdsState* State() {
    auto* world = World::Current();
    return world ? &world->Service<AdsState>() : nullptr;
}

}  // namespace

VNAds& VNAds::Build(World& world) {
    auto* object = world.CreateGameObject(kObjectName);
    auto* ads = object->AddComponent<VNAds>();
    ads->banner = object->AddComponent<BannerController>();
    ads->interstitial = object->AddComponent<InterstitialController>();
    ads->rewarded = object->AddComponent<RewardVideoController>();
    return *ads;
}

VNAds* VNAds::Instance() {
    auto* s = State();
    if (!s) return nullptr;
    // During shutdown no search is made, so a caller gets null once the instance is gone.
    if (!s->instance && !World::Current()->shuttingDown()) {
        if (auto* found = World::Current()->FindObjectOfType<VNAds>(true)) {
            s->instance = found;
            found->gameObject().setName(kObjectName);
        }
    }
    return s->instance.Get();
}

BannerController* VNAds::Banner() {
    auto* ads = Instance();
    // Null is a normal answer here: there may be no instance, or its controller may not be set.
    return ads ? ads->banner.Get() : nullptr;
}

InterstitialController* VNAds::Interstitial() {
    auto* ads = Instance();
    return ads ? ads->interstitial.Get() : nullptr;
}

RewardVideoController* VNAds::Reward() {
    auto* ads = Instance();
    return ads ? ads->rewarded.Get() : nullptr;
}

bool VNAds::Initialized() {
    auto* s = State();
    return s && s->initialized;
}

void VNAds::Awake() {
    auto* s = State();
    if (!s) return;
    // The newer object wins. The old one is destroyed first, and its OnDestroy empties the slot
    // that the next line fills.
    if (auto* old = s->instance.Get(); old && old != this) world().DestroyImmediate(&old->gameObject());
    s->instance = this;
    world().DontDestroyOnLoad(&gameObject());
    // The service raises its events from the frame, on the main thread.
    platform::ads::AdsOverlay::Ensure(world());
    // Initialisation may answer after this object is destroyed; the answer is then ignored.
    Ref<VNAds> self(this);
    world().Service<platform::ads::AdsService>().Initialize(
        [self](const platform::ads::InitializationStatus& status) {
            if (auto* ads = self.Get()) ads->OnInitialized(status);
        });
}

void VNAds::OnDestroy() {
    // Only the current instance clears the slot, so a replaced one cannot erase its successor.
    if (auto* s = State(); s && s->instance.Get() == this) s->instance = {};
}

void VNAds::OnInitialized(const platform::ads::InitializationStatus&) {
    if (auto* r = rewarded.Get()) r->Request();
    if (auto* i = interstitial.Get()) i->Request();
    // Set whatever the adapters report, and even if a controller is missing.
    if (auto* s = State()) s->initialized = true;
}

void VNAds::OpenInspector() {
    world().Service<platform::ads::AdsService>().OpenAdInspector({});
}

void VNAds::CheckMediations(const platform::ads::InitializationStatus& status) {
    for (auto& [name, adapter] : status.adapters)
        Log::Info("ads: adapter {}: {}", name,
                  adapter.state == platform::ads::AdapterState::Ready ? "initialised" : "not ready");
}
