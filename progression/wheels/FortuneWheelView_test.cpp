/*
 * Plays the trophy-bonus panel from offer to payment against a fake menu chain, with the world's
 * frames run by hand. The fixture builds the panel through the real layout builder, hands it the
 * test service and sets the pending points; the tests then start the step, spin until the wheel
 * rests and tap a button. Results are read where they land: labels and buttons, the pending points
 * in the profile, their stored copy and the chain's count. The spin has to end before a collect,
 * since the bonus is that of the slot it stops on.
 */
#include "progression/wheels/FortuneWheelView.h"

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "progression/wheels/WheelLayouts.h"
#include "progression/wheels/WheelRecords.h"
#include "progression/wheels/WheelSpinner.h"
#include "progression/wheels/WheelStreams.h"
#include "progression/wheels/testing/WheelTesting.h"

namespace {
using wheel_testing::WheelsFixture;

// Stands in for the menu: it counts the calls that run the chain on and takes no points in, so the
// pending points stay as the panel left them.
struct Chain : IMenuController {
    int checks = 0;
    void CheckPoints() override { ++checks; }
};

struct Bonus : WheelsFixture {
    // Slots of 1..8 points, or all of `every` points.
    explicit Bonus(int pending, int every = 0) {
        WheelSlots slots;
        // Without `every`, slot k pays k + 1, so the bonus tells which slot was hit; with it, the
        // payout does not depend on where the wheel stops.
        for (int k = 0; k < 8; ++k) slots.bonus.push_back({std::to_string(k), every ? every : k + 1});
        view = &WheelLayouts::BuildBonusWheel(world(), *canvas, slots);
        view->rewards = service.get();
        wheel = view->fortuneWheel.Get();
        wheel->rotationSpeed = 2000;  // short spins; the pace is the rules' test
        profile->User()->TrophyRoadData.PointsToReceive = pending;
        backend.world.RunFrames(1);
    }
    bool Shown(const platform::engine::Ref<platform::ui::Button>& b) {
        return b.Get()->gameObject().activeInHierarchy();
    }
    // Fires the click event itself, past the button's active and interactable state, so it is the
    // view's own guards that must hold back a late tap.
    void Tap(const platform::engine::Ref<platform::ui::Button>& b) { b.Get()->onClick.Invoke(); }
    void SpinToTheEnd() {
        Tap(view->ButtonClickWheel);
        // A failed assertion here ends this helper and not the test that called it.
        ASSERT_TRUE(backend.world.RunUntil([&] { return !wheel->spinning(); }, 30));
    }
    int Pending() { return profile->User()->TrophyRoadData.PointsToReceive; }

