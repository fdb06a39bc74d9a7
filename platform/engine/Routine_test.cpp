#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

namespace {

struct Recorder : Component {
    std::vector<std::string> log;
};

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
    EXPECT_EQ(r->log.size(), 3u);
    go->SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    world.RunFrames(2);
    EXPECT_EQ(r->log.size(), 3u);
    go->SetActive(true);
    handle = r->StartRoutine(Forever(r));
    world.DestroyImmediate(go);
    EXPECT_FALSE(handle.IsRunning());
    world.RunFrames(2);
}
