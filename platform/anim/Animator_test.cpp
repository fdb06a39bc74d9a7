/*
 * Steps an Animator through the frames of a TestWorld and checks when a state change becomes
 * visible, how clips pose the object and when clip events reach their receivers. Tests built on
 * the fixture start from one object running the kPanel controller, push it with triggers, bools or
 * Play, then advance the world and read the state back by name. Play and Rebind act at once, while
 * a trigger or bool is acted on in a later animator update, so those tests must run a frame before
 * they look. The last test needs no world and feeds malformed text to the controller parser.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/anim/AnimationEvents.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::anim {
namespace {

using engine::GameObject;
using engine::testing::TestWorld;

// A panel that fades in on "Show", holds, and fades out on "Hide"; "Flash" restarts from any
// state; "Done" is a zero-length state left by exit time at once.
const char* kPanel = R"({
  "parameters": {"triggers": ["Show", "Hide", "Flash", "Finish"], "bools": {"Reseted": false}},
  "clips": {
    "Fade": {"length": 0.5, "curves": [{"property": "scale", "keys": [[0, [0, 0, 1]], [0.5, [1, 1, 1]]]}],
             "events": [{"time": 0.5, "function": "AlertObservers", "string": "ShowDone"}]},
    "Spin": {"length": 1.0, "loop": true, "curves": [{"property": "rotation.z", "keys": [[0, 0], [1, 360]]}],
             "events": [{"time": 0.25, "function": "Tick", "string": "q"}]}
  },
  "defaultState": "Hidden",
  "states": [
    {"name": "Hidden"},
    {"name": "Showing", "clip": "Fade"},
    {"name": "Shown"},
    {"name": "Spinning", "clip": "Spin"},
    {"name": "Done"},
    {"name": "End"}
  ],
  "transitions": [
    {"from": "*", "to": "Spinning", "trigger": "Flash", "canTransitionToSelf": true},
    {"from": "Hidden", "to": "Showing", "trigger": "Show"},
    {"from": "Showing", "to": "Shown", "exitTime": 1.0},
    {"from": "Shown", "to": "Hidden", "trigger": "Hide"},
    {"from": "Shown", "to": "Done", "trigger": "Finish"},
    {"from": "Done", "to": "End", "exitTime": 0},
    {"from": "End", "to": "Hidden", "conditions": [{"bool": "Reseted", "value": true}]}
  ]
})";

// Gives each test a fresh world with one object already in Hidden. The two raw pointers refer to
// things created through `world`, so a test that destroys the object must not use either
// afterwards.
class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object = world.CreateGameObject("Panel");
        animator = object->AddComponent<Animator>();
        animator->SetController(ParseControllerText(kPanel, "Panel"));
    }
    std::string State() const { return animator->currentStateName(); }

    TestWorld world;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultState) {
    EXPECT_EQ(State(), "Hidden");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    // A layer index the controller does not have gives an info with an empty name, not a failure.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "");
}

TEST_F(AnimatorTest, TriggerTakesEffectAtTheNextUpdateNotInsideSetTrigger) {
    animator->SetTrigger("Show");
    EXPECT_EQ(State(), "Hidden");
    EXPECT_TRUE(animator->IsTriggerSet("Show"));
    world.RunFrames(1);
    EXPECT_EQ(State(), "Showing");
    EXPECT_FALSE(animator->IsTriggerSet("Show")) << "the transition consumes the trigger";
}

// Pins the order inside a frame: component Update calls run first, the animator update after them.
// The setter still reads Hidden right after SetTrigger, yet the same single frame ends in Showing.
// Clearing `target` makes the setter act once.
TEST_F(AnimatorTest, TriggerSetInsideUpdateIsSeenByTheSameFramesAnimatorUpdate) {
    struct Setter : engine::Component {
        Animator* target = nullptr;
        std::string seenAfterSet;
        void Update() override {
            if (!target) return;
            target->SetTrigger("Show");
            seenAfterSet = target->currentStateName();
            target = nullptr;
        }
    };
    auto* setter = world.CreateGameObject("Setter")->AddComponent<Setter>();
    setter->target = animator;
    world.RunFrames(1);
    EXPECT_EQ(setter->seenAfterSet, "Hidden");
    EXPECT_EQ(State(), "Showing");
}

TEST_F(AnimatorTest, ExitTimeLeavesAfterTheClipAndPoseFollowsTheClip) {
    animator->SetTrigger("Show");
    world.RunFrames(1);
    ASSERT_EQ(State(), "Showing");
    // Entering a state does not also advance its clip by that frame, so scale.x is still the value
    // of the key at time 0.
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 0.0f) << "entering applies the clip's first pose";
    world.RunFor(0.25f);
    EXPECT_EQ(State(), "Showing");
    // Fade scales from 0 to 1 over 0.5 seconds, so 0.25 seconds in gives a scale of 0.5 and a
    // normalized time of 0.5. The tolerances leave room for about one frame: 0.02 seconds is 0.04
    // of this clip.
    EXPECT_NEAR(object->transform().localScale().x, 0.5f, 0.02f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.5f);
    ASSERT_TRUE(world.RunUntil([&] { return State() == "Shown"; }, 1));
    // The scale is exactly 1 because time past the end is clamped to the last key, and Shown has
    // no clip that would change the pose afterwards.
    EXPECT_FLOAT_EQ(object->transform().localScale().x, 1.0f);
    // An exit time of 1.0 means one full clip length, so at least 0.5 seconds of game time must
    // have passed.
    EXPECT_GE(world.clock().time(), 0.5f);
}

// The first update takes Shown to Done on the trigger and the second takes Done to End. End then
// stays, since its only way out other than Flash needs Reseted to be true.
TEST_F(AnimatorTest, EveryStateIsHeldForAtLeastOneFrame) {
    // Done has length 0 and leaves on exit time 0: a frame must still see it.
    animator->Play("Shown");
    animator->SetTrigger("Finish");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        world.RunFrames(1);
        seen.push_back(State());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Done", "End", "End", "End"}));
}

// The first check runs while the state is still Shown, so the routine can finish only if a later
// check falls while Done is current. If an update could pass through Done and reach End in one go,
// the wait would never end.
TEST_F(AnimatorTest, WaitCheckedAtOnceThenPerFrameEndsOnAHeldState) {
    // The pattern of code that sets a trigger and then waits for a state by name.
    struct Waiter : engine::Component {
        Animator* animator = nullptr;
        bool finished = false;
        engine::Routine Run() {
            animator->SetTrigger("Finish");
            co_await engine::WaitUntil{[this] { return animator->currentStateName() == "Done"; }};
            finished = true;
        }
    };
    animator->Play("Shown");
    world.RunFrames(1);
    auto* waiter = world.CreateGameObject("Waiter")->AddComponent<Waiter>();
    waiter->animator = animator;
    waiter->StartRoutine(waiter->Run());
    world.RunFrames(3);
    EXPECT_TRUE(waiter->finished);
}

// The start offset of 2.0 lies beyond the end of the half-second Fade clip, so the exit is due at
// once. Hide belongs to the transition out of Shown, so the first step does not consume it and it
// is still set for the second update.
TEST_F(AnimatorTest, OneTransitionPerUpdate) {
    // Past its exit time with Hide already set, Showing still goes through Shown for a frame.
    animator->Play("Showing", 2.0f);
    animator->SetTrigger("Hide");
    world.RunFrames(1);
    EXPECT_EQ(State(), "Shown");
    world.RunFrames(1);
    EXPECT_EQ(State(), "Hidden");
}

// Differs from OneTransitionPerUpdate in where Play is called. Between frames, the next update may
// leave the state at once; from a component's Update, the state must survive the animator update
// of that same frame, so the exit comes one frame later.
TEST_F(AnimatorTest, StatePlayedDuringAFrameIsNotLeftInThatFramesUpdate) {
    struct Player : engine::Component {
        Animator* target = nullptr;
        void Update() override {
            if (!target) return;
            target->Play("Showing", 2.0f);
            target = nullptr;
        }
    };
    world.CreateGameObject("Player")->AddComponent<Player>()->target = animator;
    world.RunFrames(1);
    EXPECT_EQ(State(), "Showing");
    world.RunFrames(1);
    EXPECT_EQ(State(), "Shown");
}

// Flash leaves from "*" and allows a transition to itself, so it also fires while Spinning is
// current. As the name does not change, the restart shows only in the normalized time, which falls
// from about 0.5 to near 0.
TEST_F(AnimatorTest, AnyStateTransitionRestartsTheStateWhenAllowed) {
    animator->SetTrigger("Flash");
    world.RunFrames(1);
    ASSERT_EQ(State(), "Spinning");
    world.RunFor(0.5f);
    float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    EXPECT_GT(before, 0.4f);
    animator->SetTrigger("Flash");
    world.RunFrames(1);
    EXPECT_EQ(State(), "Spinning");
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.05f);
}

// The three frames with Reseted still false show that the condition really holds End back, so the
// later move to Hidden can be put down to SetBool.
TEST_F(AnimatorTest, BoolConditions) {
    animator->Play("End");
    world.RunFrames(3);
    EXPECT_EQ(State(), "End");
    animator->SetBool("Reseted", true);
    EXPECT_TRUE(animator->GetBool("Reseted"));
    world.RunFrames(1);
    EXPECT_EQ(State(), "Hidden");
}

TEST_F(AnimatorTest, PlayIsImmediateAndUnknownNamesAreLoggedAndIgnored) {
    // Must exist before the calls below, as it counts what is logged during its lifetime.
    engine::LogCapture log;
    animator->Play("Shown");
    EXPECT_EQ(State(), "Shown");
    animator->Play("Nowhere");
    animator->SetTrigger("Nope");
    animator->SetBool("Nope", true);
    EXPECT_EQ(State(), "Shown");
    EXPECT_FALSE(animator->IsTriggerSet("Nope"));
    // One warning for each of the three calls that pass an unknown name. The valid Play and the
    // IsTriggerSet query add none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

// No frame is run, so Rebind has to do its work within the call: the state goes back to Hidden,
// Reseted to its declared false, and the pending Show is dropped.
TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndParameters) {
    animator->Play("End");
    animator->SetBool("Reseted", true);
    animator->SetTrigger("Show");
    animator->Rebind();
    EXPECT_EQ(State(), "Hidden");
    EXPECT_FALSE(animator->GetBool("Reseted"));
    EXPECT_FALSE(animator->IsTriggerSet("Show"));
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesAndSpeedScalesTime) {
    animator->Play("Spinning");
    world.RunFor(0.25f);
    float t = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    animator->setEnabled(false);
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, t);
    EXPECT_EQ(State(), "Spinning") << "disabling the component keeps its state";
    animator->setEnabled(true);
    animator->setSpeed(2);
    // At 60 frames a second, 30 frames at speed 2 move the clip on by one second, which is one
    // full pass of Spin. Normalized time keeps counting across loops, so about 0.25 becomes about
    // 1.25 and does not wrap back.
    world.RunFrames(30);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, t + 1.0f, 0.02f);
}

// The frame run while inactive makes sure the animator has been through a frame in that state.
// Activation and trigger then come before the same update, which must not skip the newly active
// object.
TEST_F(AnimatorTest, TriggerOnAnObjectActivatedInTheSameFrameTakesEffect) {
    object->SetActive(false);
    world.RunFrames(1);
    object->SetActive(true);
    animator->SetTrigger("Show");
    world.RunFrames(1);
    EXPECT_EQ(State(), "Showing");
}

// Both switches happen without a frame in between, so the reset is part of switching the object
// off and on, not of an update.
TEST_F(AnimatorTest, DeactivatingTheObjectStartsItOver) {
    animator->Play("Shown");
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(State(), "Hidden");
}

TEST_F(AnimatorTest, AnimatorCreatedInactiveWorksOnceActivated) {
    auto* hidden = world.CreateGameObject("Later");
    hidden->SetActive(false);
    auto* late = hidden->AddComponent<Animator>();
    late->SetController(animator->controller());
    late->SetTrigger("Show");
    world.RunFrames(2);
    EXPECT_EQ(late->currentStateName(), "Hidden") << "an inactive animator does not update";
    hidden->SetActive(true);
    // Set again after activation, so the result does not depend on whether the trigger set while
    // inactive was kept.
    late->SetTrigger("Show");
    world.RunFrames(1);
    EXPECT_EQ(late->currentStateName(), "Showing");
}

// The event sits at 0.5 seconds, the same moment the exit transition becomes due. It must still be
// delivered before Showing is left, and the extra second afterwards must not deliver it again.
TEST_F(AnimatorTest, EventsCallTheNamedReceiverWithTheirString) {
    std::vector<std::string> got;
    AnimationEventReceivers::On(*object, "AlertObservers", [&](const std::string& s) { got.push_back(s); });
    animator->SetTrigger("Show");
    ASSERT_TRUE(world.RunUntil([&] { return State() == "Shown"; }, 2));
    EXPECT_EQ(got, (std::vector<std::string>{"ShowDone"}));
    world.RunFor(1);
    EXPECT_EQ(got.size(), 1u) << "a clip that does not loop fires its events once";
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsEveryPass) {
    int ticks = 0;
    AnimationEventReceivers::On(*object, "Tick", [&](const std::string& s) {
        EXPECT_EQ(s, "q");
        ++ticks;
    });
    animator->Play("Spinning");
    // The event is due at 0.25, 1.25 and 2.25 seconds, and the next one would come at 3.25. Ending
    // at 3.1 keeps clear of both neighbours, so frame rounding cannot change the count.
    world.RunFor(3.1f);
    EXPECT_EQ(ticks, 3);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsAndReceiverDiesWithItsOwner) {
    struct Owner : engine::Component {};
    auto* ownerObject = world.CreateGameObject("Owner");
    auto* owner = ownerObject->AddComponent<Owner>();
    int calls = 0;
    // The last argument ties the receiver to `owner`: once that component is gone, the callback
    // must not run. The event is then left without a receiver, which is logged with the function's
    // name.
    AnimationEventReceivers::On(
        *object, "AlertObservers", [&](const std::string&) { ++calls; }, owner);
    world.DestroyImmediate(ownerObject);
    engine::LogCapture log;
    animator->SetTrigger("Show");
    world.RunFor(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("AlertObservers"));
}

// Both receivers run from inside the animator's own update and pull the object away beneath it.
// Deactivating also starts the state machine over, hence Hidden and not Showing or Shown.
TEST_F(AnimatorTest, ReceiverMayDeactivateOrDestroyTheAnimatedObject) {
    AnimationEventReceivers::On(*object, "AlertObservers",
                                [&](const std::string&) { object->SetActive(false); });
    animator->SetTrigger("Show");
    world.RunFor(1);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_EQ(State(), "Hidden");

    object->SetActive(true);
    AnimationEventReceivers::On(*object, "AlertObservers",
                                [&](const std::string&) { world.DestroyImmediate(object); });
    animator->SetTrigger("Show");
    world.RunFor(1);  // must not touch the destroyed animator
    // `object` and `animator` now dangle, so nothing can be checked through them. Reaching this
    // line is the result.
    SUCCEED();
}

// Without a controller there are no states or parameters to look up, yet triggers, Play and
// updates must all be accepted, and the state info reads as empty.
TEST_F(AnimatorTest, ClearingTheControllerLeavesNoState) {
    animator->SetController(nullptr);
    EXPECT_EQ(State(), "");
    animator->SetTrigger("Show");
    animator->Play("Shown");
    world.RunFrames(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().length, 0.0f);
}

// Each text breaks one rule, and each must surface as AnimDataError, including wrong value types.
// `what` serves both as the name handed to the parser and as the message when a case does not
// throw.
TEST(AnimatorControllerParse, RejectsBadData) {
    struct Case {
        const char* what;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"not json", "{"},
        {"no states", R"({"states": []})"},
        {"unknown default", R"({"states": [{"name": "A"}], "defaultState": "B"})"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})"},
        {"unknown target",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})"},
        {"undeclared trigger",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "T"}]})"},
        {"transition with no condition",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})"},
        {"unknown clip", R"({"states": [{"name": "A", "clip": "X"}]})"},
        {"bad clip property",
         R"({"states": [{"name": "A", "clip": {"curves": [{"property": "size", "keys": [[0, 1]]}]}}]})"},
        {"wrong value type", R"({"states": [{"name": 5}]})"},
        {"bad key",
         R"({"states": [{"name": "A", "clip": {"curves": [{"property": "alpha", "keys": [[0, "x"]]}]}}]})"},
    };
    for (auto& c : cases) EXPECT_THROW(ParseControllerText(c.text, c.what), AnimDataError) << c.what;
}

}  // namespace
}  // namespace platform::anim
