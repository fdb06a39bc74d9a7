/*
 * Runs delayed and repeating calls against a test world whose clock moves 0.1 seconds a frame, so
 * delays translate directly into frame counts. Each test starts with a fresh world, one object and
 * one component that records what was called and when.
 */
#include "platform/engine/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

struct Caller : Component {
    std::vector<std::string> calls;
    std::vector<double> times;
    void Call(const std::string& what) {
        calls.push_back(what);
        // The world's time at the moment of the call, so tests can measure gaps between calls.
        times.push_back(world().clock().timeAsDouble());
    }
};

struct InvokeTest : ::testing::Test {
    TestWorld world{{.frameDelta = 0.1f}};
    GameObject* go = world.CreateGameObject("caller");
    Caller* c = go->AddComponent<Caller>();
};

}  // namespace

TEST_F(InvokeTest, InvokeRunsOnceAfterItsDelayAndASecondInvokeDoesNotCancelTheFirst) {
    c->Invoke([this] { c->Call("first"); }, 0.5f);
    c->Invoke([this] { c->Call("second"); }, 0.25f);
    EXPECT_TRUE(c->IsInvoking());
    // Two frames reach 0.2 s, short of 0.25; the third reaches 0.3 and runs only "second". "first"
    // waits for 0.5.
    world.RunFrames(2);
    EXPECT_TRUE(c->calls.empty());
    world.RunFrames(1);
    EXPECT_EQ(c->calls, std::vector<std::string>{"second"});
    world.RunFrames(10);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(c->IsInvoking());
}

TEST_F(InvokeTest, RepeatingCallHasItsOwnFirstDelayAndInterval) {
    c->InvokeRepeating([this] { c->Call("tick"); }, 1.0f, 0.5f);
    world.RunFor(2.55f);
    // Due at 1.0, 1.5, 2.0 and 2.5; the next would be 3.0, past the 2.55 s that were run.
    ASSERT_EQ(c->times.size(), 4u);
    std::vector<double> expected{1.0, 1.5, 2.0, 2.5};
    // Calls run on frames, so one may come up to a frame (0.1 s) from its due time; 0.11 allows
    // for that and rounding.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(c->times[i], expected[i], 0.11) << i;
    for (size_t i = 1; i < expected.size(); ++i) EXPECT_NEAR(c->times[i] - c->times[i - 1], 0.5, 0.11);
}

TEST_F(InvokeTest, CancelInvokeStopsAllOrOne) {
    auto keep = c->Invoke([this] { c->Call("kept"); }, 0.2f);
    auto drop = c->InvokeRepeating([this] { c->Call("dropped"); }, 0.1f, 0.1f);
    (void)keep;
    // Cancelled before any frame runs, so even its first call at 0.1 s must not appear.
    c->CancelInvoke(drop);
    world.RunFrames(5);
    EXPECT_EQ(c->calls, std::vector<std::string>{"kept"});

    c->calls.clear();
    c->Invoke([this] { c->Call("a"); }, 0.1f);
    c->InvokeRepeating([this] { c->Call("b"); }, 0.1f, 0.1f);
    c->CancelInvoke();
    world.RunFrames(5);
    EXPECT_TRUE(c->calls.empty());
}

TEST_F(InvokeTest, DelayedCallsGoOnWhileDeactivatedAndStopOnDestroy) {
    c->InvokeRepeating([this] { c->Call("tick"); }, 0.1f, 0.1f);
    go->SetActive(false);
    world.RunFrames(3);
    EXPECT_EQ(c->calls.size(), 3u) << "deactivation does not stop delayed calls";

    bool ran = false;
    struct Late : Component {
        bool* ran;
        void OnDestroy() override {
            // The component is already marked as dying when OnDestroy runs, so Invoke refuses and
            // returns 0.
            EXPECT_EQ(Invoke([this] { *ran = true; }, 0.1f), 0u);
        }
    };
    auto* late = go->AddComponent<Late>();
    late->ran = &ran;
    go->SetActive(true);
    late->Invoke([&ran] { ran = true; }, 0.5f);
    // Destroyed before any frame passes, with the 0.5 s call still pending; the ten frames after
    // it go well past its due time.
    world.DestroyImmediate(go);
    world.RunFrames(10);
    EXPECT_FALSE(ran) << "no call outlives its component, not even one made in OnDestroy";
}
