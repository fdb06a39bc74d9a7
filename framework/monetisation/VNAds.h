#pragma once
#include "platform/ads/AdTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

class BannerController;
class InterstitialController;
class RewardVideoController;

// The game's front to the ads service: it starts the service and owns the banner, interstitial and
// rewarded-video controllers. One instance per world, kept across scene loads; a newer one replaces
// an older one.
class VNAds : public platform::engine::Component {
  public:
    static constexpr const char* kObjectName = "VNAds";

    // Makes the object with its three controllers (the splash scene's).
    static VNAds& Build(platform::engine::World& world);

    // The known instance, else the first found among the scene objects; nothing when there is none.
    static VNAds* Instance();
    static BannerController* Banner();
    static InterstitialController* Interstitial();
    static RewardVideoController* Reward();
    // The ads service answered its initialisation (in this world); it stays true.
    static bool Initialized();

    platform::engine::Ref<BannerController> banner;
    platform::engine::Ref<InterstitialController> interstitial;
    platform::engine::Ref<RewardVideoController> rewarded;

    void OpenInspector();
    void CheckMediations(const platform::ads::InitializationStatus& status);

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnInitialized(const platform::ads::InitializationStatus& status);
};
