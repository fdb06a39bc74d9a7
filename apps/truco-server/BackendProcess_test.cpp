/*
 * Drives the server binary from outside as a separate process, over TCP, its command line and
 * HTTP, and checks what it stores, answers, logs and returns on exit. Most tests take a fresh data
 * directory, start a server on ports the system picks, read those ports from its output and talk
 * to it through a small JSON client. That client must be welcomed before it asks for anything, and
 * it pairs answers with requests by id. The tests share no server or directory, and each checks
 * the exit status of the servers it starts.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/backend/BackendProtocol.h"
#include "platform/backend/BackendTcpServer.h"
#include "testing/RawConnection.h"
#include "testing/ServerProcess.h"

namespace {
using platform::backend::Json;
using truco_server_testing::RawConnection;
using truco_server_testing::ServerProcess;
namespace wire = platform::backend::wire;

// Only clears the path and leaves it to the server to create the directory. The refusal test
// relies on this when it checks that the directory still does not exist. The process id keeps test
// runs going on at the same time apart.
std::filesystem::path FreshDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("truco-backend-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

// Port 0 lets the system choose a free port, so the real numbers have to be read from the server's
// output. Two servers given the same `dir` one after the other see the same stored data.
std::vector<std::string> Args(const std::filesystem::path& dir) {
    return {"--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data", dir.string()};
}

// One client of the backend over TCP: requests and their answers as JSON.
struct BackendClient {
    explicit BackendClient(int port) : raw(port, "127.0.0.1") {}

    bool Send(std::uint8_t opcode, const Json& body) {
        std::string text = body.dump();
        return raw.SendFrame(static_cast<RawConnection::Op>(opcode),
                             std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    // Has to succeed before the first Ask, as the server takes requests only from a client it has
    // welcomed. False when the send fails or no Welcome comes within 30 seconds.
    bool Hello() {
        if (!Send(wire::kHello,
                  {{"protocol", wire::kProtocolVersion}, {"appId", "truco"}, {"appVersion", "1"}}))
            return false;
        return raw.WaitFor([](auto& f) { return f.opcode == wire::kWelcome; }, 30).has_value();
    }
    // The answer (Ok or Fail) to one request; null when none came.
    Json Ask(Json request) {
        // Ids count up from 1 on each client and come back in the answer, which is how Ask knows
        // its own.
        std::uint64_t id = next++;
        request["id"] = id;
        if (!Send(wire::kRequest, request)) return Json();
        // Events and answers to other ids do not match, so a listener's traffic cannot be mistaken
        // for this answer.
        auto frame = raw.WaitFor(
            [id](auto& f) {
                if (f.opcode != wire::kOk && f.opcode != wire::kFail) return false;
                auto body = wire::ParseBody(f.body);
                return body && (*body)["id"] == id;
            },
            30);
        if (!frame) return Json();
        auto body = *wire::ParseBody(frame->body);
        // Success is told by the frame's opcode, so it is copied into the body, where callers can
        // test it beside the other fields.
        body["ok"] = frame->opcode == wire::kOk;
        return body;
    }
    RawConnection raw;
    std::uint64_t next = 1;
};

TEST(BackendProcess, StartsBesideTheRoomsKeepsEverythingOverARestartAndStopsOnSigterm) {
    auto dir = FreshDir("restart");
    std::string session, uid;
    {
        // The inner block ends the first server before the second one opens the same directory.
        ServerProcess server(Args(dir));
        ASSERT_GT(server.WaitForPort(), 0) << server.Output();
        int port = server.PortAfter(ServerProcess::kBackendListening);
        ASSERT_GT(port, 0) << server.Output();
        // The directory holds accounts and sessions, so its mode must be exactly 0700, open to its
        // owner alone.
        EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);

        BackendClient a(port);
        ASSERT_TRUE(a.Hello());
        auto signIn = a.Ask({{"op", "SignInAnonymously"}});
        ASSERT_TRUE(signIn["ok"]) << signIn.dump();
        session = signIn["value"]["session"];
        uid = signIn["value"]["user"]["uid"];
        // The keys of `values` are paths below the query's path, so Currencies/Coins set to 120 is
        // read back after the restart as a Coins field nested in Currencies.
        auto write = a.Ask({{"op", "Update"},
                            {"query", {{"path", "Players/" + uid}}},
                            {"values", {{"Currencies/Coins", 120}, {"User/NickName", "Ana"}}}});
        ASSERT_TRUE(write["ok"]) << write.dump();
        // Nothing secret reaches the log.
        EXPECT_EQ(server.Output().find(session), std::string::npos);
        EXPECT_EQ(server.Stop(), 0);
    }
    ServerProcess again(Args(dir));
    ASSERT_GT(again.WaitForPort(), 0) << again.Output();
    int port = again.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    BackendClient a(port);
    ASSERT_TRUE(a.Hello());
    // The session was issued by the first process, so this succeeds only if it outlived that
    // process on disk.
    auto resumed = a.Ask({{"op", "Resume"}, {"session", session}});
    ASSERT_TRUE(resumed["ok"]) << resumed.dump();
    EXPECT_EQ(resumed["value"]["user"]["uid"], uid);
    auto read = a.Ask({{"op", "Get"}, {"query", {{"path", "Players/" + uid}}}});
    ASSERT_TRUE(read["ok"]) << read.dump();
    EXPECT_EQ(read["value"]["value"],
              Json::parse(R"({"Currencies":{"Coins":120},"User":{"NickName":"Ana"}})"));
    // Another connection that only names the uid reads nothing private.
    BackendClient b(port);
    ASSERT_TRUE(b.Hello());
    // This connection has said Hello but never signed in. The uid in its request is a bare claim,
    // and must not count as an identity.
    auto other =
        b.Ask({{"op", "Get"}, {"uid", uid}, {"query", {{"path", "Players/" + uid + "/Currencies"}}}});
    EXPECT_FALSE(other["ok"]);
    EXPECT_EQ(other["message"], "Permission denied");
    EXPECT_EQ(again.Stop(), 0);
    std::filesystem::remove_all(dir);
}

// The exit status of `truco-server ARGS`, which ends by itself.
int RunOnce(std::vector<std::string> args, std::string* output) {
    // For runs of the binary that finish on their own, such as the operator's --admin-update.
    // `output` receives all the text the run printed and must not be null.
    ServerProcess tool(std::move(args));
    tool.WaitForPort();  // reads everything up to its exit
    int status = tool.Stop();
    *output = tool.Output();
    return status;
}

TEST(BackendProcess, OperatorWritesComeThroughTheUnixSocketAndReachListeners) {
    auto dir = FreshDir("admin");
    std::string output;
    // No server is running on this directory yet, so the tool finds nobody to pass the write to
    // and exits with 1.
    EXPECT_EQ(RunOnce({"--backend-data", dir.string(), "--admin-update", "Players/x/Violations/Banned=true"},
                      &output),
              1);
    EXPECT_NE(output.find("no backend server answers"), std::string::npos) << output;

    ServerProcess server(Args(dir));
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    // The socket lies inside the data directory, so --backend-data is all the tool needs to find
    // it. Mode 0600 keeps other users of the machine from writing as the operator.
    auto socket = dir / platform::backend::BackendTcpServer::kAdminSocket;
    EXPECT_EQ(std::filesystem::status(socket).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    BackendClient a(port);
    ASSERT_TRUE(a.Hello());
    auto signIn = a.Ask({{"op", "SignInAnonymously"}});
    ASSERT_TRUE(signIn["ok"]);
    std::string uid = signIn["value"]["user"]["uid"];
    std::string violations = "Players/" + uid + "/Violations";
    // The player himself may not write his violations.
    EXPECT_FALSE(
        a.Ask({{"op", "Set"}, {"query", {{"path", violations + "/Banned"}}}, {"value", false}})["ok"]);
    // The listener is confirmed before the operator writes, so the change has to reach it as an
    // event.
    auto listen = a.Ask({{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", violations}}}});
    ASSERT_TRUE(listen["ok"]) << listen.dump();

    ASSERT_EQ(
        RunOnce({"--backend-data", dir.string(), "--admin-update", violations + "/Banned=true"}, &output), 0)
        << output;
    // Waits for the snapshot that holds the new value. An event carrying an earlier state of the
    // node does not match and cannot pass the test too soon.
    auto event = a.raw.WaitFor(
        [](auto& f) {
            auto body = wire::ParseBody(f.body);
            return f.opcode == wire::kEvent && body && body->contains("snapshot") &&
                   (*body)["snapshot"]["value"] == Json::parse(R"({"Banned":true})");
        },
        30);
    EXPECT_TRUE(event.has_value());
    // The server is still running here, so the failure comes from the malformed argument and not
    // from a missing server.
    EXPECT_NE(RunOnce({"--backend-data", dir.string(), "--admin-update", "no-equals-sign"}, &output), 0);
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    std::filesystem::remove_all(dir);
}

TEST(BackendProcess, AFloodOfRequestsIsServedInTurnAndEveryOneAnswered) {
    auto dir = FreshDir("flood");
    ServerProcess server(Args(dir));
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter(ServerProcess::kBackendListening);
    ASSERT_GT(port, 0);
    BackendClient a(port);
    ASSERT_TRUE(a.Hello());
    // More than the server holds unread at once, sent without waiting for any answer.
    constexpr int kRequests = 6000;
    // Every frame is built beforehand and sent in one call, so no answer is waited for in between.
    // The padding alone makes 6000 times 1000 bytes, about 6 MB.
    std::vector<std::uint8_t> all;
    for (int i = 1; i <= kRequests; ++i) {
        Json request = {
            {"id", i}, {"op", "Get"}, {"query", {{"path", "Ranking/x"}}}, {"pad", std::string(1000, 'p')}};
        std::string text = request.dump();
        auto frame = platform::rooms::EncodeFrame(
            wire::kRequest, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        all.insert(all.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(a.raw.Send(all));
    int answered = 0, last = 0;
    bool inOrder = true;
    // Ok and Fail both count, since the test is about being answered, not about what this client
    // may read. Thirty seconds without an answer ends the loop and leaves the count short.
    while (answered < kRequests) {
        auto f = a.raw.WaitFor([](auto& f) { return f.opcode == wire::kOk || f.opcode == wire::kFail; }, 30);
        if (!f) break;
        int id = (*wire::ParseBody(f->body))["id"];
        // Ids were sent as 1, 2, 3 and so on, so each answer must be one above the last. After 1,
        // an answer to 3 turns `inOrder` false for good.
        inOrder = inOrder && id == last + 1;
        last = id;
        ++answered;
    }
    EXPECT_EQ(answered, kRequests);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(server.Stop(), 0);
    std::filesystem::remove_all(dir);
}

TEST(BackendProcess, TheTimePageAnswersWithADateHeader) {
    // No backend port is given, so the time page has to work without the backend.
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0", "--http-port", "0"});
    ASSERT_GT(server.WaitForPort(), 0) << server.Output();
    int port = server.PortAfter("time page listening on 127.0.0.1:");
    ASSERT_GT(port, 0) << server.Output();
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(30);
    client.set_read_timeout(30);
    auto time = client.Get("/time");
    // The result is empty when no response came, so it is checked before the status and header are
    // read.
    ASSERT_TRUE(time);
    EXPECT_EQ(time->status, 200);
    EXPECT_TRUE(time->has_header("Date"));
    EXPECT_EQ(server.Stop(), 0);
}

TEST(BackendProcess, RefusesToServeBeyondLoopbackWithoutTls) {
    auto dir = FreshDir("bind");
    auto args = Args(dir);
    args.insert(args.end(), {"--backend-bind", "0.0.0.0"});
    ServerProcess server(args);
    EXPECT_EQ(server.WaitForPort(), 0);
    EXPECT_NE(server.Output().find("loopback"), std::string::npos) << server.Output();
    EXPECT_EQ(server.Stop(), 2);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(BackendProcess, WithoutABackendPortTheProcessServesRoomsAlone) {
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0"});
    ASSERT_GT(server.WaitForPort(), 0);
    EXPECT_EQ(server.Stop(), 0);
    // The word must be absent altogether, so even a notice that the backend is off would fail
    // here.
    EXPECT_EQ(server.Output().find("backend"), std::string::npos);
}

}  // namespace
