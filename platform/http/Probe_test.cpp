/*
 * Checks which probe a setting selects and how each kind delivers its answer. The device clock
 * probe is given a fixed time and needs only a frame; the URL probe talks to a loopback server, so
 * the test waits for the client's workers before running the frame that delivers the answer.
 */
#include "platform/http/Probe.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/http/HttpDate.h"
#include "platform/http/testing/LoopbackServer.h"

using namespace platform::http;
using namespace std::chrono;
using platform::engine::testing::TestWorld;

namespace {

TEST(Probe, TheSettingPicksDeviceClockOrUrl) {
    TestWorld world;
    auto& client = world.Service<HttpClient>();
    // The temporary probe lives until the end of the statement, so the cast pointer is compared
    // while still valid.
    EXPECT_NE(dynamic_cast<DeviceClockProbe*>(MakeProbe(client, "").get()), nullptr);
    EXPECT_NE(dynamic_cast<DeviceClockProbe*>(MakeProbe(client, kDeviceClockProbeUrl).get()), nullptr);
    auto probe = MakeProbe(client, "https://time.example/now");
    auto* url = dynamic_cast<UrlProbe*>(probe.get());
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->url(), "https://time.example/now");
}

TEST(Probe, DeviceClockAnswersWithItsTimeAtTheNextFrame) {
    TestWorld world;
    auto& client = world.Service<HttpClient>();
    // The 700 ms check that the header is rounded down: 14:05:09.7 must give 14:05:09.
    auto now = sys_days(year(2024) / 3 / 10) + hours(14) + minutes(5) + seconds(9) + milliseconds(700);
    DeviceClockProbe probe(client, [now] { return system_clock::time_point(now); });
    bool called = false;
    auto request = probe.Fetch(20, [&](const HttpResponse&) { called = true; });
    // Fetch must not run the callback itself, even though the answer is ready at once.
    EXPECT_FALSE(called);
    world.RunFrames(1);
    ASSERT_TRUE(called);
    auto& r = request->response();
    EXPECT_EQ(r.outcome, HttpOutcome::Success);
    EXPECT_EQ(r.status, 200);
    // Asking for "date" also checks that case is ignored, since the probe adds "Date".
    EXPECT_EQ(r.headers.Get("date"), "Sun, 10 Mar 2024 14:05:09 GMT");
    EXPECT_EQ(ParseHttpDate(r.headers.Get("date")), floor<seconds>(now));
}

TEST(Probe, UrlProbeReadsTheServersDate) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    platform::http::testing::LoopbackServer server;
    TestWorld world;
    auto& client = world.Service<HttpClient>();
    UrlProbe probe(client, server.Url("/date"));
    auto request = probe.Fetch(20);
    ASSERT_TRUE(platform::http::testing::WaitForWorkers(client));
    world.RunFrames(1);
    ASSERT_TRUE(request->response().ok());
    EXPECT_EQ(ParseHttpDate(request->response().headers.Get("Date")),
              sys_days(year(1994) / 11 / 6) + hours(8) + minutes(49) + seconds(37));
}

}  // namespace
