/*
 * Plays rewarded videos in a simulated ads world and checks that each show hands its id back as
 * paid or cancelled. Tests subscribe first, show a loaded video, then run time past its end or
 * close it early. The gap between the close and the next load is used to tell apart the two causes
 * of OnLoaded.
 */
#include "framework/monetisation/RewardVideoController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/testing/AdsTestWorld.h"

namespace {

// A reward button that acts only on its own id.
struct RewardButton {
    // The handler keeps a pointer to this button, so the button must not move or die while the
    // controller can still raise events.
    RewardButton(RewardVideoController& c, RewardID own) : id(own) {
        c.OnComplete.Add([this](std::int32_t paid) {
            // Every listener hears each payment, whichever button asked for the video, so the id
            // has to be compared.
            if (paid == static_cast<std::int32_t>(id)) ++rewards;
        });
    }
    RewardID id;
    int rewards = 0;
};

TEST(RewardVideoController, AnEarnedRewardHandsTheIdBack) {
    AdsTestWorld world;
    world.Ready();
    RewardButton wheel(world.rewarded(), RewardID::DailyWheel);
    RewardButton coins(world.rewarded(), RewardID::DoubleCoins);
    int loaded = 0;
    world.rewarded().OnLoaded.Add([&] { ++loaded; });
    world.rewarded().Show(static_cast<std::int32_t>(RewardID::DailyWheel));
    // Long enough for the video to pay and close, but too short for the next one to load.
    world.RunFor(5.1f);
    EXPECT_EQ(wheel.rewards, 1);
    EXPECT_EQ(coins.rewards, 0) << "of two listeners only the matching id acts";
    // This one comes from the close; the load's own OnLoaded follows in the next 1.1 s.
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(world.FullScreenShowing());
    world.RunFor(1.1f);
    EXPECT_TRUE(world.rewarded().Available());
}

TEST(RewardVideoController, ClosedEarlyReportsLoadedOnly) {
    AdsTestWorld world;
    world.Ready();
    std::vector<std::int32_t> paid;
    world.rewarded().OnComplete.Add([&](std::int32_t id) { paid.push_back(id); });
    int loaded = 0;
    world.rewarded().OnLoaded.Add([&] { ++loaded; });
    world.rewarded().Show(static_cast<std::int32_t>(RewardID::TrophyCharge));
    world.RunFor(1);
    // Closed after 1 s, before the reward is due.
    world.CloseTop();
    world.RunFor(6);
    EXPECT_TRUE(paid.empty());
    EXPECT_EQ(loaded, 2) << "the close, then the next video's load";
}

// A video that ends without its reward hands its id back once, after the close; one that paid
// does not.
TEST(RewardVideoController, AVideoEndedWithoutTheRewardReportsItsIdCanceled) {
    // The two rows differ only in the early close, and the id 1 must land in exactly one of the
    // lists.
    struct Case {
        const char* why;
        bool closeEarly;
        std::vector<std::int32_t> paid, canceled;
    } cases[] = {
        {"watched to the end", false, {1}, {}},
        {"closed before the end", true, {}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        AdsTestWorld world;
        world.Ready();
        std::vector<std::int32_t> paid, canceled;
        world.rewarded().OnComplete.Add([&](std::int32_t id) { paid.push_back(id); });
        world.rewarded().OnRewardCanceled.Add([&](std::int32_t id) { canceled.push_back(id); });
        world.rewarded().Show(static_cast<std::int32_t>(RewardID::PlayerDetailViewFree));
        world.RunFor(1);
        if (c.closeEarly) world.CloseTop();
        // Covers the rest of an unclosed video as well as the load that follows.
        world.RunFor(6);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(canceled, c.canceled);
        EXPECT_TRUE(world.rewarded().Available()) << "the next video loaded";
    }
}

// The failure is switched on after Ready, so the video is loaded and Show gets past its Available
// check. The id then comes back as cancelled, although no video was watched.
TEST(RewardVideoController, AVideoThatFailsToShowIsCanceled) {
    AdsTestWorld world;
    world.Ready();
    world.service().SetSettings([&] {
        auto s = world.service().settings();
        s.showFails = true;
        return s;
    }());
    std::vector<std::int32_t> canceled;
    world.rewarded().OnRewardCanceled.Add([&](std::int32_t id) { canceled.push_back(id); });
    world.rewarded().Show(static_cast<std::int32_t>(RewardID::PlayerDetailViewFree));
    world.RunFor(1);
    EXPECT_EQ(canceled, std::vector<std::int32_t>{1});
}

// A fill rate of 0 leaves no video to show, so Show returns before it records an id or raises an
// event.
TEST(RewardVideoController, WithNothingAvailableNothingHappens) {
    AdsTestWorld world([](platform::ads::AdsSettings& s) { s.fillRate = 0; });
    world.RunFor(2);
    int events = 0;
    world.rewarded().OnComplete.Add([&](std::int32_t) { ++events; });
    world.rewarded().OnLoaded.Add([&] { ++events; });
    world.rewarded().Show(static_cast<std::int32_t>(RewardID::None));
    world.RunFor(6);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(world.FullScreenShowing());
}

}  // namespace
