/*
 * Checks the date format on fixed times, then asks a real server on a free loopback port for its
 * time, for an unknown path, and once more after it stopped.
 */
#include "platform/backend/TimePage.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>

namespace platform::backend {
namespace {

TEST(TimePage, AnswersTheTimeWithADateHeaderAndNothingElse) {
    EXPECT_EQ(TimePage::HttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
    // 1798297200 is 20813 whole days and 54000 seconds, hence 15:00:00.
    EXPECT_EQ(TimePage::HttpDate(1798297200), "Sat, 26 Dec 2026 15:00:00 GMT");

    TimePage page;
    page.Start("127.0.0.1", 0);
    ASSERT_GT(page.port(), 0);
    httplib::Client client("127.0.0.1", page.port());
    client.set_connection_timeout(30);
    client.set_read_timeout(30);
    // Taken before the request, so the served second may equal it but not precede it.
    auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto time = client.Get("/time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    EXPECT_TRUE(time->has_header("Date"));
    EXPECT_GE(std::stoll(time->body), before);
    auto other = client.Get("/admin");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    page.Stop();
    EXPECT_FALSE(client.Get("/time"));
}

}  // namespace
}  // namespace platform::backend
