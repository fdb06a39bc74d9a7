/*
 * Lets wheel tests run against a started rewards fixture while the test itself decides the time
 * and sees what the reward panel was given. The fixture's constructor sets up the ads and the hub
 * object before Start(), then registers the fake panel and clock, so code that asks VNTools for
 * them reaches the fakes. A test sets time.now, acts, and reads panel.openings afterwards.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/VNBackButton.h"
#include "platform/ads/AdsService.h"
#include "platform/ui/Canvas.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/testing/RewardTesting.h"

// The wheels over a signed-in player's records: a hub with the back stack, a reward panel that
// notes its openings, a server clock the test sets, and the ads stand-in with a video ready.
namespace wheel_testing {

struct FakeRewardsPanel : IRewardsPanel {
    struct Opening {
        std::string title;
        bool showCurrencies;
        HeaderAlign align;
        bool isFree;
        // Rewards listed at the moment of opening; 0 when no service was set.
        std::size_t entries;
    };
    // Not owned. Without it an opening is still noted and `closed` still runs.
    RewardService* service = nullptr;
    std::vector<Opening> openings;
    void OnOpen(const std::string& title, bool showCurrencies, HeaderAlign align, bool isFree,
                std::function<void()> closed) override {
        // Counted before ClearRewards, otherwise `entries` would not tell what the panel was
        // opened with.
        openings.push_back(
            {title, showCurrencies, align, isFree, service ? service->listRewards().size() : 0});
        if (service) service->ClearRewards();
        // Closes within the same call, so a test need not wait for it.
        if (closed) closed();
    }
    bool IsOpen() const override { return false; }
};

struct FakeTime : IOnlineTime {
    // Half a minute before midnight; it stands still until a test assigns it.
    DateTime now{2026, 12, 27, 23, 59, 30};
    DateTime GetTime() const override { return now; }
};

struct WheelsFixture : rewards_testing::RewardsFixture {
    WheelsFixture() : scope(world()) {
        auto& w = backend.world;
        platform::ads::AdsSettings s;
        s.initializationDelaySeconds = 0.1f;
        s.loadDelaySeconds = 0.1f;
        s.fullScreenSeconds = 1;
        w.Service<platform::ads::AdsService>().SetSettings(s);
        auto* hubObject = w.CreateGameObject("Hub");
        hub = hubObject->AddComponent<VNTools>();
        back = hubObject->AddComponent<VNBackButton>();
        ads = &VNAds::Build(w);
        Start();
        panel.service = service.get();
        VNTools::Register<IRewardsPanel>(&panel);
        VNTools::Register<IOnlineTime>(&time);
        canvas = w.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
    }
    RewardVideoController& video() { return *ads->rewarded.Get(); }
    void VideoReady() {
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(backend.world.RunUntil([&] { return video().Available(); }, 10));
    }
    bool Blocked() const { return back->buttonBlocked; }

    platform::engine::World::Scope scope;
    VNTools* hub = nullptr;
    VNBackButton* back = nullptr;
    VNAds* ads = nullptr;
    FakeRewardsPanel panel;
    FakeTime time;
    platform::engine::GameObject* canvas = nullptr;
};

}  // namespace wheel_testing
