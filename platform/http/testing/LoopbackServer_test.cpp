#include "platform/http/testing/LoopbackServer.h"

#include <gtest/gtest.h>

namespace platform::http::testing {
namespace {

// Destroyed right after it was made, before its thread had a chance to run, the server used to wait
// for ever for a stop that had come too early.
TEST(LoopbackServer, StopsCleanlyAtAnyMoment) {
    for (int i = 0; i < 300; ++i) {
        LoopbackServer server;
        if (i % 30 != 0) continue;
        httplib::Client client("127.0.0.1", server.port());
        auto answer = client.Get("/date");
        ASSERT_TRUE(answer) << "round " << i;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, "hello");
    }
}

TEST(LoopbackServer, TheClosedPortRefusesConnections) {
    httplib::Client client("127.0.0.1", ClosedPort());
    EXPECT_FALSE(client.Get("/date"));
    EXPECT_EQ(ClosedPort(), ClosedPort());
}

}  // namespace
}  // namespace platform::http::testing
