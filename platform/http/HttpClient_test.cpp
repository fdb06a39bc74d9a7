/*
 * Tests the HTTP client against a local server from a world on a simulated clock. Two kinds of
 * waiting alternate: WaitUntil and WaitForWorkers wait in real time for other threads, while
 * RunFrames and RunFor step the world, which delivers answers and checks deadlines. Keeping them
 * apart lets a test look at the moment when an answer has arrived but has not been delivered.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/http/testing/LoopbackServer.h"

using namespace platform::http;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::engine::testing::WaitUntil;
using platform::http::testing::ClosedPort;
using platform::http::testing::LoopbackServer;
using platform::http::testing::WaitForWorkers;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    // Hides the warnings that refused URLs log on purpose in these tests.
    HttpClientTest() { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }

    // Runs one request to its end: waits for the worker in real time, then one frame delivers it.
    HttpResponse Run(const HttpRequestPtr& request) {
        EXPECT_TRUE(WaitForWorkers(client));
        world.RunFrames(1);
        EXPECT_TRUE(request->isDone());
        return request->response();
    }

    // The order matters: members are destroyed in reverse, so the world stops the client and joins
    // its workers while the server still exists.
    LoopbackServer server;
    TestWorld world;
    HttpClient& client = world.Service<HttpClient>();
};

TEST_F(HttpClientTest, GetDeliversBodyAndHeadersOnTheMainThread) {
    std::optional<HttpResponse> seen;
    std::thread::id thread;
    World* current = nullptr;
    auto request = client.Get(server.Url("/date"), 20, [&](const HttpResponse& r) {
        seen = r;
        thread = std::this_thread::get_id();
        current = World::Current();
    });
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(request->keepWaiting());
    // From here on the answer sits in the queue, as a worker counts as finished only after posting
    // it.
    ASSERT_TRUE(WaitForWorkers(client));
    EXPECT_FALSE(seen) << "answers wait for the frame";
    world.RunFrames(1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_EQ(current, &world);
    EXPECT_EQ(seen->outcome, HttpOutcome::Success);
    EXPECT_EQ(seen->status, 200);
    EXPECT_EQ(seen->body, "hello");
    // HTTP header names ignore case, so each spelling must find the same value.
    for (const char* name : {"date", "Date", "DATE"})
        EXPECT_EQ(seen->headers.Get(name), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_FALSE(seen->headers.Has("x-missing"));
    EXPECT_EQ(request->response().body, "hello");
}

TEST_F(HttpClientTest, FormPostSendsEncodedFields) {
    // The message holds a space, angle brackets, a non-ASCII letter and the form's own separators;
    // an unencoded & or = would split it into further fields.
    auto request =
        client.PostForm(server.Url("/form"),
                        {{"action", "sendemail"}, {"message", "<br>Olá & até = logo"}, {"email", ""}}, 10);
    auto r = Run(request);
    ASSERT_EQ(r.outcome, HttpOutcome::Success);
    // The fields come back ordered by name, not in the order they were sent, and the empty email
    // is still present.
    EXPECT_EQ(r.body,
              "type=application/x-www-form-urlencoded;action=sendemail;email=;message=<br>Olá & até = logo;");
}

TEST_F(HttpClientTest, FailuresAreReportedNeverAsSuccess) {
    struct Case {
        std::string url;
        HttpOutcome outcome;
        int status;
    };
    HttpClientSettings small;
    // Set before the first request, since each request copies the settings when it starts.
    small.maxBodyBytes = 1024;
    client.SetSettings(small);
    // Status 0 goes with cases that yield no usable answer, /big among them, although its transfer
    // had begun. The line break in the last URL would otherwise end the request line and add a
    // header.
    const Case cases[] = {
        {server.Url("/status/404"), HttpOutcome::HttpError, 404},
        {server.Url("/status/500"), HttpOutcome::HttpError, 500},
        {server.Url("/status/204"), HttpOutcome::Success, 204},
        {server.Url("/redirect"), HttpOutcome::HttpError, 302},
        {server.Url("/big"), HttpOutcome::ConnectionError, 0},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/date", HttpOutcome::ConnectionError, 0},
        {"ftp://127.0.0.1/date", HttpOutcome::ConnectionError, 0},
        {"http://127.0.0.1/a\r\nX: y", HttpOutcome::ConnectionError, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        int calls = 0;
        // Counted rather than flagged, to show that a failure also calls back exactly once.
        auto request = client.Get(c.url, 20, [&](const HttpResponse&) { ++calls; });
        auto r = Run(request);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(calls, 1);
        if (r.outcome != HttpOutcome::Success) {
            EXPECT_FALSE(r.error.empty());
        }
    }
    // An error page keeps what the server said.
    auto r = Run(client.Get(server.Url("/status/404"), 20));
    EXPECT_EQ(r.body, "status page");
}

TEST_F(HttpClientTest, TimeOutCountsOnTheWorldClock) {
    int calls = 0;
    auto request = client.Get(server.Url("/stall"), 20, [&](const HttpResponse&) { ++calls; });
    // The request must have reached the server first: the simulated 20 seconds pass in far less
    // real time, and the time-out could otherwise strike before the connection is made.
    ASSERT_TRUE(WaitUntil([&] { return server.stalled() == 1; }));
    // Stops at 19.9 seconds, just short of the deadline; the next 0.2 carry the clock to about
    // 20.1, past it.
    world.RunFor(19.9f);
    EXPECT_FALSE(request->isDone());
    world.RunFor(0.2f);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->response().outcome, HttpOutcome::TimedOut);
    EXPECT_EQ(calls, 1);
    // The transfer was aborted: the worker ends although the server still holds the request.
    EXPECT_TRUE(WaitForWorkers(client));
    server.Release();
    // The aborted worker has posted a result of its own. These frames deliver it, and it must
    // neither call back again nor replace the time-out.
    world.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->response().outcome, HttpOutcome::TimedOut);
}

TEST_F(HttpClientTest, CancelDropsTheAnswer) {
    int calls = 0;
    // With a time-out of 0, only Cancel can end this request.
    auto request = client.Get(server.Url("/stall"), 0, [&](const HttpResponse&) { ++calls; });
    ASSERT_TRUE(WaitUntil([&] { return server.stalled() == 1; }));
    request->Cancel();
    // The outcome is set inside Cancel, with no frame needed.
    EXPECT_EQ(request->response().outcome, HttpOutcome::Cancelled);
    EXPECT_TRUE(WaitForWorkers(client));
    // Gives the cancelled worker's queued result its chance to reach the callback.
    world.RunFrames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, RequestsRunSideBySide) {
    auto slow = client.Get(server.Url("/stall"), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.stalled() == 1; }));
    auto fast = client.Get(server.Url("/date"), 5);
    // Two workers were started, so a count of 1 means that the fast one is done and the stalled
    // one still runs.
    ASSERT_TRUE(WaitUntil([&] { return client.RunningWorkers() == 1; }));
    world.RunFrames(1);
    EXPECT_TRUE(fast->isDone());
    EXPECT_FALSE(slow->isDone());
    server.Release();
    auto r = Run(slow);
    EXPECT_EQ(r.body, "late");
}

// Needs no server, so starts none.
TEST(HttpClientLocal, LocalAnswersArriveAtTheNextFrame) {
    TestWorld world;
    HttpResponse answer;
    answer.outcome = HttpOutcome::Success;
    answer.status = 200;
    bool called = false;
    auto request = world.Service<HttpClient>().AnswerLocally("local", answer,
                                                             [&](const HttpResponse&) { called = true; });
    // Even an answer that is ready at once must wait for a frame.
    EXPECT_FALSE(called);
    EXPECT_FALSE(request->isDone());
    world.RunFrames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(request->isDone());
}

// The world ends while requests run or while their answers wait in the queue.
TEST(HttpClientWorldEnd, RunningRequestsAreCancelledNotCompleted) {
    LoopbackServer server;
    // Declared outside the inner block so that the requests outlive the world and can be examined
    // afterwards.
    HttpRequestPtr stalled, answered;
    int calls = 0;
    {
        TestWorld world;
        auto& client = world.Service<HttpClient>();
        stalled = client.Get(server.Url("/stall"), 0, [&](const HttpResponse&) { ++calls; });
        answered = client.Get(server.Url("/date"), 0, [&](const HttpResponse&) { ++calls; });
        // Sets up both cases at once: one transfer held by the server, the other complete with its
        // answer queued, as no frame has run to deliver it.
        ASSERT_TRUE(WaitUntil([&] { return server.stalled() == 1 && client.RunningWorkers() == 1; }));
        // The world goes away while the server still holds the first request.
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stalled->response().outcome, HttpOutcome::Cancelled);
    // This transfer had succeeded, yet it counts as cancelled because the world ended before
    // delivery.
    EXPECT_EQ(answered->response().outcome, HttpOutcome::Cancelled);
}

}  // namespace
