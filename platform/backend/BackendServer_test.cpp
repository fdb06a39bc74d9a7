/*
 * Drives a whole BackendServer without a network and checks its answers, limits, journaling, group
 * commits and reads. The fixture plays the transport: it hands frames to Received, decodes what
 * comes back into one inbox per connection, and runs the jobs that other threads post. Time is two
 * plain fields that move only when a test moves them, so rate limits and token lifetimes can be
 * worked out exactly. Ask pumps jobs until its answer is there and commits waiting updates, while
 * GroupCommitTest's Send leaves updates uncommitted on purpose. Limits are set small in Make, and
 * many tests count their requests against them.
 */
#include "platform/backend/BackendServer.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include "platform/backend/testing/PgServer.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Frame.h"

namespace platform::backend {
namespace {

// The server over an in-process loopback: frames to a connection are kept per connection, jobs
// from the password worker wait in a queue the test runs.
struct ServerTest : ::testing::Test {
    using Id = BackendServer::ConnectionId;
    engine::testing::TestWorld world;
    // Seconds for the rate limits and the age of an update group; `now` below is the unix time
    // that ID tokens expire by and audit rows are stamped with. Moving one does not move the
    // other.
    double clock = 0;
    std::int64_t now = 1'700'000'000;
    std::map<Id, std::deque<std::pair<std::uint8_t, Json>>> inbox;
    std::set<Id> closed;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> jobs;
    std::uint64_t nextRequest = 1;
    std::chrono::microseconds commitDelay{0};
    // Zero leaves the server's own default in place here; it is not passed on as the setting's "no
    // limit".
    std::size_t maxReadBytes = 0;
    std::size_t readerThreads = 0;
    std::string recordStore = testing::TestRecordStore(world.persistentDataPath() / "server");
    // Declared last because its initializer runs Make, which reads the fields above. It is also
    // destroyed first, which joins the worker while the mutex and the job queue it posts to still
    // exist.
    std::unique_ptr<BackendServer> server = Make();

    // Reads the fields at the time of the call, so a test that wants another commit delay, read
    // bound or reader count sets the field, resets the server and calls Make again. The reset
    // comes first, so that the old server has let go of its stores before the new one opens the
    // same ones.
    std::unique_ptr<BackendServer> Make() {
        BackendServerSettings s;
        s.dataDir = world.persistentDataPath() / "server";
        s.recordStore = recordStore;
        s.clock = [this] { return clock; };
        s.nowSeconds = [this] { return now; };
        s.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        // A bucket of 20 requests per address that regains 10 a second. As the clock stands still
        // by default, a test has 20 requests from one address, its sign-in included, before it
        // must move the clock.
        s.opsPerSecond = 10;
        s.opsBurst = 20;
        s.maxListeners = 3;
        s.maxUpdatePaths = 4;
        s.maxUpdateBytes = 100;
        s.maxPlayerLeaves = 3;
        s.commitDelay = commitDelay;
        if (maxReadBytes) s.maxReadBytes = maxReadBytes;
        s.readerThreads = readerThreads;
        // Low enough that an ordinary string value counts as a large read, which goes to a reader
        // thread when the test has any.
        s.readHereBytes = 16;
        BackendServer::Outlet outlet;
        // Each frame has to decode as a complete one with a valid body. The ASSERTs leave only
        // this lambda, so a broken frame shows as a failure and a missing inbox entry.
        outlet.send = [this](Id id, rooms::SharedFrame frame) {
            rooms::FrameDecoder decoder(wire::kMaxFrame);
            EXPECT_TRUE(decoder.Feed(*frame));
            auto f = decoder.Next();
            ASSERT_TRUE(f);
            auto body = wire::ParseBody(f->body);
            ASSERT_TRUE(body);
            inbox[id].emplace_back(f->opcode, *body);
        };
        outlet.close = [this](Id id) { closed.insert(id); };
        // Called from worker threads, hence the lock. The jobs are only stored here; the test's
        // own thread runs them and so plays the store thread.
        outlet.post = [this](std::function<void()> job) {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
            posted.notify_all();
        };
        auto server = std::make_unique<BackendServer>(s, outlet);
        std::string error;
        EXPECT_TRUE(server->Open(&error)) << error;
        return server;
    }

