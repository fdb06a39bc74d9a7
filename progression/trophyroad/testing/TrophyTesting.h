#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace trophy_testing {

// The reward panel's seam: records what it was opened with and closes at once.
struct FakeRewardsPanel : IRewardsPanel {
    struct Opened {
        std::string title;
        bool showCurrencies;
        HeaderAlign align;
        bool isFree;
    };
    std::vector<Opened> opened;
    int doublingOffers = 0;
    void OfferDoubling() override { ++doublingOffers; }
    void OnOpen(const std::string& title, bool showCurrencies, HeaderAlign align, bool isFree,
                std::function<void()> closed) override {
        opened.push_back({title, showCurrencies, align, isFree});
        if (closed) closed();
    }
    bool IsOpen() const override { return false; }
};

// A signed-in player's records and the reward service in a hub of the records' world, with the ads
// front (each video loads 1 s after the last one, and plays for 5 s) on the stepped clock.
struct MenuFixture : rewards_testing::RewardsFixture {
    MenuFixture() : scope(world()) {
        Start();
        platform::ads::AdsSettings s;
        s.initializationDelaySeconds = 0.5f;
        s.loadDelaySeconds = 1;
        s.fullScreenSeconds = 5;
        world().Service<platform::ads::AdsService>().SetSettings(s);
        hub = world().CreateGameObject("Hub")->AddComponent<VNTools>();
        VNAds::Build(world());
        VNTools::Register<VNProfileController>(profile.get());
        VNTools::Register<RewardService>(service.get());
        VNTools::Register<IRewardsPanel>(&panel);
    }
    RewardVideoController& videos() { return *VNAds::Reward(); }
    bool VideoReady() {
        return backend.world.RunUntil([&] { return videos().Available(); }, 5);
    }

    platform::engine::World::Scope scope;
    VNTools* hub = nullptr;
    FakeRewardsPanel panel;
};

}  // namespace trophy_testing
