/*
 * Checks which events an interstitial raises, and in what order, for a missing ad, a normal close,
 * a failed show and a failed load. The simulated service answers as time runs, so the tests step
 * frames or seconds between an action and its check.
 */
#include "framework/monetisation/InterstitialController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/monetisation/testing/AdsTestWorld.h"

namespace {

// Writes both events into one list, so their relative order can be checked. The handlers keep a
// pointer to this object, so it has to stay in place while events can still be raised.
struct Events {
    explicit Events(InterstitialController& c) {
        c.OnComplete.Add([this] { log.push_back("complete"); });
        c.OnLoaded.Add([this] { log.push_back("loaded"); });
    }
    std::vector<std::string> log;
};

TEST(InterstitialController, ShowWithNothingLoadedCompletesBeforeReturning) {
    AdsTestWorld world;
    Events events(world.interstitial());
    world.interstitial().Show();
    EXPECT_EQ(events.log, std::vector<std::string>{"complete"});
    EXPECT_FALSE(world.FullScreenShowing());
}

TEST(InterstitialController, AClosedAdLoadsTheNextThenReportsLoadedAndComplete) {
    AdsTestWorld world;
    world.Ready();
    Events events(world.interstitial());
    world.interstitial().Show();
    world.RunFrames(1);
    EXPECT_TRUE(world.FullScreenShowing());
    EXPECT_FALSE(world.interstitial().Available()) << "a shown ad is consumed";
    world.CloseTop();
    world.RunFrames(1);
    // The load reported here has only been started; the ad itself arrives during the next 1.1 s.
    EXPECT_EQ(events.log, (std::vector<std::string>{"loaded", "complete"}));
    world.RunFor(1.1f);
    EXPECT_TRUE(world.interstitial().Available());
    EXPECT_EQ(events.log.back(), "loaded") << "the next ad's load";
}

TEST(InterstitialController, AFailedShowLoadsAgainAndCompletes) {
    AdsTestWorld world;
    world.Ready();
    auto s = world.service().settings();
    // Switched on after Ready, so an ad is already loaded and only its showing fails.
    s.showFails = true;
    world.service().SetSettings(s);
    Events events(world.interstitial());
    world.interstitial().Show();
    world.RunFrames(2);
    EXPECT_EQ(events.log, (std::vector<std::string>{"loaded", "complete"}));
    EXPECT_FALSE(world.FullScreenShowing());
}

TEST(InterstitialController, AFailedLoadIsNotRetried) {
    AdsTestWorld world([](platform::ads::AdsSettings& s) { s.fillRate = 0; });
    Events events(world.interstitial());
    world.RunFor(10);
    EXPECT_FALSE(world.interstitial().Available());
    EXPECT_TRUE(events.log.empty());
    auto s = world.service().settings();
    s.fillRate = 1;
    // The service could fill a request from here on, so the ad still missing 10 s later shows that
    // none was made.
    world.service().SetSettings(s);
    world.RunFor(10);
    EXPECT_FALSE(world.interstitial().Available()) << "nothing asks again by itself";
    world.interstitial().Request();
    world.RunFor(1.1f);
    EXPECT_TRUE(world.interstitial().Available());
    EXPECT_EQ(events.log, std::vector<std::string>{"loaded"});
}

}  // namespace
