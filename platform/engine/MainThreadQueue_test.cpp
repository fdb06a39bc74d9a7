/*
 * Checks the queue as a running world drives it: work waits for a frame, keeps its order, and at
 * shutdown runs before objects are destroyed. Results are collected in locals that the posted
 * lambdas capture by reference or pointer.
 */
#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/testing/TestWorld.h"

using namespace platform::engine;
using platform::engine::testing::TestWorld;

TEST(MainThreadQueue, WorkPostedFromOtherThreadsRunsOnTheFrameThreadInOrder) {
    TestWorld world;
    std::vector<int> seen;
    std::thread::id ranOn;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                world.queue().Post([&, t, i] {
                    // Needs no lock: posting is concurrent, but the work runs later on the one
                    // thread that runs frames.
                    seen.push_back(t * 1000 + i);
                    ranOn = std::this_thread::get_id();
                });
        });
    for (auto& p : posters) p.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before a frame";
    world.RunFrames(1);
    ASSERT_EQ(seen.size(), 400u);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // FIFO per poster.
    std::vector<int> last(4, -1);
    for (int v : seen) {
        // The value 2017 is item 17 of poster 2, so it must exceed the last item seen from that
        // poster. Order between posters is left open.
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    int runs = 0;
    // Declared before the world so that it outlives the queue, which still holds a copy referring
    // to it.
    std::function<void()> again;
    TestWorld world;
    again = [&] {
        ++runs;
        world.queue().Post(again);
    };
    world.queue().Post(again);
    world.RunFrames(3);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(world.queue().Pending(), 1u);
}

TEST(MainThreadQueue, AtShutdownPostedWorkRunsBeforeTheObjectsGoAndLaterWorkIsDropped) {
    struct Target : Component {
        std::vector<std::string>* log;
        void OnDestroy() override {
            log->push_back("destroyed");
            // Captures the log pointer by value, since the component itself is going away.
            world().queue().Post([l = log] { l->push_back("posted while destroying"); });
        }
    };
    std::vector<std::string> log;
    {
        TestWorld world;
        auto* target = world.CreateGameObject("t")->AddComponent<Target>();
        target->log = &log;
        Ref<Target> ref(target);
        world.queue().Post([&log, ref] { log.push_back(ref ? "completion saw its target" : "target gone"); });
    }
    EXPECT_EQ(log, (std::vector<std::string>{"completion saw its target", "destroyed"}));
}
