/*
 * Runs two real server processes on one PostgreSQL database and checks that accounts, sessions,
 * tokens and player data written through one hold on the other. The fixture starts both and
 * collects their ports; index 0 is the server the tests call A and index 1 is B, in every vector.
 * The tests then act on A through its backend port and look for the effect on B's backend or room
 * port. Sign-outs have to cross over as well as sign-ins.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/backend/testing/PgServer.h"
#include "platform/rooms/Protocol.h"
#include "testing/BackendWireClient.h"
#include "testing/RawConnection.h"
#include "testing/ServerProcess.h"

namespace {
using truco_server_testing::BackendWireClient;
using truco_server_testing::RawConnection;
using truco_server_testing::ServerProcess;
using Json = BackendWireClient::Json;
namespace proto = platform::rooms::proto;
using proto::Op;
constexpr double kWait = 60;

bool Ok(const Json& answer) {
    // The type check has to come first, since value() throws on JSON that is not an object. An
    // answer without an "ok" field counts as a failure.
    return answer.is_object() && answer.value("ok", false);
}

// Two truco-server processes on one PostgreSQL database, each with a data folder of its own.
class BackendSharedAccounts : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to run before the loop, which puts store_ on both command lines.
        TRUCO_PG_DATABASE(store_);
        for (const char* name : {"a", "b"}) {
            // The process id keeps test runs going on at the same time out of each other's
            // folders. Ids are reused, so a folder left by an earlier run is removed before the
            // server starts.
            auto dir = std::filesystem::temp_directory_path() /
                       ("truco-shared-accounts-" + std::string(name) + "-" + std::to_string(getpid()));
            std::filesystem::remove_all(dir);
            dirs_.push_back(dir);
            // Port 0 lets the system pick free ports, so both servers fit on one machine. The
            // loopback --bind also serves the backend, which gets no address of its own here.
            servers_.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
                "--bind", "127.0.0.1", "--port", "0", "--backend-port", "0", "--backend-data", dir.string(),
                "--backend-commit-delay-ms", "4", "--backend-store", store_}));
        }
        // Waiting in a second loop lets both processes start up side by side. If an ASSERT fails
        // here, the test body is skipped but TearDown still runs and stops what was started.
        for (auto& s : servers_) {
            roomPorts_.push_back(s->WaitForPort());
            ASSERT_GT(roomPorts_.back(), 0) << s->Output();
            backendPorts_.push_back(s->PortAfter(ServerProcess::kBackendListening));
            ASSERT_GT(backendPorts_.back(), 0) << s->Output();
        }
    }
    void TearDown() override {
        // Both servers stop before their folders are deleted. A non-zero exit status fails the
        // test, so a clean shutdown is part of each test on this fixture.
        for (auto& s : servers_) EXPECT_EQ(s->Stop(), 0) << s->Output();
        for (auto& dir : dirs_) std::filesystem::remove_all(dir);
    }

    std::string store_;
    std::vector<std::filesystem::path> dirs_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
    std::vector<int> roomPorts_, backendPorts_;
};

TEST_F(BackendSharedAccounts, AnAccountMadeOnOneBackendSignsInAndResumesOnTheOther) {
    BackendWireClient onA(backendPorts_[0]);
    ASSERT_TRUE(onA.Hello(kWait));
    auto made = onA.SignInAnonymously(kWait);
    ASSERT_FALSE(made.uid.empty());
    // Linking gives the anonymous account an email and password and keeps its uid, which the
    // sign-in on B is compared with. The address is linked with capitals and later used in lower
    // case, so its case must not matter.
    auto linked =
        onA.Ask({{"op", "Link"}, {"email", "Ana@Example.com"}, {"password", "senha-boa-123"}}, kWait);
    ASSERT_TRUE(Ok(linked)) << linked.dump();

    BackendWireClient onB(backendPorts_[1]);
    ASSERT_TRUE(onB.Hello(kWait));
    // The wrong password goes first, to show that B really checks it. The same connection must
    // still be able to sign in afterwards.
    auto wrong = onB.Ask(
        {{"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "outra-senha"}}, kWait);
    EXPECT_FALSE(Ok(wrong)) << wrong.dump();
    auto signedIn = onB.Ask(
        {{"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "senha-boa-123"}}, kWait);
    ASSERT_TRUE(Ok(signedIn)) << signedIn.dump();
    EXPECT_EQ(signedIn["value"]["user"]["uid"], made.uid);
    // The same address cannot be taken again through the other backend.
    BackendWireClient other(backendPorts_[1]);
    ASSERT_TRUE(other.Hello(kWait));
    ASSERT_FALSE(other.SignInAnonymously(kWait).uid.empty());
    EXPECT_FALSE(
        Ok(other.Ask({{"op", "Link"}, {"email", "ana@example.com"}, {"password", "senha-boa-456"}}, kWait)));

    // A session that A issued is honoured by B; once A ended it, by neither.
    BackendWireClient resumed(backendPorts_[1]);
    ASSERT_TRUE(resumed.Hello(kWait));
    // This session was issued before the email was linked, so linking must not have ended it.
    auto resume = resumed.Ask({{"op", "Resume"}, {"session", made.session}}, kWait);
    ASSERT_TRUE(Ok(resume)) << resume.dump();
    EXPECT_EQ(resume["value"]["user"]["uid"], made.uid);
    ASSERT_TRUE(Ok(onA.Ask({{"op", "SignOut"}}, kWait)));
    BackendWireClient late(backendPorts_[1]);
    ASSERT_TRUE(late.Hello(kWait));
    // Asked once, with no retry: by the time A has answered the sign-out, B must already refuse
    // the session.
    EXPECT_FALSE(Ok(late.Ask({{"op", "Resume"}, {"session", made.session}}, kWait)));
}

// A room connection that a token from backend A proved on B's room server, in a room.
std::unique_ptr<RawConnection> ProvedInRoom(int roomPort, const std::string& uid, const std::string& token) {
    // B hears of A's token by the database's notification, a moment after A answered.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A refusal may only mean that B has not heard of the token yet, so the hello is repeated on a
    // new connection after 20 ms. A failed connection or a missing reply gives null at once. The
    // 30 seconds are checked between attempts, so the last one may run past them.
    while (std::chrono::steady_clock::now() < deadline) {
        auto c = std::make_unique<RawConnection>(roomPort, "127.0.0.1");
        if (!c->connected()) return nullptr;
        c->SendMessage(Op::Hello,
                       proto::HelloWithToken{{proto::kProtocolVersion, "truco", "4.0", "sa", uid}, token});
        auto reply = c->WaitFor(
            [](auto& f) {
                // Waiting for either answer lets a refusal lead straight to the next attempt
                // instead of using up the whole wait.
                return f.opcode == static_cast<std::uint8_t>(Op::Welcome) ||
                       f.opcode == static_cast<std::uint8_t>(Op::Refuse);
            },
            kWait);
        if (!reply) return nullptr;
        if (reply->opcode == static_cast<std::uint8_t>(Op::Welcome)) {
            platform::rooms::RoomOptions options;
            options.maxPlayers = 4;
            // Makes the player list in RoomJoined carry user ids, which the check below needs to
            // see which account the server took the token for.
            options.publishUserId = true;
            c->SendMessage(Op::CreateRoom, proto::CreateRoom{"mesa-" + uid.substr(0, 6), options, {}});
            auto joined = c->WaitFor(Op::RoomJoined, kWait);
            if (!joined) return nullptr;
            auto m = proto::DecodeBody<proto::RoomJoined>(joined->body);
            for (auto& p : m.players) {
                if (p.actor == m.localActor) {
                    EXPECT_EQ(p.userId, uid);
                }
            }
            // The connection is handed over open and still in its room, so the caller can watch
            // the server close it.
            return c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

TEST_F(BackendSharedAccounts, ATokenFromOneBackendProvesTheRoomHelloOnTheOtherUntilItsSignOut) {
    BackendWireClient onA(backendPorts_[0]);
    ASSERT_TRUE(onA.Hello(kWait));
    auto player = onA.SignInAnonymously(kWait);
    ASSERT_FALSE(player.uid.empty() || player.idToken.empty());
    auto room = ProvedInRoom(roomPorts_[1], player.uid, player.idToken);
    ASSERT_TRUE(room) << servers_[1]->Output();
    // A token nobody issued proves nothing there.
    RawConnection stranger(roomPorts_[1], "127.0.0.1");
    stranger.SendMessage(Op::Hello, proto::HelloWithToken{{proto::kProtocolVersion, "truco", "4.0", "sa", ""},
                                                          std::string(64, 'a')});
    auto refused = stranger.WaitFor(Op::Refuse, kWait);
    ASSERT_TRUE(refused);

    ASSERT_TRUE(Ok(onA.Ask({{"op", "SignOut"}}, kWait)));
    // The sign-out on A must also end a connection that B had already let in, not just stop new
    // ones.
    EXPECT_TRUE(room->ClosedWithin(kWait)) << "B kept the room connection of an account signed out on A";
    // Nor does the old token prove the account there any more.
    RawConnection again(roomPorts_[1], "127.0.0.1");
    // The same token and uid were welcomed before. Waiting for the room connection to close first
    // means B has already learned of the sign-out, so one attempt is enough.
    again.SendMessage(
        Op::Hello,
        proto::HelloWithToken{{proto::kProtocolVersion, "truco", "4.0", "sa", player.uid}, player.idToken});
    EXPECT_TRUE(again.WaitFor(Op::Refuse, kWait));
}

TEST_F(BackendSharedAccounts, TwoBackendsWritingOnePlayersNodeAtOnceLoseNoWrite) {
    BackendWireClient onA(backendPorts_[0]), onB(backendPorts_[1]);
    ASSERT_TRUE(onA.Hello(kWait) && onB.Hello(kWait));
    auto player = onA.SignInAnonymously(kWait);
    ASSERT_FALSE(player.uid.empty());
    // The player's own account on both: B resumes A's session.
    ASSERT_TRUE(Ok(onB.Ask({{"op", "Resume"}, {"session", player.session}}, kWait)));
    const std::string node = "Players/" + player.uid;
    constexpr int kUpdates = 40;
    std::vector<std::uint64_t> fromA, fromB;
    // Pipelined on both at once, each update of the whole node.
    for (int i = 0; i < kUpdates; ++i) {
        // Each update writes a leaf of its own, such as Avatar/a0/AvatarID, so no two of the 80
        // writes replace each other. A missing leaf would mean that one backend saved the node
        // from a copy without the other's change.
        fromA.push_back(onA.Send({{"op", "Update"},
                                  {"query", {{"path", node}}},
                                  {"values", {{"Avatar/a" + std::to_string(i) + "/AvatarID", i}}}}));
        fromB.push_back(onB.Send({{"op", "Update"},
                                  {"query", {{"path", node}}},
                                  {"values", {{"Avatar/b" + std::to_string(i) + "/AvatarID", i}}}}));
    }
    // Answers are matched by request id after everything is sent, and all are collected before the
    // reads below, so no write is still under way.
    for (auto id : fromA) EXPECT_TRUE(Ok(onA.Await(id, kWait)));
    for (auto id : fromB) EXPECT_TRUE(Ok(onB.Await(id, kWait)));
    // Reading through both connections shows that each backend serves the other's writes as well
    // as its own.
    for (auto* reader : {&onA, &onB}) {
        auto whole = reader->Ask({{"op", "Get"}, {"query", {{"path", node + "/Avatar"}}}}, kWait);
        ASSERT_TRUE(Ok(whole)) << whole.dump();
        const Json& avatars = whole["value"]["value"];
        ASSERT_TRUE(avatars.is_object()) << whole.dump();
        for (int i = 0; i < kUpdates; ++i)
            for (const char* side : {"a", "b"}) {
                std::string key = side + std::to_string(i);
                // contains() has to come first: `avatars` is const, and indexing a const object
                // with a missing key is undefined.
                EXPECT_TRUE(avatars.contains(key) && avatars[key]["AvatarID"] == i) << key << " lost";
            }
    }
}

}  // namespace
