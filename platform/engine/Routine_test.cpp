/*
 * Exercises routines end to end in a TestWorld, whose frames are advanced by hand. Small
 * coroutines write their steps to a Recorder's log, and the tests compare that log after a chosen
 * number of frames or seconds. This shows both the order of steps and the frame in which a wait
 * ends. The later tests share a fixture and cover clocks, conditions, waiting on handles, stopping
 * and exceptions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

struct Recorder : Component {
    std::vector<std::string> log;
};

// Meets the KeepWaitingObject concept through keepWaiting() alone, with no base class.
struct Gate {
    bool open = false;
    bool keepWaiting() const { return !open; }
};

Routine Steps(Recorder* r, Gate* gate) {
    r->log.push_back("start");
    co_await NextFrame{};
    r->log.push_back("frame");
    co_await WaitForSeconds{0.5f};
    r->log.push_back("seconds");
    // Awaiting an lvalue captures a reference, so the caller's Gate must outlive this wait.
    co_await *gate;
    r->log.push_back("gate");
}

Routine Child(Recorder* r) {
    r->log.push_back("child-begin");
    co_await WaitForSeconds{0.1f};
    r->log.push_back("child-end");
}

Routine Parent(Recorder* r) {
    r->log.push_back("parent-begin");
    co_await Child(r);
    r->log.push_back("parent-end");
}

// Logs before its first wait, so the log holds one entry from the start plus one per frame run.
Routine Forever(Recorder* r) {
    for (;;) {
        r->log.push_back("tick");
        co_await NextFrame{};
    }
}

}  // namespace

TEST(Routine, RunsAtOnceUpToItsFirstWaitThenFollowsEachWaitKind) {
    TestWorld world;
    auto* r = world.CreateGameObject("r")->AddComponent<Recorder>();
    Gate gate;
    r->StartRoutine(Steps(r, &gate));
    EXPECT_EQ(r->log, std::vector<std::string>{"start"});
    world.RunFrames(1);
    EXPECT_EQ(r->log.back(), "frame");
    // 0.4 s falls short of the 0.5 s wait; the further 0.2 s brings the total to 0.6 s and passes
    // it.
    world.RunFor(0.4f);
    EXPECT_EQ(r->log.back(), "frame");
    world.RunFor(0.2f);
    EXPECT_EQ(r->log.back(), "seconds");
    world.RunFrames(3);
    EXPECT_EQ(r->log.back(), "seconds");
    gate.open = true;
    world.RunFrames(1);
    EXPECT_EQ(r->log.back(), "gate");
}

TEST(Routine, NestedRoutineResumesItsParentWhenItEnds) {
    TestWorld world;
    auto* r = world.CreateGameObject("r")->AddComponent<Recorder>();
    auto handle = r->StartRoutine(Parent(r));
    // The child's first step is already logged although no frame has run, because a nested routine
    // starts within its parent's await.
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    world.RunFor(0.2f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    TestWorld world;
    auto* go = world.CreateGameObject("r");
    auto* r = go->AddComponent<Recorder>();
    auto handle = r->StartRoutine(Forever(r));
    world.RunFrames(2);
    // One tick at the start and one for each of the two frames.
    EXPECT_EQ(r->log.size(), 3u);
    go->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    world.RunFrames(2);
    EXPECT_EQ(r->log.size(), 3u);
    // Reactivating does not revive the stopped routine, so a new one is started to test
    // destruction separately.
    go->SetActive(true);
    handle = r->StartRoutine(Forever(r));
    world.DestroyImmediate(go);
    EXPECT_FALSE(handle.IsRunning());
    // Runs frames after the destruction: a routine still resumed here would write to a Recorder
    // that is gone.
    world.RunFrames(2);
}

namespace {

Routine WaitGameSeconds(Recorder* r, float s) {
    co_await WaitForSeconds{s};
    r->log.push_back("game");
}

Routine WaitRealSeconds(Recorder* r, float s) {
    co_await WaitForSecondsRealtime{s};
    r->log.push_back("real");
}

// The flag picks the wait type, so the same predicate can be tried with both opposite meanings.
Routine WaitFor(Recorder* r, std::function<bool()> pred, bool until) {
    if (until)
        co_await WaitUntil{pred};
    else
        co_await WaitWhile{pred};
    r->log.push_back("passed");
}

// Counts the calls to keepWaiting(), which exposes how often the scheduler polls.
struct SharedGate {
    int checks = 0;
    bool open = false;
    bool keepWaiting() {
        ++checks;
        return !open;
    }
};

Routine WaitShared(Recorder* r, std::shared_ptr<SharedGate> gate) {
    co_await gate;
    r->log.push_back("shared");
}

Routine WaitOther(Recorder* r, RoutineHandle other) {
    co_await other;
    r->log.push_back("other done");
}

Routine Throws(Recorder* r) {
    r->log.push_back("before");
    co_await NextFrame{};
    throw std::runtime_error("bad move");
}

// The stop request comes from inside the running body, so execution goes on to the next co_await
// and ends there.
Routine StopsItself(Recorder* r) {
    r->log.push_back("once");
    r->StopAllRoutines();
    co_await NextFrame{};
    r->log.push_back("never");
}

// The world is declared first because members are initialised in order and the other two are made
// from it.
struct RoutineTest : ::testing::Test {
    TestWorld world;
    GameObject* go = world.CreateGameObject("r");
    Recorder* r = go->AddComponent<Recorder>();
};

}  // namespace

// A frame is 1/60 s. The real wait sees 30 paused plus 31 normal frames, 61/60 s, and ends. At
// half speed the game wait has 91/120 s after the next 60 frames, still under 1 s, and 151/120 s
// after the last 60.
TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleAndPauseRealSecondsDoNot) {
    r->StartRoutine(WaitGameSeconds(r, 1.0f));
    r->StartRoutine(WaitRealSeconds(r, 1.0f));
    world.clock().setTimeScale(0.5f);
    world.SetApplicationPaused(true);
    world.RunFrames(30);
    world.SetApplicationPaused(false);
    EXPECT_TRUE(r->log.empty());
    world.RunFrames(31);
    EXPECT_EQ(r->log, std::vector<std::string>{"real"}) << "real time kept counting while paused";
    world.RunFrames(60);
    EXPECT_EQ(r->log, std::vector<std::string>{"real"}) << "game time ran at half speed";
    world.RunFrames(60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "game"}));
    EXPECT_GT(world.clock().realtimeSinceStartup(), world.clock().time());
    // 181 frames ran, and the 30 paused ones do not count towards unscaled time, which leaves 151.
    EXPECT_FLOAT_EQ(world.clock().unscaledTime(), 151.0f / 60.0f);
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileAreCheckedAtOnceThenEachFrame) {
    bool flag = true;
    r->StartRoutine(WaitFor(
        r, [&] { return flag; }, true));
    EXPECT_EQ(r->log, std::vector<std::string>{"passed"}) << "an already true condition does not wait";
    r->log.clear();
    // The same true flag now blocks, since WaitWhile holds for as long as its predicate is true.
    r->StartRoutine(WaitFor(
        r, [&] { return flag; }, false));
    EXPECT_TRUE(r->log.empty());
    world.RunFrames(3);
    EXPECT_TRUE(r->log.empty());
    flag = false;
    world.RunFrames(1);
    EXPECT_EQ(r->log, std::vector<std::string>{"passed"});
}

TEST_F(RoutineTest, KeepWaitingObjectHeldBySharedPointerIsCheckedOncePerFrame) {
    auto gate = std::make_shared<SharedGate>();
    r->StartRoutine(WaitShared(r, gate));
    // This one check comes from await_ready during the start; four frames then add four more.
    EXPECT_EQ(gate->checks, 1);
    world.RunFrames(4);
    EXPECT_EQ(gate->checks, 5);
    gate->open = true;
    world.RunFrames(1);
    EXPECT_EQ(r->log, std::vector<std::string>{"shared"});
    world.RunFrames(2);
    // The sixth check found the gate open, and a finished routine is not polled again.
    EXPECT_EQ(gate->checks, 6);
}

TEST_F(RoutineTest, ARoutineCanWaitForAnotherByHandle) {
    auto slow = r->StartRoutine(WaitGameSeconds(r, 0.5f));
    // Started after the routine it waits for, so it comes later in the scheduler's order and can
    // see that one end within the same Tick.
    r->StartRoutine(WaitOther(r, slow));
    world.RunFor(0.4f);
    EXPECT_TRUE(r->log.empty());
    world.RunFor(0.2f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"game", "other done"}));

    // Stopping the awaited routine releases the waiter too.
    r->log.clear();
    auto forever = r->StartRoutine(Forever(r));
    r->StartRoutine(WaitOther(r, forever));
    r->StopRoutine(forever);
    r->StopRoutine(forever);  // harmless twice
    // Stopping marks the target done at once, but the waiter needs a frame to notice.
    world.RunFrames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"tick", "other done"}));
}

TEST_F(RoutineTest, StopsWithItsComponentAndNeverStartsOnAnInactiveObject) {
    auto h = r->StartRoutine(Forever(r));
    world.DestroyImmediate(r);
    EXPECT_FALSE(h.IsRunning());
    auto* other = go->AddComponent<Recorder>();
    go->SetActive(false);
    // The empty log below shows that the body did not run even up to its first wait.
    EXPECT_FALSE(other->StartRoutine(Forever(other)).IsRunning());
    EXPECT_TRUE(other->log.empty());
    EXPECT_EQ(world.routines().RunningCount(), 0);
}

// The throw happens on the first frame, inside the scheduler's Tick. It must end up in the log
// rather than pass out of RunFrames.
TEST_F(RoutineTest, AnExceptionStopsTheRoutineAndIsLogged) {
    LogCapture capture;
    auto h = r->StartRoutine(Throws(r));
    world.RunFrames(2);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("bad move"));
    EXPECT_EQ(r->log, std::vector<std::string>{"before"});
}

TEST_F(RoutineTest, ARoutineMayStopItselfWhileRunning) {
    auto h = r->StartRoutine(StopsItself(r));
    // Already false without a frame having run: the pending stop takes effect when the first
    // Resume returns.
    EXPECT_FALSE(h.IsRunning());
    world.RunFrames(2);
    EXPECT_EQ(r->log, std::vector<std::string>{"once"});
}
