/*
 * Runs real clients against a loopback server in the same process and checks sessions, queued
 * writes, listeners and account requests across lost links and restarts. Each client has its own
 * simulated world, and time passes for it only as frames are run, so the tests step frames until a
 * task ends or a condition holds. A restart is a second client on the same folder, where the
 * session and the journal are kept. An outage is made by setting the hub unreachable first and
 * dropping the links after, so that no client can reconnect in between.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/rooms/Tls.h"
#include "platform/backend/testing/RemoteBackendTesting.h"

namespace platform::backend {
namespace {

using testing::LoopbackServer;
using testing::RemoteClient;

// A path private to its account: the tests rely on the server refusing it to anyone else. For uid
// "u1" it gives "Players/u1/Currencies/Coins".
std::string CoinsOf(const std::string& uid) {
    return "Players/" + uid + "/Currencies/Coins";
}

// The server outlives the clients made in a test body, so its accounts and data survive a client's
// restart. The folder is removed with an error code, as a destructor must not throw.
struct RemoteTest : ::testing::Test {
    LoopbackServer server;
    std::filesystem::path dir = engine::testing::TestWorld::MakeTempDir();
    ~RemoteTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Returns an empty uid on failure, since the fatal ASSERT macros cannot be used in a function
    // that returns a value.
    std::string SignIn(RemoteClient& c) {
        EXPECT_TRUE(c.AwaitReady());
        auto task = c.auth().SignInAnonymously();
        EXPECT_TRUE(c.Await(task));
        EXPECT_TRUE(task.IsCompleted()) << task.Failure().message;
        return task.IsCompleted() ? task.Result()->Uid() : "";
    }
    Json Read(RemoteClient& c, const std::string& path) {
        auto task = c.db().Child(path).Get();
        EXPECT_TRUE(c.Await(task));
        EXPECT_TRUE(task.IsCompleted()) << task.Failure().message;
        return task.Result().Value();
    }
};

TEST_F(RemoteTest, TheSessionIsKeptUserOnlyAndReportedAtOnceOnTheNextStart) {
    std::string uid;
    {
        RemoteClient a(server, dir);
        uid = SignIn(a);
        ASSERT_FALSE(uid.empty());
        auto file = dir / "backend" / RemoteAuth::kSessionFile;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // The mask leaves the permission bits: read and write for the owner, nothing for group and
        // others.
        EXPECT_EQ(st.st_mode & 0777, 0600);
    }
    // The server is unreachable: the saved account is still the first report.
    server.hub.setReachable(false);
    RemoteClient again(server, dir);
    // A start value that no report can give, so a listener that never ran is told apart from one
    // that reported a signed-out state, which is an empty string.
    std::string reported = "(none)";
    again.auth().AddStateListener(
        [&](Auth& auth) { reported = auth.CurrentUser() ? auth.CurrentUser()->Uid() : ""; });
    again.world.RunFrames(1);
    EXPECT_EQ(reported, uid);
    server.hub.setReachable(true);
    ASSERT_TRUE(again.AwaitReady());
    EXPECT_EQ(again.auth().CurrentUser()->Uid(), uid);
    // Null because no coins were ever written. That the read completes at all shows the link
    // speaks for the restored account.
    EXPECT_TRUE(Read(again, CoinsOf(uid)).is_null());
}

TEST_F(RemoteTest, AForeignOrBrokenSessionFileStartsSignedOut) {
    // In turn: text that is not JSON, a record without token and user, a complete record for
    // another server, and a complete record whose token this server did not issue. The last can
    // only be turned down by the server, which is why the check below comes after the link is
    // ready.
    const char* contents[] = {
        "not json", R"({"server":"loopback:1","current":{"uid":"x"}})",
        R"({"server":"elsewhere:1","current":{"uid":"u","token":"t","user":{"uid":"u"}}})",
        R"({"server":"loopback:1","current":{"uid":"u","token":"forged","user":{"uid":"u"}}})"};
    for (auto* text : contents) {
        SCOPED_TRACE(text);
        // Each case gets a folder named by the hash of its text, so nothing saved by one case is
        // read by the next.
        auto folder = dir / std::to_string(std::hash<std::string>{}(text));
        std::filesystem::create_directories(folder / "backend");
        std::ofstream(folder / "backend" / RemoteAuth::kSessionFile) << text;
        RemoteClient c(server, folder);
        ASSERT_TRUE(c.AwaitReady());
        c.world.RunFrames(2);
        EXPECT_EQ(c.auth().CurrentUser(), nullptr);
    }
}

TEST_F(RemoteTest, WritesIssuedOfflineAreDeliveredInOrderOnceConnected) {
    RemoteClient a(server, dir);
    std::string uid = SignIn(a);
    server.hub.setReachable(false);
    server.hub.DropAll();
    // One frame lets the client notice that its link is gone before the writes are issued.
    a.world.RunFrames(1);
    std::vector<Task<void>> writes;
    for (int i = 1; i <= 5; ++i) writes.push_back(a.db().Child(CoinsOf(uid)).Set(i));
    // The writes are queued as soon as they are issued, with no frame in between.
    EXPECT_EQ(a.backend->remoteDatabase().pendingCount(), 5u);
    a.world.RunFrames(30);
    for (auto& w : writes) EXPECT_FALSE(w.IsDone());
    server.hub.setReachable(true);
    for (auto& w : writes) {
        ASSERT_TRUE(a.Await(w));
        EXPECT_TRUE(w.IsCompleted()) << w.Failure().message;
    }
    EXPECT_EQ(a.backend->remoteDatabase().pendingCount(), 0u);
    // All five writes go to the same path, so the final 5 shows that the last one issued was also
    // the last applied.
    EXPECT_EQ(Read(a, CoinsOf(uid)), 5);
    auto installation = a.backend->remoteDatabase().installation();
    // The server numbers what it has applied per installation and account; five writes bring the
    // sequence to 5.
    EXPECT_EQ(server.hub.server().database().store()->AppliedSequence(installation + "/" + uid), 5);
}

TEST_F(RemoteTest, OfflineTheDatabaseKeepsWritingToTheJournalAndOnlineItDelivers) {
    RemoteClient a(server, dir);
    std::string uid = SignIn(a);
    a.db().GoOffline();
    a.world.RunFor(40);  // longer than any back-off: no attempt is made
    // The server is reachable all this time, so the absence of links comes from GoOffline alone.
    EXPECT_EQ(server.hub.linkCount(), 0u);
    auto write = a.db().Child(CoinsOf(uid)).Set(3);
    a.world.RunFrames(5);
    EXPECT_FALSE(write.IsDone());
    a.db().GoOnline();
    ASSERT_TRUE(a.Await(write));
    EXPECT_TRUE(write.IsCompleted()) << write.Failure().message;
    EXPECT_EQ(Read(a, CoinsOf(uid)), 3);
}

// The first client is destroyed with three writes undelivered, so only what it left in the folder
// can bring them back. The second never signs in: it uses the saved session, and the queue must
// drain without any new request.
TEST_F(RemoteTest, ARestartReplaysTheJournalOnTheAccountsFirstConnection) {
    std::string uid;
    {
        RemoteClient a(server, dir);
        uid = SignIn(a);
        server.hub.setReachable(false);
        server.hub.DropAll();
        a.world.RunFrames(1);
        for (int i = 1; i <= 3; ++i) a.db().Child(CoinsOf(uid)).Set(i);
    }
    server.hub.setReachable(true);
    RemoteClient again(server, dir);
    ASSERT_TRUE(again.AwaitReady());
    ASSERT_TRUE(engine::testing::WaitUntil([&] {
        again.world.RunFrames(1);
        return again.backend->remoteDatabase().pendingCount() == 0;
    }));
    EXPECT_EQ(Read(again, CoinsOf(uid)), 3);
}

TEST_F(RemoteTest, ARefusedWriteFailsAndLeavesTheJournal) {
    RemoteClient a(server, dir);
    SignIn(a);
    auto denied = a.db().Child(CoinsOf("someoneelse")).Set(5);
    ASSERT_TRUE(a.Await(denied));
    EXPECT_TRUE(denied.IsFailed());
    // A search limited to position 0 is a prefix test; what follows the prefix is left open.
    EXPECT_EQ(denied.Failure().message.rfind("Permission denied", 0), 0u) << denied.Failure().message;
    EXPECT_EQ(a.backend->remoteDatabase().pendingCount(), 0u);
    // A request of a form the server would refuse is refused at once and never queued.
    auto invalid = a.db().Root().Update(UpdateMap{{"a/b", 1}, {"a", 2}});
    // The update names both "a" and its child "a/b". Awaiting it is still needed, since the
    // failure is delivered through the task.
    ASSERT_TRUE(a.Await(invalid));
    EXPECT_TRUE(invalid.IsFailed());
    EXPECT_EQ(a.backend->remoteDatabase().pendingCount(), 0u);
}

TEST_F(RemoteTest, WithoutALinkReadsWaitTenSecondsAndAccountsFailAtOnce) {
    RemoteClient a(server, dir);
    SignIn(a);
    server.hub.setReachable(false);
    server.hub.DropAll();
    a.world.RunFrames(1);
    auto read = a.db().Child("Ranking/Week").Get();
    // After 9 simulated seconds the read must still be open, and after 9 + 2 = 11 it must have
    // failed, which brackets the ten-second wait from both sides.
    a.world.RunFor(9);
    EXPECT_FALSE(read.IsDone());
    a.world.RunFor(2);
    ASSERT_TRUE(read.IsFailed());
    EXPECT_EQ(read.Failure().message, "network request failed");

    // The same outage, but an account request does not wait: two frames are enough for it to fail.
    auto signIn = a.auth().SignInAnonymously();
    a.world.RunFrames(2);
    ASSERT_TRUE(signIn.IsFailed());
    ASSERT_FALSE(signIn.Failure().errors.empty());
    EXPECT_EQ(signIn.Failure().errors[0].code, static_cast<int>(AuthError::NetworkRequestFailed));
    EXPECT_EQ(signIn.Failure().message, AuthErrorText(19));
}

// Here the link has never been up, unlike the test above. The request is queued during the first
// attempt and must fail when that attempt does, within three frames rather than after the full
// wait.
TEST_F(RemoteTest, AnAccountRequestWaitingForAFirstLinkThatFailsFailsAtOnce) {
    server.hub.setReachable(false);
    RemoteClient a(server, dir);
    // Asked before the first attempt has ended.
    auto signIn = a.auth().SignInAnonymously();
    a.world.RunFrames(3);
    ASSERT_TRUE(signIn.IsFailed());
    EXPECT_EQ(signIn.Failure().errors.at(0).code, static_cast<int>(AuthError::NetworkRequestFailed));
}

// The read is issued during the outage and stays open; the link returns within its wait, so it
// completes without being asked again.
TEST_F(RemoteTest, AReadIssuedWhileReconnectingIsAnsweredOnceTheLinkIsUp) {
    RemoteClient a(server, dir);
    SignIn(a);
    server.hub.setReachable(false);
    server.hub.DropAll();
    a.world.RunFrames(2);
    auto read = a.db().Child("Ranking/Week").Get();
    server.hub.setReachable(true);
    ASSERT_TRUE(a.Await(read));
    EXPECT_TRUE(read.IsCompleted()) << read.Failure().message;
}

TEST_F(RemoteTest, ListenersComeBackAfterAReconnectReportingOnlyWhatChanged) {
    RemoteClient a(server, dir);
    std::string uid = SignIn(a);
    ASSERT_TRUE(a.Await(a.db().Child(CoinsOf(uid)).Set(1)));
    std::vector<Json> seen;
    a.db().Child(CoinsOf(uid)).OnValue([&](const DbEvent& e) {
        EXPECT_FALSE(e.failed()) << e.error;
        seen.push_back(e.snapshot.Value());
    });
    // The first value has to arrive before the link is dropped, or the later count of reports
    // would have no fixed start.
    ASSERT_TRUE(engine::testing::WaitUntil([&] {
        a.world.RunFrames(1);
        return !seen.empty();
    }));
    // Lost and back with nothing changed: no new report.
    server.hub.DropAll();
    ASSERT_TRUE(a.AwaitReady());
    a.world.RunFrames(10);
    EXPECT_EQ(seen, std::vector<Json>{1});
    // Changed while the link was down: one report of the new value.
    server.hub.setReachable(false);
    server.hub.DropAll();
    // The change is made on the server itself while no client is linked, so the listener can learn
    // of it only by reconnecting. An empty result means the update was accepted.
    ASSERT_TRUE(server.hub.server().OperatorUpdate(UpdateMap{{CoinsOf(uid), 7}}) == std::nullopt);
    server.hub.setReachable(true);
    ASSERT_TRUE(engine::testing::WaitUntil([&] {
        a.world.RunFrames(1);
        return seen.size() == 2;
    }));
    // The wait above stops at the second report; ten more frames would bring out a repeated third
    // one.
    a.world.RunFrames(10);
    EXPECT_EQ(seen, (std::vector<Json>{1, 7}));
}

// Runs the same story twice, with the write delivered by the client that issued it and by a new
// one on the same folder. Either way the user sees a signed-out state throughout, while the
// retired session lasts just long enough to deliver the write.
TEST_F(RemoteTest, ASignedOutAccountKeepsItsSessionUntilItsWritesAreDelivered) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "delivered by the next start" : "delivered by the same run");
        auto folder = dir / (restart ? "restart" : "same");
        auto a = std::make_unique<RemoteClient>(server, folder);
        std::string uid = SignIn(*a);
        server.hub.setReachable(false);
        server.hub.DropAll();
        a->world.RunFrames(1);
        auto write = a->db().Child(CoinsOf(uid)).Set(9);
        a->auth().SignOut();
        EXPECT_EQ(a->auth().CurrentUser(), nullptr);
        if (restart) a = std::make_unique<RemoteClient>(server, folder);
        EXPECT_EQ(a->auth().CurrentUser(), nullptr);
        server.hub.setReachable(true);
        // After a restart the task belongs to the former client, so only the same run can await
        // it; the stored value checked below covers both.
        if (!restart) {
            ASSERT_TRUE(a->Await(write));
            EXPECT_TRUE(write.IsCompleted()) << write.Failure().message;
        }
        ASSERT_TRUE(engine::testing::WaitUntil([&] {
            a->world.RunFrames(1);
            std::ifstream in(folder / "backend" / RemoteAuth::kSessionFile);
            // Parsing without exceptions gives a discarded value for a missing or incomplete file.
            // That is not an object, so the condition is false and the next frame looks again.
            Json session = Json::parse(in, nullptr, false);
            return session.is_object() && session["retired"].empty() && session["current"].is_null() &&
                   a->backend->remoteDatabase().pendingCount() == 0;
        }));
        // The store is read directly, because the client no longer has an account that may read
        // this path.
        EXPECT_TRUE(a->auth().CurrentUser() == nullptr);
        // The write went in as the account, whose session is over: the link reads nothing private.
        EXPECT_EQ(server.hub.server().database().store()->Read(*DbPath::Parse(CoinsOf(uid))), 9);
        auto read = a->db().Child(CoinsOf(uid)).Get();
        ASSERT_TRUE(a->Await(read));
        EXPECT_TRUE(read.IsFailed());
    }
}

TEST(RemoteThrottleTest, WritesTheServerSlowsDownAreSentAgainAndAllApplyInOrder) {
    // Declared before the server because the server's clock reads it by reference. It stands at 0
    // until the loop below moves it.
    double serverClock = 0;
    auto settings = LoopbackServer::Settings(engine::testing::TestWorld::MakeTempDir());
    settings.opsPerSecond = 20;
    settings.opsBurst = 5;
    settings.clock = [&] { return serverClock; };
    LoopbackServer server(std::move(settings));
    // A client that does not pace itself.
    RemoteClient a(server, {}, 1e6);
    ASSERT_TRUE(a.AwaitReady());
    auto signIn = a.auth().SignInAnonymously();
    ASSERT_TRUE(a.Await(signIn));
    std::string uid = signIn.Result()->Uid();
    std::vector<Task<void>> writes;
    // Forty writes go out against a burst of 5 and a rate of 20 a second. Each has its own path
    // and value, so a lost one shows up as a missing entry.
    for (int i = 1; i <= 40; ++i)
        writes.push_back(a.db().Child("Players/" + uid + "/Season/" + std::to_string(i) + "/Tokens").Set(i));
    ASSERT_TRUE(engine::testing::WaitUntil([&] {
        a.world.RunFrames(1);
        // The server's clock follows the client's frames; if it stood still, the rate limit would
        // never let further writes through.
        serverClock += a.world.frameDelta();
        return std::all_of(writes.begin(), writes.end(), [](auto& w) { return w.IsDone(); });
    }));
    for (auto& w : writes) EXPECT_TRUE(w.IsCompleted()) << w.Failure().message;
    auto season = a.db().Child("Players/" + uid + "/Season").Get();
    ASSERT_TRUE(a.Await(season));
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(season.Result().Value()[std::to_string(i)]["Tokens"], i) << i;
}

// A server on another machine is used, and only over TLS: the link never goes in clear.
TEST_F(RemoteTest, ALinkToAnotherMachineGoesOverTls) {
    // No link has to come up: the dependency check is answered after one frame. The loopback
    // address is the contrast, where TLS is not used, and asking for the local database throws
    // because this backend is set up with a server.
    engine::testing::TestWorld world;
    BackendOptions options;
    options.server = "192.0.2.10:5056";
    Backend backend(world, options);
    auto status = backend.CheckAndFixDependencies();
    world.RunFrames(1);
    EXPECT_EQ(status.Result(), DependencyStatus::Available);
    EXPECT_TRUE(rooms::UsesTls(options.server));
    EXPECT_FALSE(rooms::UsesTls("127.0.0.1:5056"));
    EXPECT_THROW(backend.localDatabase(), std::logic_error);
}

// An anonymous account is given an email and password on one client, then opened from a second
// with its own folder, which shares no saved session. Getting the same uid there shows that the
// account lives on the server.
TEST_F(RemoteTest, EmailAccountsSignInAcrossDevicesAndGiveTheIdToken) {
    RemoteClient a(server, dir / "a");
    SignIn(a);
    auto link = a.auth().CurrentUser()->LinkWithEmailCredential("ana@example.com", "segredo-forte-1");
    ASSERT_TRUE(a.Await(link));
    ASSERT_TRUE(link.IsCompleted()) << link.Failure().message;
    std::string uid = a.auth().CurrentUser()->Uid();
    EXPECT_FALSE(a.auth().CurrentUser()->IsAnonymous());
    auto token = a.auth().CurrentUser()->GetIdToken();
    ASSERT_TRUE(a.Await(token));
    ASSERT_TRUE(token.IsCompleted());
    // The server maps the token back to the account it was issued for.
    EXPECT_EQ(server.hub.server().UidOfIdToken(token.Result()), uid);

    RemoteClient b(server, dir / "b");
    ASSERT_TRUE(b.AwaitReady());
    auto wrong = b.auth().SignInWithEmailAndPassword("ana@example.com", "errada");
    ASSERT_TRUE(b.Await(wrong));
    ASSERT_TRUE(wrong.IsFailed());
    EXPECT_EQ(wrong.Failure().errors.at(0).code, static_cast<int>(AuthError::WrongPassword));
    EXPECT_EQ(wrong.Failure().message, "A senha está incorreta.");
    // Sent on the same link as the refused attempt: a refusal leaves the link usable, and the next
    // sign-in needs no reconnect.
    auto right = b.auth().SignInWithEmailAndPassword("ana@example.com", "segredo-forte-1");
    ASSERT_TRUE(b.Await(right));
    ASSERT_TRUE(right.IsCompleted()) << right.Failure().message;
    EXPECT_EQ(right.Result()->Uid(), uid);
}

}  // namespace
}  // namespace platform::backend
