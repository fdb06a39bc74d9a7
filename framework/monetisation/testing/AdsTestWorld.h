#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/BannerController.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"

// A world with a hub and the ads front, on the stepped clock. The stand-in service answers its
// initialisation after 0.5 s and each load after 1 s; full-screen ads count down 5 s.
class AdsTestWorld : public platform::engine::testing::TestWorld {
  public:
    explicit AdsTestWorld(const std::function<void(platform::ads::AdsSettings&)>& change = {})
        : scope_(*this) {
        platform::ads::AdsSettings s;
        s.initializationDelaySeconds = 0.5f;
        s.loadDelaySeconds = 1;
        s.fullScreenSeconds = 5;
        if (change) change(s);
        Service<platform::ads::AdsService>().SetSettings(s);
        hub = CreateGameObject("Hub")->AddComponent<VNTools>();
        ads = &VNAds::Build(*this);
    }
    platform::ads::AdsService& service() { return Service<platform::ads::AdsService>(); }
    BannerController& banner() { return *ads->banner.Get(); }
    InterstitialController& interstitial() { return *ads->interstitial.Get(); }
    RewardVideoController& rewarded() { return *ads->rewarded.Get(); }
    // Until the service is up and both full-screen ads are loaded.
    void Ready() {
        ASSERT_TRUE(RunUntil([&] { return interstitial().Available() && rewarded().Available(); }, 5));
    }
    // The close button of the top full-screen panel.
    void CloseTop() {
        auto panels = service().Panels();
        ASSERT_FALSE(panels.empty());
        ASSERT_TRUE(panels.back().closeButton);
        auto& b = *panels.back().closeButton;
        ASSERT_TRUE(service().Click(b.x + b.width / 2, b.y + b.height / 2));
    }
    bool FullScreenShowing() {
        for (auto& p : service().Panels())
            if (p.fullScreen()) return true;
        return false;
    }

    VNTools* hub = nullptr;
    VNAds* ads = nullptr;

  private:
    platform::engine::World::Scope scope_;
};
