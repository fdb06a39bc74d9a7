// The real server's ends all say why: a stop signal is logged and closes the rooms, a fatal one is
// reported with a backtrace before the server dies of it. Every wait is bounded.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstring>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/testing/NoCoreFiles.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"
#include "platform/rooms/Client.h"
#include "testing/ServerProcess.h"

namespace {

using platform::engine::testing::TestWorld;
using platform::engine::testing::WaitUntil;
using truco_server_testing::ServerProcess;

std::string SignalName(int signal) {
    return std::string("SIG") + sigabbrev_np(signal);
}

class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, IsLoggedClosesTheRoomsAndExitsZero) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0", "--ping-interval", "0.2"});
    const int port = server.WaitForPort();
    ASSERT_GT(port, 0) << server.Output();

    // A player waiting in a room.
    TestWorld world;
    auto& client = world.Service<platform::rooms::Client>();
    platform::rooms::ClientSettings settings;
    settings.defaultAddress = "127.0.0.1:" + std::to_string(port);
    settings.autoReconnect = false;
    client.Configure(settings);
    ASSERT_TRUE(client.Connect(platform::rooms::AppSettings{"truco"}));
    auto until = [&](const std::function<bool()>& condition) {
        return WaitUntil([&] {
            world.RunFrames(1);
            return condition();
        });
    };
    ASSERT_TRUE(until([&] { return client.isConnectedAndReady(); }));
    ASSERT_TRUE(client.CreateRoom("mesa", {}));
    ASSERT_TRUE(until([&] { return client.inRoom(); }));

    ::kill(server.pid(), GetParam());
    const int status = server.WaitForExit();
    ASSERT_NE(status, -1) << "still running: " << server.Output();
    ASSERT_TRUE(WIFEXITED(status)) << server.Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << server.Output();
    EXPECT_TRUE(WaitUntil([&] {
        return server.Output().find("stopping on signal " + std::to_string(GetParam())) != std::string::npos;
    })) << server.Output();
    EXPECT_TRUE(until([&] { return !client.isConnected(); })) << "the room's connection is still open";
}

INSTANTIATE_TEST_SUITE_P(EveryStopSignal, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) { return SignalName(info.param); });

class FatalSignal : public ::testing::TestWithParam<int> {};

// Sent from outside, as whatever killed a server mid-match may have been: the log still says so.
TEST_P(FatalSignal, IsReportedWithABacktraceAndTheServerDiesOfIt) {
    const platform::engine::testing::NoCoreFiles noCores;
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0"});
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();

    ::kill(server.pid(), GetParam());
    const int status = server.WaitForExit();
    ASSERT_NE(status, -1) << "still running: " << server.Output();
    ASSERT_TRUE(WIFSIGNALED(status)) << server.Output();
    EXPECT_EQ(WTERMSIG(status), GetParam());
    const std::string report =
        "fatal signal " + std::to_string(GetParam()) + " (" + SignalName(GetParam()) + ")";
    // The report's lines, then the backtrace's frames of the server itself.
    EXPECT_TRUE(WaitUntil([&] {
        auto out = server.Output();
        auto at = out.find(report);
        return at != std::string::npos && out.find("truco-server(", at) != std::string::npos;
    })) << server.Output();
}

INSTANTIATE_TEST_SUITE_P(EveryFatalSignal, FatalSignal, ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE),
                         [](const ::testing::TestParamInfo<int>& info) { return SignalName(info.param); });

}  // namespace
