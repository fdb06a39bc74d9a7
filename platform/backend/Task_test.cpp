/*
 * Pins down when a task's outcome becomes visible: a TaskSource finishes the task, but the change
 * and its continuations wait until a frame drains the world's queue. The cases share one pattern,
 * which is to build a source on the fixture's dispatcher, finish it, check that nothing has
 * changed yet where that matters, run frames, then look at the task. Frames run on the test's own
 * thread, so nothing here needs a lock or a wait.
 */
#include "platform/backend/Task.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/testing/TestWorld.h"

namespace platform::backend {
namespace {

struct TaskTest : ::testing::Test {
    // Declared before the dispatcher, whose initialiser takes this world's queue; members are
    // built in the order they are declared.
    engine::testing::TestWorld world;
    DispatcherPtr dispatcher = std::make_shared<Dispatcher>(world.queue());
};

TEST_F(TaskTest, EndsOnlyWhenTheQueueDrainsAndNeverInsideTheCall) {
    TaskSource<int> source(dispatcher);
    auto task = source.task();
    int seen = 0;
    task.ContinueWith([&](const Task<int>& t) { seen = t.Result(); });
    source.Complete(7);
    EXPECT_FALSE(task.IsDone());
    EXPECT_EQ(seen, 0);
    world.RunFrames(1);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 7);
    EXPECT_EQ(seen, 7);

    // A continuation added to an ended task waits for the next drain as well.
    int late = 0;
    task.ContinueWith([&](const Task<int>& t) { late = t.Result(); });
    EXPECT_EQ(late, 0);
    world.RunFrames(1);
    EXPECT_EQ(late, 7);
}

TEST_F(TaskTest, FirstOutcomeWinsAndStatesArePollable) {
    struct Case {
        const char* name;
        std::function<void(TaskSource<void>&)> finish;
        TaskStatus expected;
    };
    std::vector<Case> cases = {
        {"complete",
         [](auto& s) {
             // Both outcomes are given before a frame runs, so the first must win while it is
             // still undelivered.
             s.Complete();
             s.Fail("late");
         },
         TaskStatus::Completed},
        {"fail",
         [](auto& s) {
             s.Fail(TaskFailure{"bad", {{12, "x"}, {13, "y"}}});
             s.Complete();
         },
         TaskStatus::Failed},
        {"cancel",
         [](auto& s) {
             s.Cancel();
             s.Complete();
         },
         TaskStatus::Cancelled},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskSource<void> source(dispatcher);
        auto task = source.task();
        c.finish(source);
        // The outcome is given but not yet drained, so polling still reports a running task.
        EXPECT_EQ(task.Status(), TaskStatus::Running);
        world.RunFrames(1);
        EXPECT_EQ(task.Status(), c.expected);
        EXPECT_TRUE(task.IsDone());
        if (c.expected == TaskStatus::Failed) {
            EXPECT_EQ(task.Failure().message, "bad");
            ASSERT_EQ(task.Failure().errors.size(), 2u);
            EXPECT_EQ(task.Failure().errors[1].code, 13);
        } else {
            EXPECT_TRUE(task.Failure().message.empty());
        }
    }
}

TEST_F(TaskTest, CompletionFromAnotherThreadRunsOnTheMainThread) {
    TaskSource<std::string> source(dispatcher);
    std::thread::id continuationThread;
    // A default thread id matches no running thread, so the check below also fails when the
    // continuation did not run.
    source.task().ContinueWith([&](const auto&) { continuationThread = std::this_thread::get_id(); });
    // The worker finishes a copy of the source, and the join before the frame makes sure the
    // outcome is queued by then.
    std::thread worker([source]() mutable { source.Complete("done"); });
    worker.join();
    world.RunFrames(1);
    EXPECT_EQ(continuationThread, std::this_thread::get_id());
    EXPECT_EQ(source.task().Result(), "done");
}

TEST_F(TaskTest, ClosedDispatcherDropsWork) {
    TaskSource<int> source(dispatcher);
    dispatcher->Close();
    // The dispatcher refuses the work instead of keeping it, so the frames find nothing to run and
    // the task stays unfinished.
    source.Complete(1);
    world.RunFrames(2);
    EXPECT_FALSE(source.task().IsDone());
    EXPECT_EQ(world.queue().Pending(), 0u);
}

}  // namespace
}  // namespace platform::backend