    FortuneWheelView* view = nullptr;
    FortuneWheel* wheel = nullptr;
    Chain chain;
};

// The step is due once per scene life, and only with pending points (damaged negatives read 0).
TEST(FortuneWheelViewTest, DueOnlyWithPendingPointsAndOnce) {
    for (int pending : {0, -7}) {
        Bonus b(pending);
        EXPECT_FALSE(b.view->StartIfDue(b.chain)) << pending;
        EXPECT_FALSE(b.view->shown());
    }
    Bonus b(5);
    EXPECT_TRUE(b.view->CheckTrophies(b.chain));
    EXPECT_TRUE(b.view->shown());
    EXPECT_EQ(b.view->_TextTrophyAmount.Get()->text(), "+5");
    EXPECT_TRUE(b.Shown(b.view->ButtonClickWheel));
    EXPECT_FALSE(b.Shown(b.view->_CollectButton));
    EXPECT_FALSE(b.Shown(b.view->_RewardButton));
    EXPECT_FALSE(b.view->_OrText.Get()->activeSelf());
    // Closed without a spin, so the 5 points are still pending and the refusal below comes from
    // the once-per-scene rule, not from an empty balance.
    b.view->Hide(false);
    EXPECT_EQ(b.chain.checks, 1) << "closing runs the chain on";
    EXPECT_FALSE(b.view->StartIfDue(b.chain)) << "once per scene";
}

// A bonus wheel without slots is skipped, so the chain goes on.
TEST(FortuneWheelViewTest, AWheelWithoutSlotsIsSkipped) {
    WheelsFixture f;
    auto& view = WheelLayouts::BuildBonusWheel(f.world(), *f.canvas, WheelSlots{});
    view.rewards = f.service.get();
    f.profile->User()->TrophyRoadData.PointsToReceive = 5;
    Chain chain;
    // Capturing starts after the build, so the one error counted is logged by the refused step.
    platform::engine::LogCapture log;
    EXPECT_FALSE(view.StartIfDue(chain));
    EXPECT_FALSE(view.shown());
    EXPECT_EQ(log.Count(platform::engine::LogLevel::Error), 1);
}

// The wheel stops on the slot its start angle and drawn target give, from 0 or from where it was.
TEST(FortuneWheelViewTest, TheSlotFollowsTheStartAngle) {
    for (float r0 : {0.0f, 100.0f, 337.5f}) {
        SCOPED_TRACE(r0);
        Bonus b(5);
        b.view->StartIfDue(b.chain);
        b.backend.world.RunFrames(1);
        b.wheel->SetRotation(r0);
        // Foretells the spin: the same stream is derived before the tap and its first angle drawn,
        // so the checks hold only if the wheel draws from that stream in the same way.
        auto stream = b.world().random().Derive(WheelStreams::kRewardStream);
        const float angle = WheelRules::DrawAngle(stream);
        const int slot = WheelRules::SlotIndex(r0, angle, 8);
        b.SpinToTheEnd();
        // The sum can pass a full turn, as from 337.5 with a draw above 22.5, so the expected rest
        // is normalised too.
        EXPECT_NEAR(b.wheel->rotation(), WheelRules::Normalise(r0 + angle), 1e-3);
        EXPECT_EQ(b.view->totalTrophyBonus, slot + 1);
        EXPECT_EQ(b.view->_textWheelAmount.Get()->text(), std::to_string(slot + 1));
        EXPECT_EQ(b.view->_textRewardAmount.Get()->text(), std::to_string(2 * (slot + 1)));
        EXPECT_TRUE(b.Shown(b.view->_CollectButton));
        EXPECT_TRUE(b.view->_OrText.Get()->activeSelf());
        EXPECT_FALSE(b.Shown(b.view->ButtonClickWheel));
        EXPECT_GT(b.wheel->ticks(), 0) << "the rotation sound ticked";
    }
}

// 5 pending and a slot of 3: the collect leaves 8 pending, the video 11; either pays once,
// whatever is tapped or reported after it.
TEST(FortuneWheelViewTest, CollectAddsTheBonusAndTheVideoTwiceIt) {
    struct Case {
        const char* name;
        std::function<void(Bonus&)> act;
        int pending;
    };
    // A double payment would show in the total: two plain collects would leave 5 + 3 + 3 = 11, and
    // a collect plus the video 5 + 3 + 6 = 14.
    const Case cases[] = {
        {"collect", [](Bonus& b) { b.Tap(b.view->_CollectButton); }, 8},
        {"collect twice",
         [](Bonus& b) {
             b.Tap(b.view->_CollectButton);
             b.view->CollectButton();
         },
         8},
        {"the video, reported twice",
         [](Bonus& b) {
             b.Tap(b.view->_RewardButton);
             b.video().CallOnComplete(FortuneWheelView::kVideoId);
             b.video().CallOnComplete(FortuneWheelView::kVideoId);
         },
         11},
        {"the video asked, then the plain collect while it has not paid",
         [](Bonus& b) {
             b.Tap(b.view->_RewardButton);
             b.Tap(b.view->_CollectButton);
             b.video().CallOnComplete(FortuneWheelView::kVideoId);
         },
         8},
        {"collect, then a video nobody asked for",
         [](Bonus& b) {
             b.Tap(b.view->_CollectButton);
             b.video().CallOnComplete(FortuneWheelView::kVideoId);
         },
         8},
        {"another screen's video",
         [](Bonus& b) {
             b.Tap(b.view->_RewardButton);
             // The id is not kVideoId, so the report must pay nothing and leave the plain collect
             // open.
             b.video().CallOnComplete(8);
             b.Tap(b.view->_CollectButton);
         },
         8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bonus b(5, 3);
        b.VideoReady();
        b.view->StartIfDue(b.chain);
        b.SpinToTheEnd();
        EXPECT_TRUE(b.view->_RewardButton.Get()->interactable());
        c.act(b);
        b.Drain();
        EXPECT_EQ(b.Pending(), c.pending);
        EXPECT_EQ(b.Stored("User/TrophyRoadData/PointsToReceive"), c.pending);
        EXPECT_FALSE(b.view->shown());
        EXPECT_EQ(b.chain.checks, 1);
    }
}

// The video button is inert while no video is loaded, and nothing is paid by its tap.
TEST(FortuneWheelViewTest, TheVideoButtonWaitsForAVideo) {
    Bonus b(5, 3);
    b.view->StartIfDue(b.chain);
    b.SpinToTheEnd();
    // The inert half is checked only while the fixture has no video loaded. The handler is called
    // directly, to show that it refuses by itself and leaves the button up.
    if (!b.video().Available()) {
        EXPECT_FALSE(b.view->_RewardButton.Get()->interactable());
        b.view->RewardButton();
        EXPECT_TRUE(b.Shown(b.view->_RewardButton));
    }
    b.VideoReady();
    b.view->OnRewardedLoaded();
    EXPECT_TRUE(b.view->_RewardButton.Get()->interactable());
    EXPECT_EQ(b.Pending(), 5);
}

// No spin before the panel shows its result, and a second spin tap does nothing.
TEST(FortuneWheelViewTest, OneSpinPerPanel) {
    Bonus b(5);
    b.view->StartIfDue(b.chain);
    b.SpinToTheEnd();
    const float rest = b.wheel->rotation();
    // No frame runs between the two readings, so the angle is compared exactly.
    b.view->SpinButton();
    EXPECT_FALSE(b.wheel->spinning());
    EXPECT_EQ(b.wheel->rotation(), rest);
}

}  // namespace