    void Raw(Id id, std::uint8_t opcode, const std::string& text) {
        server->Received(id, opcode,
                         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        // No other frame waits behind this one, which is when a transport would commit. Without
        // the call an update would stay in its open group and get no answer.
        server->CommitWaiting();
    }
    Id Connect(Id id, const std::string& address = "127.0.0.1") {
        server->Connected(id, address);
        Raw(id, wire::kHello, R"({"protocol":1,"appId":"truco","appVersion":"1.0"})");
        // The Welcome is taken out here, so a test starts with an empty inbox and the first frame
        // it takes belongs to its own requests.
        EXPECT_EQ(Take(id).first, wire::kWelcome);
        return id;
    }
    std::pair<std::uint8_t, Json> Take(Id id) {
        auto& box = inbox[id];
        // Opcode 0 stands for an empty inbox; tests compare with it to show that nothing was sent.
        // It waits for nothing and runs no jobs.
        if (box.empty()) return {0, Json()};
        auto front = std::move(box.front());
        box.pop_front();
        return front;
    }
    // Sends a request and runs posted jobs until its answer has come.
    std::pair<std::uint8_t, Json> Ask(Id id, Json request) {
        std::uint64_t rid = nextRequest++;
        request["id"] = rid;
        Raw(id, wire::kRequest, request.dump());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            // Matched by request id instead of taking the front, so events and the answers to
            // earlier requests stay in the inbox, in order, for a later Take.
            for (auto it = inbox[id].begin(); it != inbox[id].end(); ++it)
                if ((it->first == wire::kOk || it->first == wire::kFail) && it->second["id"] == rid) {
                    auto answer = *it;
                    inbox[id].erase(it);
                    return answer;
                }
            // A closed connection will get no answer, so this returns at once with opcode 0
            // instead of waiting out the half minute.
            if (closed.count(id)) return {0, Json()};
            std::unique_lock lock(mutex);
            if (!posted.wait_until(lock, deadline, [this] { return !jobs.empty(); })) return {0, Json()};
            auto job = std::move(jobs.front());
            jobs.pop_front();
            // Released before the job runs: the job may start more work that posts from another
            // thread, or post itself, and would block on a mutex still held here.
            lock.unlock();
            job();
            // A finished job can let queued requests run, and an update among them is answered
            // only once its group is committed.
            server->CommitWaiting();
        }
    }
    // Runs posted jobs until `done` holds (or half a minute passed).
    void RunJobsUntil(const std::function<bool()>& done) {
        // Unlike Ask this commits nothing, so the condition must not depend on the answer to an
        // update. When the time is up it returns without a failure of its own, and the caller's
        // next expectation reports it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::unique_lock lock(mutex);
            if (!posted.wait_until(lock, deadline, [this] { return !jobs.empty(); })) return;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
        }
    }
    std::string SignIn(Id id) {
        auto [op, reply] = Ask(id, {{"op", "SignInAnonymously"}});
        EXPECT_EQ(op, wire::kOk) << reply.dump();
        return reply["value"]["user"]["uid"];
    }
    // Empty for an answer that is not a failure, so comparing it with an expected message also
    // checks that the request was refused.
    static std::string MessageOf(const std::pair<std::uint8_t, Json>& answer) {
        return answer.first == wire::kFail ? answer.second.value("message", "") : "";
    }
    // The first error's code, or 0 for an answer that is not a failure. A missing answer gives 0
    // as well, so a comparison that expects "not limited" does not prove that an answer came.
    static int CodeOf(const std::pair<std::uint8_t, Json>& answer) {
        return answer.first == wire::kFail ? answer.second["errors"][0]["code"].get<int>() : 0;
    }
};

TEST_F(ServerTest, BrokenFramesAndRequestsBeforeHelloCloseTheConnection) {
    struct Case {
        const char* name;
        std::uint8_t opcode;
        std::string body;
        bool hello;
        bool refusal;  // a Refuse frame tells why
    };
    // The first two cases break the rules of the opening exchange and get a Refuse frame with the
    // reason. The others come after an accepted Hello and are closed without a word.
    const Case cases[] = {
        {"request before Hello", wire::kRequest, R"({"id":1,"op":"Get","query":{"path":""}})", false, true},
        {"foreign protocol", wire::kHello, R"({"protocol":99,"appId":"a","appVersion":"1"})", false, true},
        {"second Hello", wire::kHello, R"({"protocol":1,"appId":"a","appVersion":"1"})", true, false},
        {"not JSON", wire::kRequest, "{not json", true, false},
        {"not an object", wire::kRequest, "[1,2]", true, false},
        {"nested too deep", wire::kRequest, std::string(100000, '[') + std::string(100000, ']'), true, false},
        {"bad UTF-8", wire::kRequest, "{\"id\":1,\"op\":\"\xff\"}", true, false},
        {"unknown opcode", 77, "{}", true, false},
        {"request without id", wire::kRequest, R"({"op":"Get"})", true, false},
        {"wrong field type", wire::kRequest, R"({"id":1,"op":"Off","handle":"x"})", true, false},
        {"update values not a list", wire::kRequest,
         R"({"id":1,"op":"Update","query":{"path":""},"values":5})", true, false},
    };
    Id id = 100;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a connection id of its own, since `closed` and the inbox are kept by id
        // and an earlier case would otherwise make the checks pass.
        ++id;
        if (c.hello)
            Connect(id);
        else
            server->Connected(id, "127.0.0.1");
        Raw(id, c.opcode, c.body);
        EXPECT_TRUE(closed.count(id));
        EXPECT_EQ(Take(id).first, c.refusal ? wire::kRefuse : 0);
        // Nothing more is answered on a closed connection.
        Raw(id, wire::kRequest, R"({"id":2,"op":"SignInAnonymously"})");
        EXPECT_EQ(Take(id).first, 0);
        server->Disconnected(id);
    }
    // Closing alone does not remove a connection from the server's map; the Disconnected call at
    // the end of each case does.
    EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(ServerTest, RequestsRunUnderTheConnectionsOwnIdentity) {
    Id a = Connect(1), b = Connect(2);
    // Nobody until signed in.
    EXPECT_EQ(MessageOf(Ask(a, {{"op", "Get"}, {"query", {{"path", "Players/x"}}}})), AccessRules::kDenied);
    std::string ua = SignIn(a), ub = SignIn(b);
    ASSERT_NE(ua, ub);
    auto coins = "Players/" + ua + "/Currencies/Coins";
    EXPECT_EQ(Ask(a, {{"op", "Update"}, {"query", {{"path", ""}}}, {"values", {{coins, 7}}}}).first,
              wire::kOk);
    auto forged = Ask(b, {{"op", "Update"}, {"query", {{"path", ""}}}, {"values", {{coins, 9999}}}});
    // rfind with position 0 is a test for a prefix. A refused write may add detail after the
    // denial, while the refused reads in this test are compared with the whole message.
    EXPECT_EQ(MessageOf(forged).rfind(AccessRules::kDenied, 0), 0u);
    // A uid in the request changes nothing: there is no such field.
    auto claimed = Ask(b, {{"op", "Set"}, {"uid", ua}, {"query", {{"path", coins}}}, {"value", 1}});
    EXPECT_EQ(MessageOf(claimed).rfind(AccessRules::kDenied, 0), 0u);
    auto read = Ask(a, {{"op", "Get"}, {"query", {{"path", coins}}}});
    ASSERT_EQ(read.first, wire::kOk);
    // Still 7: neither b's 9999 nor its 1 reached the node.
    EXPECT_EQ(read.second["value"]["value"], 7);
    EXPECT_EQ(MessageOf(Ask(b, {{"op", "Get"}, {"query", {{"path", coins}}}})), AccessRules::kDenied);
}

// Each request is well formed but breaks a limit or rule, so it gets an error answer and the
// connection stays open, in contrast to the malformed frames of the test before.
TEST_F(ServerTest, OversizedOverlappingAndUnknownRequestsAreRefused) {
    Id a = Connect(1);
    std::string me = "Players/" + SignIn(a);
    auto update = [&](Json values) {
        return Ask(a, {{"op", "Update"}, {"query", {{"path", me}}}, {"values", std::move(values)}});
    };
    // Five paths against the limit of 4 from Make. The values are tiny, so only the count can
    // refuse them.
    EXPECT_NE(MessageOf(update({{"A/a", 1}, {"A/b", 1}, {"A/c", 1}, {"A/d", 1}, {"A/e", 1}}))
                  .find("too many paths"),
              std::string::npos);
    // One value of 200 characters against the 100 bytes allowed for the values of one write; a Set
    // further down is held to the same bound.
    EXPECT_NE(MessageOf(update({{"User/NickName", std::string(200, 'x')}})).find("too large"),
              std::string::npos);
    // One path lies inside the other, so the result would depend on which is applied first; the
    // whole update is refused instead.
    EXPECT_NE(
        MessageOf(update({{"User", Json::object({{"Level", 1}})}, {"User/Level", 2}})).find("overlapping"),
        std::string::npos);
    EXPECT_NE(MessageOf(Ask(a, {{"op", "Set"},
                                {"query", {{"path", me + "/User/NickName"}}},
                                {"value", std::string(200, 'x')}}))
                  .find("too large"),
              std::string::npos);
    EXPECT_EQ(MessageOf(Ask(a, {{"op", "Launch"}})), "unknown request");
    EXPECT_EQ(MessageOf(Ask(a, {{"op", "Get"}, {"query", {{"path", "a//b"}}}})).empty(), false);
    EXPECT_FALSE(closed.count(a));
}

TEST_F(ServerTest, ForeignOrExpiredTokensProveNothing) {
    Id a = Connect(1), b = Connect(2);
    auto [op, reply] = Ask(a, {{"op", "SignInAnonymously"}});
    ASSERT_EQ(op, wire::kOk);
    std::string session = reply["value"]["session"], idToken = reply["value"]["idToken"];
    std::string uid = reply["value"]["user"]["uid"];
    EXPECT_EQ(server->UidOfIdToken(idToken), uid);

    // An ID token and a session token are not interchangeable: the first proves who a client is,
    // only the second may be resumed.
    EXPECT_EQ(CodeOf(Ask(b, {{"op", "Resume"}, {"session", idToken}})),
              static_cast<int>(AuthError::InvalidUserToken));
    // Another token of the same shape: one character changed (the token is random, so "00" + rest
    // could be the real one).
    std::string forged = session;
    forged[0] = forged[0] == '0' ? '1' : '0';
    EXPECT_EQ(CodeOf(Ask(b, {{"op", "Resume"}, {"session", forged}})),
              static_cast<int>(AuthError::InvalidUserToken));
    // The failed attempts have left b as it was, signed in to nothing.
    EXPECT_EQ(CodeOf(Ask(b, {{"op", "GetIdToken"}})), static_cast<int>(AuthError::NoSignedInUser));
    // The real session token resumes the account on another connection.
    auto resumed = Ask(b, {{"op", "Resume"}, {"session", session}});
    ASSERT_EQ(resumed.first, wire::kOk);
    EXPECT_EQ(resumed.second["value"]["user"]["uid"], uid);

    // An hour is enough to end the ID token, while a's connection stays signed in and can ask for
    // another.
    now += 3600;
    EXPECT_EQ(server->UidOfIdToken(idToken), std::nullopt);
    // No forceRefresh is sent: HandleAuth sees that the held token names no uid any more and
    // issues a new one.
    auto fresh = Ask(a, {{"op", "GetIdToken"}});
    ASSERT_EQ(fresh.first, wire::kOk);
    EXPECT_NE(fresh.second["value"], idToken);
    EXPECT_EQ(server->UidOfIdToken(fresh.second["value"]), uid);
    // A signed-out connection's ID token ends with it, and so does its session.
    EXPECT_EQ(Ask(a, {{"op", "SignOut"}}).first, wire::kOk);
    EXPECT_EQ(server->UidOfIdToken(fresh.second["value"]), std::nullopt);
    EXPECT_EQ(CodeOf(Ask(a, {{"op", "Resume"}, {"session", session}})),
              static_cast<int>(AuthError::InvalidUserToken));
}

TEST_F(ServerTest, TheRateAndListenerLimitsAnswerErrors) {
    Id a = Connect(1);
    std::string me = "Players/" + SignIn(a);
    int refused = 0;
    // The clock stands still during the loop, so nothing is refilled: after the sign-in 19 reads
    // pass and the other 11 of the 30 are refused.
    for (int i = 0; i < 30; ++i)
        if (CodeOf(Ask(a, {{"op", "Get"}, {"query", {{"path", me}}}})) ==
            static_cast<int>(AuthError::TooManyRequests))
            ++refused;
    EXPECT_EQ(refused, 11);  // a burst of 20, one spent on the sign-in
    clock += 1;              // ten more a second
    EXPECT_EQ(Ask(a, {{"op", "Get"}, {"query", {{"path", me}}}}).first, wire::kOk);

    // Fills the bucket up again, so the listener requests that follow can only be refused by the
    // limit of 3 listeners.
    clock += 100;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Ask(a, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", me}}}}).first, wire::kOk);
    EXPECT_NE(MessageOf(Ask(a, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", me}}}}))
                  .find("too many listeners"),
              std::string::npos);
    EXPECT_FALSE(closed.count(a));
}

TEST_F(ServerTest, ListenersHearCommitsAndEndWhenTheIdentityChanges) {
    Id a = Connect(1);
    std::string uid = SignIn(a);
    std::string me = "Players/" + uid;
    auto listen = Ask(a, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", me + "/Currencies"}}}});
    ASSERT_EQ(listen.first, wire::kOk);
    auto handle = listen.second["value"];
    // The Ok with the handle was taken by Ask; what is left is the first report, which comes
    // without any write and is null for a node that does not exist yet.
    auto first = Take(a);
    ASSERT_EQ(first.first, wire::kEvent);
    EXPECT_EQ(first.second["handle"], handle);
    EXPECT_TRUE(first.second["snapshot"]["value"].is_null());

    ASSERT_EQ(
        Ask(a, {{"op", "Update"}, {"query", {{"path", me}}}, {"values", {{"Currencies/Coins", 5}}}}).first,
        wire::kOk);
    auto event = Take(a);
    ASSERT_EQ(event.first, wire::kEvent);
    EXPECT_EQ(event.second["snapshot"]["value"], Json::parse(R"({"Coins":5})"));

    // A new anonymous account on this connection may not read the old node: one error, then silence.
    ASSERT_EQ(Ask(a, {{"op", "SignOut"}}).first, wire::kOk);
    // SignOut makes the connection nobody, and the recheck in SetIdentity ends the listener with
    // an error event. Ask took only the Ok, so the event is at the front.
    auto cancelled = Take(a);
    ASSERT_EQ(cancelled.first, wire::kEvent);
    EXPECT_EQ(cancelled.second["error"], AccessRules::kDenied);
    // Writes to the node the ended listener was on. An empty inbox afterwards shows that the
    // listener is gone and not merely denied once.
    ASSERT_EQ(server->OperatorUpdate({{me + "/Currencies/Coins", 6}}), std::nullopt);
    EXPECT_EQ(Take(a).first, 0);
}

TEST_F(ServerTest, OperatorWritesReachListenersAndPasswordSignInsWaitTheirTurn) {
    Id a = Connect(1);
    std::string uid = SignIn(a);
    std::string me = "Players/" + uid;
    ASSERT_EQ(Ask(a, {{"op", "Link"}, {"email", "ana@example.com"}, {"password", "segredo1"}}).first,
              wire::kOk);
    ASSERT_EQ(Ask(a, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", me + "/Violations"}}}}).first,
              wire::kOk);
    // Drops the listener's first report, so that the next frame taken is the one caused by the
    // operator's write.
    Take(a);
    ASSERT_EQ(server->OperatorUpdate({{me + "/Violations/Banned", true}}), std::nullopt);
    auto ban = Take(a);
    ASSERT_EQ(ban.first, wire::kEvent);
    EXPECT_EQ(ban.second["snapshot"]["value"], Json::parse(R"({"Banned":true})"));

    // A request sent behind a password sign-in runs after it, as the account it signed in.
    Id b = Connect(2);
    // Raw runs no jobs, so the sign-in is still waiting for its hash when the read below arrives.
    // The id 900 is far from the fixture's own counter and cannot match another request.
    Raw(b, wire::kRequest,
        R"({"id":900,"op":"SignInWithEmail","email":"ana@example.com","password":"segredo1"})");
    auto read = Ask(b, {{"op", "Get"}, {"query", {{"path", me + "/Violations/Banned"}}}});
    ASSERT_EQ(read.first, wire::kOk) << read.second.dump();
    EXPECT_EQ(read.second["value"]["value"], true);
    // Ask picked out the read's answer by its id and left the sign-in's, which is therefore at the
    // front.
    auto signIn = Take(b);
    EXPECT_EQ(signIn.second["id"], 900);
    EXPECT_EQ(signIn.second["value"]["user"]["uid"], uid);
    EXPECT_EQ(
        CodeOf(Ask(b, {{"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "errada1"}})),
        static_cast<int>(AuthError::WrongPassword));
}

TEST_F(ServerTest, APlayersNodeHoldsNoMoreLeavesThanItsQuota) {
    Id a = Connect(1);
    std::string me = "Players/" + SignIn(a);
    auto update = [&](Json values) {
        return Ask(a, {{"op", "Update"}, {"query", {{"path", me}}}, {"values", std::move(values)}});
    };
    // Three leaves, exactly the quota from Make, so one more new leaf is already too many.
    ASSERT_EQ(update({{"User/Level", 1}, {"User/Experience", 2}, {"User/AvatarID", 3}}).first, wire::kOk);
    auto over = update({{"User/NickColorID", 4}});
    EXPECT_NE(MessageOf(over).find("quota exceeded"), std::string::npos) << over.second.dump();
    // Replacing a value or removing one stays possible; the refused write changed nothing.
    EXPECT_EQ(update({{"User/Level", 5}, {"User/AvatarID", nullptr}}).first, wire::kOk);
    // The update before it replaced Level and removed AvatarID with a null, which left two leaves.
    // The leaf refused earlier now fits as the third.
    EXPECT_EQ(update({{"User/NickColorID", 4}}).first, wire::kOk);
    auto read = Ask(a, {{"op", "Get"}, {"query", {{"path", me + "/User"}}}});
    EXPECT_EQ(read.second["value"]["value"], Json::parse(R"({"Level":5,"Experience":2,"NickColorID":4})"));
    // The operators' tools are not held to it.
    EXPECT_EQ(server->OperatorUpdate({{me + "/User/AvatarID", 9}}), std::nullopt);
}

TEST_F(ServerTest, AccountOperationsAreLimitedPerAddressWhateverTheConnection) {
    const auto limited = static_cast<int>(AuthError::TooManyRequests);
    struct Case {
        const char* name;
        std::function<Json(Id)> request;
        int allowed;    // at once from one address
        double refill;  // seconds until one more
    };
    // The numbers have to agree with the defaults of AuthLimitSettings, which Make leaves alone.
    // For example, 10 anonymous accounts pass at once and 12 seconds later there is room for
    // exactly one more.
    const Case cases[] = {
        {"anonymous accounts",
         [](Id) {
             return Json{{"op", "SignInAnonymously"}};
         },
         10, 12},
        {"password resets",
         [](Id) {
             return Json{{"op", "SendPasswordReset"}, {"email", "x@example.com"}};
         },
         3, 1200},
        // Each to an address of its own, so that only the address's checks limit them.
        {"password checks",
         [](Id i) {
             return Json{
                 {"op", "SignInWithEmail"}, {"email", std::to_string(i) + "@example.com"}, {"password", "e"}};
         },
         10, 2},
    };
    Id next = 100;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last part is taken from the running id, which has moved on by the next case, so each
        // case starts from an address with full allowances.
        const std::string address = std::string("203.0.113.") + std::to_string(next % 200);
        int answered = 0;
        // A new connection per request: the limit is the address's, not the connection's.
        for (int i = 0; i < c.allowed + 3; ++i) {
            ++next;
            auto answer = Ask(Connect(next, address), c.request(next));
            // The loop tries three more than allowed, so a limit that is too loose shows as a
            // count that is too high instead of an endless loop.
            if (CodeOf(answer) == limited) break;
            ++answered;
        }
        EXPECT_EQ(answered, c.allowed);
        ++next;
        EXPECT_NE(CodeOf(Ask(Connect(next, "198.51.100.9"), c.request(next))), limited);
        // Refills exactly one: the next request passes and the one after it is limited again,
        // which tests the rate as well as the burst.
        clock += c.refill;
        ++next;
        EXPECT_NE(CodeOf(Ask(Connect(next, address), c.request(next))), limited);
        ++next;
        EXPECT_EQ(CodeOf(Ask(Connect(next, address), c.request(next))), limited);
        // Long enough to refill every bucket, among them those of the second address, which all
        // cases share.
        clock += 100000;
    }
}

TEST_F(ServerTest, PasswordChecksOverTheLimitAreRefusedBeforeHashing) {
    Id a = Connect(1, "203.0.113.5");
    // Uses up the address's ten checks, each on another e-mail address, so that no limit on a
    // single account comes into play. Ask waits for each one, so none is still in flight
    // afterwards.
    for (int i = 0; i < 10; ++i)
        Ask(a, {{"op", "SignInWithEmail"},
                {"email", "z" + std::to_string(i) + "@example.com"},
                {"password", "x"}});
    // Raw runs no jobs, so an answer in the inbox right after it was given inside Received,
    // without a hash.
    Raw(a, wire::kRequest, R"({"id":77,"op":"SignInWithEmail","email":"q@example.com","password":"x"})");
    // Answered at once, with no job for the hashing pool.
    ASSERT_FALSE(inbox[a].empty());
    EXPECT_EQ(CodeOf(Take(a)), static_cast<int>(AuthError::TooManyRequests));
    std::lock_guard lock(mutex);
    EXPECT_TRUE(jobs.empty());
}

TEST_F(ServerTest, OneAddressHasAtMostTwoPasswordChecksBeforeThePoolAtOnce) {
    const std::string check = R"({"id":5,"op":"SignInWithEmail","email":"q@example.com","password":"x"})";
    // The checks are left unfinished, as Raw does not run the posted results. The same request id
    // can serve all of them because answers are kept per connection.
    for (Id id : {1, 2, 3}) Raw(Connect(id, "203.0.113.5"), wire::kRequest, check);
    // The third is answered at once; the first two wait for their hashes.
    EXPECT_TRUE(inbox[1].empty());
    EXPECT_TRUE(inbox[2].empty());
    ASSERT_FALSE(inbox[3].empty());
    EXPECT_EQ(CodeOf(Take(3)), static_cast<int>(AuthError::TooManyRequests));
    Raw(Connect(4, "198.51.100.1"), wire::kRequest, check);  // another address is not held up
    EXPECT_TRUE(inbox[4].empty());
    // Once the checks are answered the address may check again.
    RunJobsUntil([&] { return !inbox[1].empty() && !inbox[2].empty(); });
    // That the account does not exist is told only after the hash, so this refusal takes the same
    // route as a wrong password.
    EXPECT_EQ(CodeOf(Take(1)), static_cast<int>(AuthError::UserNotFound));
    // The continuations have taken the address out of checksInFlight_, so it can start a check
    // again; the three before it are well within its allowance of ten.
    auto again = Ask(Connect(5, "203.0.113.5"),
                     {{"op", "SignInWithEmail"}, {"email", "r@example.com"}, {"password", "x"}});
    EXPECT_EQ(CodeOf(again), static_cast<int>(AuthError::UserNotFound));
}

TEST_F(ServerTest, ResetMailsToOneAddressAreLimitedWithTheSameAnswerForAnyAddress) {
    Id owner = Connect(1);
    SignIn(owner);
    ASSERT_EQ(Ask(owner, {{"op", "Link"}, {"email", "ana@example.com"}, {"password", "segredo1"}}).first,
              wire::kOk);
    // Counts only file names that contain "password_reset", so other mail in the folder does not
    // matter. With the error code given, a folder that cannot be opened counts as empty instead of
    // throwing.
    auto outbox = [&] {
        size_t n = 0;
        std::error_code ec;
        for (auto& f : std::filesystem::directory_iterator(server->dataDir() / "outbox", ec))
            n += f.path().filename().string().find("password_reset") != std::string::npos;
        return n;
    };
    // Many addresses asking for one victim's reset: the victim gets three mails, every asker an Ok.
    for (int i = 0; i < 20; ++i) {
        // Each asker has an address of its own, so the limit per asking address stays out of the
        // way and only the one per e-mail address can act.
        auto answer = Ask(Connect(10 + i, "10.1.0." + std::to_string(i)),
                          {{"op", "SendPasswordReset"}, {"email", "Ana@example.com"}});
        EXPECT_EQ(answer.first, wire::kOk) << i;
        auto unknown = Ask(Connect(100 + i, "10.2.0." + std::to_string(i)),
                           {{"op", "SendPasswordReset"}, {"email", "nobody@example.com"}});
        EXPECT_EQ(unknown.first, answer.first);
        // Status and value are the same for a known and an unknown address, and stay so after the
        // mails have stopped.
        EXPECT_EQ(unknown.second["value"], answer.second["value"]);
    }
    EXPECT_EQ(outbox(), 3u);
}

TEST_F(ServerTest, GuessesAtAnAccountFromManyAddressesSlowDownButTheOwnerSignsIn) {
    Id owner = Connect(1, "192.0.2.1");
    std::string uid = SignIn(owner);
    ASSERT_EQ(Ask(owner, {{"op", "Link"}, {"email", "ana@example.com"}, {"password", "segredo1"}}).first,
              wire::kOk);
    const Json wrong = {{"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "errada1"}};
    // Five wrong from one address lock that address out of the account, and only it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CodeOf(Ask(Connect(10 + i, "203.0.113.1"), wrong)),
                  static_cast<int>(AuthError::WrongPassword));
    // The sixth attempt from the locked address is turned away; the clock has not moved since the
    // five wrong ones.
    EXPECT_EQ(CodeOf(Ask(Connect(20, "203.0.113.1"), wrong)), static_cast<int>(AuthError::TooManyRequests));
    const Json right = {{"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "segredo1"}};
    // The same account at the same moment, but from the owner's address, which has no wrong
    // passwords behind it.
    auto signedIn = Ask(Connect(21, "192.0.2.1"), right);
    ASSERT_EQ(signedIn.first, wire::kOk) << signedIn.second.dump();
    EXPECT_EQ(signedIn.second["value"]["user"]["uid"], uid);
    // Past the account-wide count each wrong guess costs its address several checks.
    Id next = 30;
    // Twenty-five addresses guess once each, so none reaches its own lock after five; only the
    // count over the whole account rises.
    for (int i = 0; i < 25; ++i) Ask(Connect(++next, "198.51.100." + std::to_string(i)), wrong);
    int answered = 0;
    // Goes on from the last of those addresses. Each answered guess now also charges it the
    // back-off checks in HandleAuth, which uses up its allowance while the clock stands still.
    for (int i = 0; i < 10; ++i)
        if (CodeOf(Ask(Connect(++next, "198.51.100.24"), wrong)) !=
            static_cast<int>(AuthError::TooManyRequests))
            ++answered;
    EXPECT_LE(answered, 2);  // the address's own five wrong passwords would allow four
    // The slowdown is charged to the guessing addresses and not to the account, so the right
    // password from the owner's address still works.
    auto again = Ask(Connect(++next, "192.0.2.1"), right);
    EXPECT_EQ(again.first, wire::kOk) << again.second.dump();
}

TEST_F(ServerTest, ADeletedAccountIsNobodyOnEveryConnection) {
    Id a = Connect(1), b = Connect(2);
    auto [op, reply] = Ask(a, {{"op", "SignInAnonymously"}});
    ASSERT_EQ(op, wire::kOk);
    std::string me = "Players/" + reply["value"]["user"]["uid"].get<std::string>();
    // Resuming a's session puts b on the same account, which gives the deletion a second
    // connection to reach.
    ASSERT_EQ(Ask(b, {{"op", "Resume"}, {"session", reply["value"]["session"]}}).first, wire::kOk);
    ASSERT_EQ(Ask(b, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", me}}}}).first, wire::kOk);
    Take(b);
    ASSERT_EQ(Ask(a, {{"op", "Delete"}}).first, wire::kOk);
    // b sent nothing: the loop in Delete changed its identity, and the recheck there ended its
    // listener with this error.
    auto cancelled = Take(b);
    ASSERT_EQ(cancelled.first, wire::kEvent);
    EXPECT_EQ(cancelled.second["error"], AccessRules::kDenied);
    auto write = Ask(b, {{"op", "Update"}, {"query", {{"path", me}}}, {"values", {{"User/Level", 1}}}});
    EXPECT_EQ(MessageOf(write).rfind(AccessRules::kDenied, 0), 0u);
    EXPECT_EQ(CodeOf(Ask(b, {{"op", "GetIdToken"}})), static_cast<int>(AuthError::NoSignedInUser));
}

TEST_F(ServerTest, EveryBalanceIncreaseIsAuditedInItsWritesTransaction) {
    Id a = Connect(1);
    std::string uid = SignIn(a);
    std::string me = "Players/" + uid;
    auto update = [&](Json values) {
        return Ask(a, {{"op", "Update"}, {"query", {{"path", me}}}, {"values", std::move(values)}}).first;
    };
    // Coins go from nothing to 0, which is no increase and leaves no row; Beans go from nothing to
    // 5 and leave the first one.
    ASSERT_EQ(update({{"Currencies/Coins", 0}, {"Currencies/Beans", 5}}), wire::kOk);
    // Only Coins rise, from 0 to 3. Beans fall from 5 to 2, which is not audited.
    ASSERT_EQ(update({{"Currencies/Coins", 3}, {"Currencies/Beans", 2}}), wire::kOk);
    // A write of the whole subtree counts too; it also removes Coins and Beans.
    ASSERT_EQ(update({{"Currencies", {{"TokensDouble", 1}}}}), wire::kOk);
    // Refused by the content rules: no audit row survives the rollback.
    ASSERT_EQ(update({{"Currencies/Coins", 50}, {"Currencies/Beans", "many"}}), wire::kFail);
    // The write of the whole subtree removed Coins, so this increase starts from null and not from
    // 3. It is recorded under "(operator)" in place of a uid.
    ASSERT_EQ(server->OperatorUpdate({{me + "/Currencies/Coins", 7}}), std::nullopt);

    std::vector<std::string> seen;
    // The parameter `now` is the new value of the leaf and hides the fixture's clock of that name;
    // the time of the row is `at`.
    auto row = [](const std::string& account, const std::string& leaf, const std::string& old,
                  const std::string& now, std::int64_t at) {
        return account + " " + leaf + " " + old + "->" + now + " @" + std::to_string(at);
    };
    // An empty connection string means that the records are in the SQLite file of the data folder;
    // otherwise the same table is read from PostgreSQL. Both branches order by id, so one expected
    // list serves for both.
    if (recordStore.empty()) {
        SQLite::Database db((world.persistentDataPath() / "server" / "database.sqlite").string(),
                            SQLite::OPEN_READONLY);
        SQLite::Statement rows(db, "SELECT account, leaf, old, new, at FROM audit ORDER BY id");
        while (rows.executeStep())
            seen.push_back(row(rows.getColumn(0).getString(), rows.getColumn(1).getString(),
                               rows.getColumn(2).getString(), rows.getColumn(3).getString(),
                               rows.getColumn(4).getInt64()));
    } else {
        pqxx::connection db(recordStore);
        pqxx::nontransaction n(db);
        for (const auto& r : n.exec("SELECT account, leaf, old, new, at FROM audit ORDER BY id"))
            seen.push_back(row(r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(),
                               r[3].as<std::string>(), r[4].as<std::int64_t>()));
    }
    // The fixture's unix time does not move in this test, so each row carries the same stamp.
    const std::string at = " @" + std::to_string(now);
    EXPECT_EQ(seen, (std::vector<std::string>{uid + " " + me + "/Currencies/Beans null->5" + at,
                                              uid + " " + me + "/Currencies/Coins 0->3" + at,
                                              uid + " " + me + "/Currencies/TokensDouble null->1" + at,
                                              "(operator) " + me + "/Currencies/Coins null->7" + at}));
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

TEST_F(ServerTest, AJournaledWriteSentAgainIsAcknowledgedWithoutApplyingIt) {
    Id a = Connect(1);
    std::string uid = SignIn(a);
    auto coins = "Players/" + uid + "/Currencies/Coins";
    auto write = [&](std::uint64_t seq, int value, const std::string& installation = "device-1") {
        return Ask(a, {{"op", "Set"},
                       {"query", {{"path", coins}}},
                       {"value", value},
                       {"installation", installation},
                       {"seq", seq}});
    };
    auto read = [&] {
        return Ask(a, {{"op", "Get"}, {"query", {{"path", coins}}}}).second["value"]["value"];
    };
    EXPECT_EQ(write(1, 1).first, wire::kOk);
    EXPECT_EQ(write(2, 2).first, wire::kOk);
    // The acknowledgement of 2 was lost: 1 and 2 come again, then 3.
    EXPECT_EQ(write(1, 1).first, wire::kOk);
    // Had the repeated write 1 been applied, the value would have fallen back to 1.
    EXPECT_EQ(read(), 2);
    // Sent with another value on purpose: the sequence number alone decides, so 20 is acknowledged
    // and dropped.
    EXPECT_EQ(write(2, 20).first, wire::kOk);
    EXPECT_EQ(read(), 2);
    EXPECT_EQ(write(3, 3).first, wire::kOk);
    EXPECT_EQ(read(), 3);
    // Another installation counts on its own.
    EXPECT_EQ(write(1, 4, "device-2").first, wire::kOk);
    EXPECT_EQ(read(), 4);
    // The highest applied number is kept per installation and account, under "installation/uid".
    // The write from device-2 with number 1 has not touched the 3 of device-1.
    EXPECT_EQ(server->database().store()->AppliedSequence("device-1/" + uid), 3);

    // A refused write is not recorded, so it is refused again rather than silently acknowledged.
    auto denied = Ask(a, {{"op", "Set"},
                          {"query", {{"path", "Players/someoneelse/Currencies/Coins"}}},
                          {"value", 1},
                          {"installation", "device-1"},
                          {"seq", 4}});
    EXPECT_EQ(MessageOf(denied).rfind("Permission denied", 0), 0u) << MessageOf(denied);
    // Still 3, so number 4 stays free for the next write that is accepted.
    EXPECT_EQ(server->database().store()->AppliedSequence("device-1/" + uid), 3);

    // In turn: an empty installation, a sequence of 0, no sequence at all, a name of 65 characters
    // and a name that is not a string. Each is answered with an error and changes nothing.
    for (auto bad : {Json{{"installation", ""}, {"seq", 5}}, Json{{"installation", "x"}, {"seq", 0}},
                     Json{{"installation", "x"}}, Json{{"installation", std::string(65, 'x')}, {"seq", 5}},
                     Json{{"installation", 7}, {"seq", 5}}}) {
        Json request = {{"op", "Set"}, {"query", {{"path", coins}}}, {"value", 9}};
        request.update(bad);
        EXPECT_EQ(MessageOf(Ask(a, request)), "invalid write sequence") << bad.dump();
    }
    // The eighteenth request of this test from one address with the clock standing still. The
    // burst is 20, so more than two further requests would need a step of the clock.
    EXPECT_EQ(read(), 4);
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

TEST_F(ServerTest, JournaledWritesTurnedAwayByTheRateLimitAreNotOvertakenByTheirSuccessors) {
    // The test writes thirty leaves under one player, ten times the quota of 3 from Make; 0 lifts
    // the quota.
    server->database().SetPlayerLeafQuota(0);
    Id a = Connect(1);
    std::string uid = SignIn(a);
    // Each number writes a node of its own, so a write that was lost or skipped shows up in the
    // final read.
    auto set = [&](std::uint64_t seq) {
        return Ask(a, {{"op", "Set"},
                       {"query", {{"path", "Players/" + uid + "/Season/" + std::to_string(seq) + "/Tokens"}}},
                       {"value", static_cast<int>(seq)},
                       {"installation", "device-1"},
                       {"seq", seq}});
    };
    // More writes than the burst allows, sent at once: the first turned away starts a run of
    // refusals, even once the bucket has refilled.
    std::uint64_t firstRefused = 0;
    for (std::uint64_t seq = 1; seq <= 30; ++seq) {
        // The sign-in and writes 1 to 19 use up the burst, so 20 is the first refused. Ten seconds
        // refill the bucket before 25, yet 25 to 30 have to be refused too, or they would be
        // applied ahead of 20.
        if (seq == 25) clock += 10;
        auto answer = set(seq);
        if (answer.first == wire::kFail) {
            EXPECT_EQ(CodeOf(answer), static_cast<int>(AuthError::TooManyRequests));
            if (!firstRefused) firstRefused = seq;
        } else {
            // Any success after the first refusal means that a later write went past an earlier
            // one. A journal that keeps only the highest number would then take the earlier one
            // for a repeat and drop it.
            EXPECT_EQ(firstRefused, 0u) << "write " << seq << " overtook write " << firstRefused;
        }
    }
    ASSERT_GT(firstRefused, 0u);
    // The client sends them again, in order: every one applies.
    clock += 10;
    // Write 20, the one that started the refusals, comes first and ends the run. The eleven writes
    // and the read after them fit into the refilled burst of 20.
    for (std::uint64_t seq = firstRefused; seq <= 30; ++seq) EXPECT_EQ(set(seq).first, wire::kOk) << seq;
    auto season =
        Ask(a, {{"op", "Get"}, {"query", {{"path", "Players/" + uid + "/Season"}}}}).second["value"]["value"];
    for (int seq = 1; seq <= 30; ++seq) EXPECT_EQ(season[std::to_string(seq)]["Tokens"], seq) << seq;
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

// Requests as a transport hands them over while the store is busy: received, not yet committed.
struct GroupCommitTest : ServerTest {
    // Only Received, without the commit that Raw adds, so an update stays in the open group until
    // something ends it. The id is returned for AnswerOf.
    std::uint64_t Send(Id id, Json request) {
        std::uint64_t rid = nextRequest++;
        request["id"] = rid;
        std::string text = request.dump();
        server->Received(id, wire::kRequest,
                         std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return rid;
    }
    // Returns a copy and leaves the answer in the inbox, so one request can be looked up before
    // and after a commit.
    std::optional<std::pair<std::uint8_t, Json>> AnswerOf(Id id, std::uint64_t rid) {
        for (auto& [op, body] : inbox[id])
            if ((op == wire::kOk || op == wire::kFail) && body["id"] == rid) return std::make_pair(op, body);
        return std::nullopt;
    }
    // Tests take a count first and compare the difference, since signing in and the setup may
    // commit too.
    std::uint64_t Commits() { return server->database().store()->commitCount(); }
};

TEST_F(GroupCommitTest, UpdatesWaitingTogetherCommitInOneTransactionAndAreAnsweredAfterIt) {
    commitDelay = std::chrono::milliseconds(4);
    // The fixture has already built a server without the delay, so it is replaced by one that
    // reads the new field.
    server.reset();
    server = Make();
    Id a = Connect(1), b = Connect(2);
    std::string ua = "Players/" + SignIn(a), ub = "Players/" + SignIn(b);
    auto set = [](const std::string& path, Json value, Json extra = Json::object()) {
        Json request = {{"op", "Set"}, {"query", {{"path", path}}}, {"value", std::move(value)}};
        request.update(extra);
        return request;
    };
    auto journal = [](std::uint64_t seq) { return Json{{"installation", "device-1"}, {"seq", seq}}; };
    std::uint64_t before = Commits();
    struct Sent {
        const char* name;
        Id id;
        std::uint64_t rid;
        bool ok;
    };
    // The elements of a braced list are evaluated from left to right, so the writes are sent in
    // the order they are listed; the repeat of the journaled write relies on that.
    std::vector<Sent> sent = {
        {"a's level", a, Send(a, set(ua + "/User/Level", 2)), true},
        {"b's level", b, Send(b, set(ub + "/User/Level", 5)), true},
        // Refused on its own: another player's node, then a node over its quota of 3 leaves.
        {"a into b's node", a, Send(a, set(ub + "/User/Level", 99)), false},
        {"b over its quota", b, Send(b, set(ub + "/Much", Json{{"x", 1}, {"y", 2}, {"z", 3}})), false},
        {"a's coins, journaled", a, Send(a, set(ua + "/Currencies/Coins", 7, journal(1))), true},
        // The same journaled write again, inside the same group: acknowledged, applied once.
        {"a's coins again", a, Send(a, set(ua + "/Currencies/Coins", 70, journal(1))), true},
        {"b's coins", b, Send(b, set(ub + "/Currencies/Coins", 3)), true},
    };
    // The refused ones wait as well: no write of the group is answered before the commit.
    for (auto& s : sent) EXPECT_FALSE(AnswerOf(s.id, s.rid)) << s.name << " answered before its commit";
    EXPECT_EQ(Commits(), before);

    server->CommitWaiting();
    // Seven writes but one commit, and the two refused ones did not take the other five down with
    // them.
    EXPECT_EQ(Commits(), before + 1) << "one transaction, one sync for the whole group";
    for (auto& s : sent) {
        auto answer = AnswerOf(s.id, s.rid);
        ASSERT_TRUE(answer) << s.name;
        EXPECT_EQ(answer->first, s.ok ? wire::kOk : wire::kFail) << s.name << ": " << answer->second.dump();
    }
    auto read = [&](Id id, const std::string& path) {
        return Ask(id, {{"op", "Get"}, {"query", {{"path", path}}}}).second["value"]["value"];
    };
    EXPECT_EQ(read(a, ua + "/User/Level"), 2);
    EXPECT_EQ(read(b, ub + "/User/Level"), 5);
    // b already had Level, so three more leaves would have made four against a quota of 3. Nothing
    // of the refused write is left.
    EXPECT_EQ(read(b, ub + "/Much"), Json());
    // 7 and not 70: the repeat was recognised although the first one was not yet committed when it
    // came.
    EXPECT_EQ(read(a, ua + "/Currencies/Coins"), 7);
    EXPECT_EQ(read(b, ub + "/Currencies/Coins"), 3);
    // The first 8 characters, "Players/", are cut off to leave the bare uid that the journal key
    // is made of.
    EXPECT_EQ(server->database().store()->AppliedSequence("device-1/" + ua.substr(8)), 1);
}

TEST_F(GroupCommitTest, AReadOfAWaitingWriteCommitsItFirstAndOthersReadWithoutIt) {
    Id a = Connect(1), b = Connect(2);
    std::string ua = "Players/" + SignIn(a), ub = "Players/" + SignIn(b);
    std::uint64_t before = Commits();
    auto write = Send(a, {{"op", "Set"}, {"query", {{"path", ua + "/User/Level"}}}, {"value", 4}});
    // Another account's read does not see the group and does not end it.
    auto other = Send(b, {{"op", "Get"}, {"query", {{"path", ub}}}});
    // Answered inside Received while a's write still waits, so the read did not have to wait for
    // the group.
    ASSERT_TRUE(AnswerOf(b, other));
    EXPECT_EQ(Commits(), before);
    EXPECT_FALSE(AnswerOf(a, write));
    // The writer's own read sees its write, committed and answered first.
    auto own = Send(a, {{"op", "Get"}, {"query", {{"path", ua + "/User/Level"}}}});
    // The read ended the group by itself, as Send does not call CommitWaiting. Without that commit
    // a client would not see the write it had just sent.
    EXPECT_EQ(Commits(), before + 1);
    ASSERT_TRUE(AnswerOf(a, write));
    auto answer = AnswerOf(a, own);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->second["value"]["value"], 4);
}

TEST_F(GroupCommitTest, AGroupIsCommittedOnceItHoldsItsMost) {
    // Addresses enough that their requests' buckets let every update through at once.
    std::vector<std::pair<Id, std::string>> players;
    // Eight addresses with a burst of 20 each, less one sign-in, allow 152 updates while the clock
    // stands still. If kMaxGroup grew beyond that, more players would be needed here.
    for (Id id = 1; id <= 8; ++id) {
        Connect(id, "10.0.0." + std::to_string(id));
        players.emplace_back(id, "Players/" + SignIn(id));
    }
    std::uint64_t before = Commits();
    std::uint64_t last = 0;
    for (std::size_t i = 0; i < DatabaseCore::kMaxGroup; ++i) {
        // Checked before each update, the last one included, so the group must not be committed a
        // single update early.
        EXPECT_EQ(Commits(), before) << i;
        auto& [id, node] = players[i % players.size()];
        last = Send(id, {{"op", "Set"}, {"query", {{"path", node + "/User/Level"}}}, {"value", i}});
    }
    // No CommitWaiting was called; the update that filled the group committed it from within
    // Received.
    EXPECT_EQ(Commits(), before + 1);
    // The updates go round the players in turn, so the last one belongs to index kMaxGroup - 1
    // modulo the number of players.
    EXPECT_TRUE(AnswerOf(players[(DatabaseCore::kMaxGroup - 1) % players.size()].first, last));
}

TEST_F(GroupCommitTest, UpdatesWaitNoLongerThanAFewMillisecondsWhileOtherRequestsKeepComing) {
    Id a = Connect(1), b = Connect(2);
    std::string ua = "Players/" + SignIn(a), ub = "Players/" + SignIn(b);
    std::uint64_t before = Commits();
    auto write = Send(a, {{"op", "Set"}, {"query", {{"path", ua + "/User/Level"}}}, {"value", 4}});
    // One millisecond after the update a request from someone else still leaves the group open.
    clock += 0.001;
    Send(b, {{"op", "Get"}, {"query", {{"path", ub}}}});
    EXPECT_FALSE(AnswerOf(a, write));
    // The group is now 11 milliseconds old. Time alone does nothing here: it is the arrival of the
    // next read that ends the group.
    clock += 0.01;
    Send(b, {{"op", "Get"}, {"query", {{"path", ub}}}});
    EXPECT_EQ(Commits(), before + 1);
    EXPECT_TRUE(AnswerOf(a, write));
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

TEST_F(ServerTest, AReadOrListenerOfANodePastTheReadBoundIsRefusedWithTheReason) {
    maxReadBytes = 64;
    server.reset();
    server = Make();
    Id a = Connect(1);
    std::string me = "Players/" + SignIn(a);
    const std::string refusal = "node too large to read (at most 64 bytes)";
    auto listen = [&](const std::string& path) {
        auto answer = Ask(a, {{"op", "Listen"}, {"kind", "value"}, {"query", {{"path", path}}}});
        EXPECT_EQ(answer.first, wire::kOk);
        // A Listen is answered with Ok even when the node is too large; the refusal comes as the
        // first event, which this returns.
        return Take(a);
    };
    ASSERT_EQ(Ask(a, {{"op", "Set"}, {"query", {{"path", me + "/User/Level"}}}, {"value", 3}}).first,
              wire::kOk);
    // A listener on the node while it is small, which then grows past the bound.
    auto first = listen(me);
    ASSERT_EQ(first.first, wire::kEvent);
    EXPECT_FALSE(first.second.contains("error"));
    ASSERT_EQ(server->database().ListenerCount(a), 1u);
    // Two such values are 60 characters without their keys, which takes the node past 64 bytes,
    // while one alone still fits.
    std::string long30(30, 'x');
    // The player's byte quota follows the read bound, so only an operator (or a node written
    // before the quota) takes it past.
    Json grow = {{"op", "Update"},
                 {"query", {{"path", me + "/User"}}},
                 {"values", {{"NickName", long30}, {"OnlineStats/PlayingRoomID", long30}}}};
    // The refusal comes from the byte quota: the values stay under the 100 bytes of one write, and
    // together with Level they make three leaves, just what the leaf quota allows.
    EXPECT_EQ(MessageOf(Ask(a, grow)), "quota exceeded: at most 64 bytes for one account");
    ASSERT_EQ(server->OperatorUpdate(
                  {{me + "/User/NickName", long30}, {me + "/User/OnlineStats/PlayingRoomID", long30}}),
              std::nullopt);
    // The event carries an error in place of a snapshot, and the count after it shows that the
    // listener is ended, not just silent until the node shrinks.
    auto grown = Take(a);
    ASSERT_EQ(grown.first, wire::kEvent);
    EXPECT_EQ(grown.second.value("error", ""), refusal);
    EXPECT_EQ(server->database().ListenerCount(a), 0u);

    EXPECT_EQ(MessageOf(Ask(a, {{"op", "Get"}, {"query", {{"path", me}}}})), refusal);
    auto late = listen(me);
    ASSERT_EQ(late.first, wire::kEvent);
    EXPECT_EQ(late.second.value("error", ""), refusal);
    EXPECT_EQ(server->database().ListenerCount(a), 0u);
    // A part of it within the bound still reads, and the connection stays.
    auto part = Ask(a, {{"op", "Get"}, {"query", {{"path", me + "/User/NickName"}}}});
    // Each read is measured on its own, so a child can be read although its parent cannot.
    ASSERT_EQ(part.first, wire::kOk);
    EXPECT_EQ(part.second["value"]["value"], long30);
    EXPECT_FALSE(closed.count(a));
}

}  // namespace
}  // namespace platform::backend

namespace platform::backend {
namespace {

TEST_F(ServerTest, ReadsOnReaderThreadsAnswerAsTheStoreThreadDoesAndSeeEarlierWrites) {
    // The same steps run once with the store thread reading and once with two reader threads, and
    // the expectations do not tell the two apart.
    for (std::size_t readers : {0, 2}) {
        SCOPED_TRACE(readers);
        server.reset();
        // Done between reset and Make, while no server has the folder open, so the second round
        // starts without the files of the first.
        std::filesystem::remove_all(world.persistentDataPath() / "server");
        readerThreads = readers;
        maxReadBytes = 150;
        server = Make();
        Id a = Connect(1), b = Connect(2);
        std::string me = "Players/" + SignIn(a);
        SignIn(b);
        auto set = [&](const std::string& leaf, Json value) {
            return Json{
                {"op", "Set"}, {"query", {{"path", me + "/User/" + leaf}}}, {"value", std::move(value)}};
        };
        ASSERT_EQ(Ask(a, set("Level", 6)).first, wire::kOk);
        ASSERT_EQ(Ask(a, set("NickName", std::string(30, 'x'))).first, wire::kOk);
        ASSERT_EQ(Ask(a, set("OnlineStats/PlayingRoomID", std::string(30, 'y'))).first, wire::kOk);
        // Sent together: the Get (more than is read on the store thread) sees the writes before it
        // and not the one behind it, which waits for its answer.
        auto send = [&](Json request) {
            // Sent without running any jobs, so with reader threads the Get is still unanswered
            // when the next request arrives.
            request["id"] = nextRequest++;
            Raw(a, wire::kRequest, request.dump());
            return request["id"];
        };
        auto first = send({{"op", "Get"}, {"query", {{"path", me + "/User"}}}});
        auto behind = send(set("OnlineStats/PlayingRoomID", std::string(30, 'z')));
        auto read = Ask(a, {{"op", "Get"}, {"query", {{"path", me + "/User/OnlineStats/PlayingRoomID"}}}});
        // The third request sees the second one's write, so a connection's requests take effect in
        // the order they were sent, whichever thread reads.
        EXPECT_EQ(read.second["value"]["value"], std::string(30, 'z'));
        std::vector<Json> answers;
        for (auto& [op, body] : inbox[a]) answers.push_back(body);
        // Ask has removed only its own answer; the two sent before it are left, in the order of
        // their requests.
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0]["id"], first);
        // The room is still the "y" value: the Set behind the Get did not slip in before it was
        // read.
        EXPECT_EQ(answers[0]["value"]["value"],
                  Json({{"Level", 6},
                        {"NickName", std::string(30, 'x')},
                        {"OnlineStats", {{"PlayingRoomID", std::string(30, 'y')}}}}));
        EXPECT_EQ(answers[1]["id"], behind);
        // The next round uses the same connection ids, and Connect expects the Welcome at the
        // front of the inbox.
        inbox[a].clear();
        EXPECT_EQ(MessageOf(Ask(b, {{"op", "Get"}, {"query", {{"path", me + "/Currencies"}}}})),
                  AccessRules::kDenied);
        // Past the player's quota, which follows the read bound: an operator's write.
        ASSERT_EQ(server->OperatorUpdate({{me + "/User/NickName", std::string(60, 'x')},
                                          {me + "/User/OnlineStats/PlayingRoomID", std::string(90, 'y')}}),
                  std::nullopt);
        // The two values alone are 60 and 90 characters, which makes the 150 allowed, so the keys
        // and Level take the node past the bound.
        EXPECT_EQ(MessageOf(Ask(a, {{"op", "Get"}, {"query", {{"path", me}}}})),
                  "node too large to read (at most 150 bytes)");
        // A small leaf of the same node still reads after the refusal, and the connection stays
        // open.
        EXPECT_EQ(Ask(a, {{"op", "Get"}, {"query", {{"path", me + "/User/Level"}}}}).second["value"]["value"],
                  6);
        EXPECT_FALSE(closed.count(a));
    }
}

}  // namespace
}  // namespace platform::backend
