/*
 * Runs ReportSender against a loopback HTTP server and a test world whose frames and clock the
 * tests advance themselves. A typical case stores the endpoint preference, sends, waits for the
 * client's workers and then runs a frame to receive the answer. The shared Hold keeps a POST to
 * "/hold" in flight, which the time-out and one-at-a-time cases need.
 */
#include "menus/forms/ReportSender.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/http/testing/LoopbackServer.h"

namespace {

namespace http = platform::http;
using platform::engine::testing::TestWorld;
using platform::engine::testing::WaitUntil;
using platform::http::testing::LoopbackServer;
using platform::http::testing::WaitForWorkers;

const http::FormFields kFields = {
    {"action", "sendemail"}, {"email", "a@b.com"}, {"message", "<br> oi </br>"}};

// The loopback server's pages answer GET; reports are POSTs, so two pages of their own: "/fail"
// answers 500, "/hold" keeps the report until released.
struct Hold {
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    // Atomic because the handler increments it before taking the mutex, while the test polls it
    // without the mutex.
    std::atomic<int> arrived = 0;
    // The flag is never reset, so later "/hold" requests pass straight through and a second call
    // changes nothing.
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        cv.notify_all();
    }
};

std::unique_ptr<httplib::Server> ReportPages(Hold& hold) {
    auto server = std::make_unique<httplib::Server>();
    server->Post("/fail", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("down", "text/plain");
    });
    server->Post("/hold", [&hold](const httplib::Request&, httplib::Response& res) {
        // Counted before the wait, so a test can tell that its report has arrived and is being
        // held.
        ++hold.arrived;
        std::unique_lock lock(hold.mutex);
        // The predicate covers a release that came before the wait as well as spurious wake-ups.
        hold.cv.wait(lock, [&] { return hold.released; });
        res.set_content("late", "text/plain");
    });
    return server;
}

class ReportSenderTest : public ::testing::Test {
  protected:
    ReportSenderTest() { platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error); }
    // The destructor body runs before the members are destroyed, so a handler still parked in
    // "/hold" is woken while the server and the hold exist.
    ~ReportSenderTest() override { hold.Release(); }

    void Endpoint(const std::string& url) { world.prefs().SetString(ReportSender::kEndpointKey, url); }
    // Sends and runs the answer in; nullopt when no answer came.
    std::optional<http::HttpResponse> SendAndWait() {
        std::optional<http::HttpResponse> seen;
        EXPECT_TRUE(sender.Send(kFields, [&](const http::HttpResponse& r) { seen = r; }));
        EXPECT_FALSE(seen) << "answers come at a later frame";
        EXPECT_TRUE(WaitForWorkers(world.Service<http::HttpClient>()));
        // The finished transfer alone does not call back; this frame runs the callback that fills
        // `seen`.
        world.RunFrames(1);
        return seen;
    }

    // Declaration order matters: the handlers keep a reference to `hold`, so it must be destroyed
    // after the server. In the same way, `sender` needs the world built before it.
    Hold hold;
    LoopbackServer server{ReportPages(hold)};
    TestWorld world;
    platform::engine::World::Scope scope{world};
    ReportSender& sender = world.Service<ReportSender>();
};

TEST_F(ReportSenderTest, PostsTheFieldsToTheEndpoint) {
    Endpoint(server.Url("/form"));
    auto r = SendAndWait();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, http::HttpOutcome::Success);
    // The page answers with the content type and the decoded fields, so this shows that the
    // markup, the blanks and the "@" survive URL encoding.
    EXPECT_EQ(r->body,
              "type=application/x-www-form-urlencoded;action=sendemail;email=a@b.com;message=<br> oi </br>;");
    EXPECT_FALSE(sender.busy());
}

TEST_F(ReportSenderTest, AnErrorStatusIsAFailure) {
    Endpoint(server.Url("/fail"));
    auto r = SendAndWait();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, http::HttpOutcome::HttpError);
    EXPECT_EQ(r->status, 500);
}

TEST_F(ReportSenderTest, TimesOutAfterTenSecondsOnTheWorldClock) {
    Endpoint(server.Url("/hold"));
    std::optional<http::HttpResponse> seen;
    ASSERT_TRUE(sender.Send(kFields, [&](const http::HttpResponse& r) { seen = r; }));
    // The clock may only be moved once the report is held by the server, so that the time-out hits
    // a request in flight.
    ASSERT_TRUE(WaitUntil([&] { return hold.arrived == 1; }));
    // 9.8 s stays below the 10 s limit; the 0.4 s added later makes 10.2 s, which is past it.
    world.RunFor(9.8f);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(sender.busy());
    world.RunFor(0.4f);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->outcome, http::HttpOutcome::TimedOut);
    EXPECT_FALSE(sender.busy());
    // The sender has given up, but the handler is still blocked. Releasing it lets the worker
    // finish before the fixture goes away.
    hold.Release();
    EXPECT_TRUE(WaitForWorkers(world.Service<http::HttpClient>()));
}

TEST_F(ReportSenderTest, OneReportAtATime) {
    Endpoint(server.Url("/hold"));
    int first = 0, second = 0;
    ASSERT_TRUE(sender.Send(kFields, [&](const http::HttpResponse&) { ++first; }));
    ASSERT_TRUE(WaitUntil([&] { return hold.arrived == 1; }));
    EXPECT_FALSE(sender.Send(kFields, [&](const http::HttpResponse&) { ++second; }));
    hold.Release();
    ASSERT_TRUE(WaitForWorkers(world.Service<http::HttpClient>()));
    world.RunFrames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(hold.arrived, 1) << "the refused report never reached the server";
    // The first report is done, so the sender accepts again; "/hold" is already released and does
    // not park this one.
    EXPECT_TRUE(sender.Send(kFields, [&](const http::HttpResponse&) { ++second; }));
}

TEST_F(ReportSenderTest, OnlyHttpsOrLoopbackAddressesAreUsed) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // "127.0.0.1.exemplo.com" starts like a loopback address, but its fifth part is not a number,
    // so it is refused.
    const Case cases[] = {
        {"https://relatorios.exemplo.com/enviar", true},
        {"http://127.0.0.1:8080/form", true},
        {"http://localhost/form", true},
        {"http://[::1]:9/form", true},
        {"http://relatorios.exemplo.com/enviar", false},
        {"http://127.0.0.1.exemplo.com/form", false},
        {"ftp://127.0.0.1/form", false},
        {"nada", false},
    };
    for (auto& c : cases) EXPECT_EQ(ReportSender::EndpointAllowed(c.url), c.allowed) << c.url;

    // A refused address still gets an answer, delivered through the callback in the form of a
    // connection failure.
    Endpoint("http://relatorios.exemplo.com/enviar");
    auto r = SendAndWait();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->outcome, http::HttpOutcome::ConnectionError);
    EXPECT_FALSE(r->error.empty());
}

TEST_F(ReportSenderTest, TheOnDeviceDefaultKeepsTheReportInTheDataFolder) {
    // No endpoint is set here, so both reports take the on-device route. The second round shows
    // that the file is appended to, not replaced; the exact comparison needs a data folder without
    // earlier reports.
    for (int i = 0; i < 2; ++i) {
        auto r = SendAndWait();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->outcome, http::HttpOutcome::Success);
    }
    std::ifstream in(sender.LocalFile());
    std::stringstream text;
    text << in.rdbuf();
    const std::string one = "action: sendemail\nemail: a@b.com\nmessage: <br> oi </br>\n----\n";
    EXPECT_EQ(text.str(), one + one);
}

}  // namespace
