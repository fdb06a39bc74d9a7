/*
 * Runs several RedisLobbyDirectory objects in one process against a real Redis process, each
 * standing for a room server, and checks what one sees of the others. The directories work on
 * their own threads, so results that cross Redis are awaited with Eventually, while purely local
 * ones are checked directly. The fixture starts Redis and hands out connected directories; the
 * helpers build entries and turn listed pages back into names. One test writes a server's records
 * by hand, so it relies on the exact key and field layout.
 */
#include "platform/lobby/RedisLobbyDirectory.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/lobby/testing/RedisProcess.h"
#include "platform/rooms/Protocol.h"

namespace platform::lobby {
namespace {

using rooms::RoomInfo;
using Claim = LobbyDirectory::Claim;

const LobbyDirectory::Key kApp{"app", "4.0"};

RoomInfo Room(const std::string& name, std::int32_t players = 1) {
    RoomInfo info;
    info.name = name;
    info.playerCount = players;
    info.maxPlayers = 4;
    return info;
}

// A removal needs only the name and the flag: Publish does not encode such an entry.
RoomInfo Gone(const std::string& name) {
    RoomInfo info;
    info.name = name;
    info.removedFromList = true;
    return info;
}

// A page carries only the encoded items and their count. The values written around them complete a
// RoomList body, in the order DecodeBody reads it, so the real decoder can be used.
std::vector<RoomInfo> Decode(const LobbyDirectory::Page& page) {
    rooms::ByteWriter w;
    w.Bool(false);
    w.ArrayHeader(page.count);
    w.Raw(page.items);
    w.Int32(0);
    return rooms::proto::DecodeBody<rooms::proto::RoomList>(w.bytes()).entries;
}

std::vector<std::string> Listed(const LobbyDirectory& d) {
    std::vector<std::string> names;
    // Asks for a single page from the start, with a budget meant to be far larger than these lists
    // need.
    for (auto& e : Decode(d.Listed(kApp, "", 1 << 20))) names.push_back(e.name);
    return names;
}

// Real time, ended as soon as it holds: the directories talk to Redis on their own threads.
bool Eventually(const std::function<bool()>& condition, double seconds = 30) {
    // The condition is tested before the deadline, so it runs at least once, and it is not called
    // again after it has held. Conditions that take an answer with Claimed depend on that.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Turns the two-step claim into one blocking call. Tickets must differ within one directory, since
// answers are filed by ticket.
Claim Answer(RedisLobbyDirectory& d, const std::string& room, std::uint64_t ticket) {
    auto first = d.ClaimName(kApp, room, ticket);
    if (first.state != Claim::State::Pending) return first;
    std::optional<Claim> answer;
    // Claimed gives an answer away only once, so the condition stores it. On a timeout this line
    // fails the test, and the default Claim below merely lets it run on.
    EXPECT_TRUE(Eventually([&] { return (answer = d.Claimed(ticket)).has_value(); }));
    return answer.value_or(Claim{});
}

class RedisLobby : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skips the test instead of failing it where Redis cannot be started.
        if (!redis_.Start()) GTEST_SKIP() << redis_.error();
    }
    // Returns only when connected, which means that the first WriteAll went through. The short
    // retry keeps the reconnect test quick. The directories are locals of the test bodies, so they
    // are destroyed before redis_ and can still delete their records.
    std::unique_ptr<RedisLobbyDirectory> Server(const std::string& address, double ttl = 6) {
        RedisLobbySettings s;
        std::string error;
        EXPECT_TRUE(ParseLobbyUrl(redis_.url(), s, &error)) << error;
        s.publicAddress = address;
        s.ttl = ttl;
        s.retry = 0.05;
        auto d = std::make_unique<RedisLobbyDirectory>(std::move(s));
        EXPECT_TRUE(Eventually([&] { return d->connected(); }));
        return d;
    }
    testing::RedisProcess redis_;
};

TEST_F(RedisLobby, EachServerListsEveryServersRoomsAndPlayers) {
    auto a = Server("10.0.0.1:5055");
    auto b = Server("10.0.0.2:5055");
    a->Publish(kApp, {Room("a1"), Room("a2", 3)});
    a->AddOnline(kApp, 4);
    b->Publish(kApp, {Room("b1")});
    b->AddOnline(kApp, 1);
    auto both = std::vector<std::string>{"a1", "a2", "b1"};
    // Entries come back sorted by name, so the lists can be compared as they are.
    EXPECT_TRUE(Eventually([&] { return Listed(*a) == both && Listed(*b) == both; }));
    EXPECT_TRUE(Eventually([&] { return a->Online(kApp) == 5 && b->Online(kApp) == 5; }));
    EXPECT_EQ(b->HostOf(kApp, "a1"), "10.0.0.1:5055");
    EXPECT_EQ(b->HostOf(kApp, "b1"), std::nullopt);  // its own
    // The key is part of the field, so the same room name under another key is not found.
    EXPECT_EQ(b->HostOf({"other", "4.0"}, "a1"), std::nullopt);

    // A change on A reaches B as a delta: an update, then a removal.
    auto seen = b->Version(kApp);
    // The version was read before this change, so the changes since then hold a2 alone. a1 is not
    // named here and stays listed.
    a->Publish(kApp, {Room("a2", 4)});
    ASSERT_TRUE(Eventually([&] { return b->Version(kApp) > seen; }));
    auto changes = b->Changes(kApp, seen, 1 << 20);
    ASSERT_TRUE(changes);
    auto entries = Decode(*changes);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a2");
    EXPECT_EQ(entries[0].playerCount, 4);
    a->Publish(kApp, {Gone("a1")});
    EXPECT_TRUE(Eventually([&] { return Listed(*b) == std::vector<std::string>{"a2", "b1"}; }));
    EXPECT_TRUE(Eventually([&] { return !b->HostOf(kApp, "a1"); }));

    // A server that leaves takes its rooms and players along.
    a.reset();
    // This does not wait for the expiry: the destructor deletes the records. The total goes from 5
    // back to 1, B's own player.
    EXPECT_TRUE(Eventually([&] { return Listed(*b) == std::vector<std::string>{"b1"}; }));
    EXPECT_TRUE(Eventually([&] { return b->Online(kApp) == 1; }));
}

TEST_F(RedisLobby, ManyChangesOnOneServerEndInTheSameListOnTheOther) {
    // A short expiry: old change marks are trimmed while the changes go on.
    auto a = Server("10.0.0.1:5055", 0.3);
    // Only A has the short ttl. It refreshes every 0.1 seconds and trims marks as it does, while B
    // has to keep up by reading them.
    auto b = Server("10.0.0.2:5055");
    auto entries = [](const LobbyDirectory& d) {
        std::vector<std::pair<std::string, std::int32_t>> all;
        for (auto& e : Decode(d.Listed(kApp, "", 1 << 20))) all.emplace_back(e.name, e.playerCount);
        return all;
    };
    // A fixed seed repeats the same sequence on each run. Unsigned arithmetic wraps, so the first
    // step gives 3429651764: name r37 from (seed >> 8) % 40, no removal as (seed >> 4) % 4 is 3,
    // and 2 players. With only 40 names for 400 rounds, rooms are updated, removed and listed
    // again many times.
    std::uint32_t seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245 + 12345;
        auto name = "r" + std::to_string((seed >> 8) % 40);
        if ((seed >> 4) % 4 == 0)
            a->Publish(kApp, {Gone(name)});
        else
            a->Publish(kApp, {Room(name, static_cast<std::int32_t>(1 + (seed >> 12) % 4))});
        // Each pause outlasts A's refresh interval of 0.1 seconds, so refreshes fall between the
        // bursts of changes.
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    EXPECT_TRUE(Eventually([&] { return entries(*b) == entries(*a); }));
    // Two empty lists would also be equal, so this makes sure that something was compared.
    EXPECT_FALSE(entries(*a).empty());
}

TEST_F(RedisLobby, OneNameHasOneHost) {
    auto a = Server("10.0.0.1:5055");
    auto b = Server("10.0.0.2:5055");
    EXPECT_EQ(Answer(*a, "mesa", 1).state, Claim::State::Granted);
    // Asked again by its holder (another create of that name): still granted, the core refuses it.
    EXPECT_EQ(Answer(*a, "mesa", 2).state, Claim::State::Granted);
    auto other = Answer(*b, "mesa", 3);
    EXPECT_EQ(other.state, Claim::State::Elsewhere);
    EXPECT_EQ(other.address, "10.0.0.1:5055");
    // The same name of another application is another room.
    EXPECT_EQ(b->ClaimName({"other", "4.0"}, "mesa", 4).state, Claim::State::Pending);
    ASSERT_TRUE(Eventually([&] { return b->Claimed(4).has_value(); }));

    // A hidden room is never listed, yet a join through another server finds it.
    a->Publish(kApp, {Gone("mesa")});
    // A still holds the claim, so its entry is kept with an empty value instead of being removed,
    // and B learns the host from it.
    EXPECT_TRUE(Eventually([&] { return b->HostOf(kApp, "mesa") == "10.0.0.1:5055"; }));
    EXPECT_TRUE(Listed(*b).empty());

    a->Release(kApp, "mesa");
    // Worth waiting for before the next claim: A sends the release ahead of the removed entry, so
    // once B has lost the host the name is free.
    EXPECT_TRUE(Eventually([&] { return !b->HostOf(kApp, "mesa"); }));
    EXPECT_EQ(Answer(*b, "mesa", 5).state, Claim::State::Granted);
    EXPECT_EQ(Answer(*a, "mesa", 6).address, "10.0.0.2:5055");
}

TEST_F(RedisLobby, ConcurrentClaimsOfOneNameGrantOne) {
    auto a = Server("10.0.0.1:5055");
    auto b = Server("10.0.0.2:5055");
    for (std::uint64_t i = 0; i < 20; ++i) {
        auto name = "sala" + std::to_string(i);
        // Neither call waits, so both servers' claims are under way together.
        a->ClaimName(kApp, name, 100 + i);
        b->ClaimName(kApp, name, 200 + i);
    }
    for (std::uint64_t i = 0; i < 20; ++i) {
        std::optional<Claim> x, y;
        ASSERT_TRUE(Eventually([&] {
            // Each side's answer is kept when it comes, since asking again would find nothing. The
            // other may arrive rounds later.
            if (!x) x = a->Claimed(100 + i);
            if (!y) y = b->Claimed(200 + i);
            return x && y;
        }));
        // Comparing the two results for inequality demands exactly one grant: both or neither
        // fails.
        EXPECT_NE(x->state == Claim::State::Granted, y->state == Claim::State::Granted) << i;
    }
}

TEST_F(RedisLobby, ServerThatStopsRefreshingLeavesWhenItsEntriesExpire) {
    auto b = Server("10.0.0.2:5055");
    // A server that died: its records, written as a server writes them, with a short expiry that
    // nobody refreshes, next to a malformed entry that must be skipped.
    rooms::ByteWriter w;
    rooms::proto::WriteRoomInfo(w, Room("dead1"));
    std::string entry(w.bytes().begin(), w.bytes().end());
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, "\x1f4" would be one escape.
    std::string field = std::string("app\x1f") + "4.0\x1f";
    timeval tv{5, 0};
    auto* ctx = redisConnectWithTimeout("127.0.0.1", redis_.port(), tv);
    ASSERT_TRUE(ctx && !ctx->err);
    auto run = [&](std::vector<std::string> args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lens;
        for (auto& x : args) {
            argv.push_back(x.data());
            lens.push_back(x.size());
        }
        // Lengths are passed along because an encoded entry is binary and may hold zero bytes,
        // which would cut a plain C string short.
        auto* r = redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data());
        ASSERT_NE(r, nullptr);
        freeReplyObject(r);
    };
    run({"HSET", "truco:lobby:rooms:dead", field + "dead1", entry, field + "bad", "\x01\x02"});
    // The same split literal. The player count's field ends without the separator that precedes a
    // room name.
    run({"HSET", "truco:lobby:online:dead",
         "app\x1f"
         "4.0",
         "7"});
    run({"HSET", "truco:lobby:server:dead", "address", "10.0.0.9:5055", "epoch", "e1", "writes", "1"});
    // Added to the set of servers last, when its records are in place.
    run({"SADD", "truco:lobby:servers", "dead"});
    for (auto key : {"rooms:dead", "online:dead", "server:dead"})
        run({"PEXPIRE", std::string("truco:lobby:") + key, "400"});
    redisFree(ctx);

    engine::LogCapture log;
    ASSERT_TRUE(Eventually([&] { return Listed(*b) == std::vector<std::string>{"dead1"}; }));
    EXPECT_EQ(b->Online(kApp), 7);
    EXPECT_EQ(b->HostOf(kApp, "dead1"), "10.0.0.9:5055");
    EXPECT_TRUE(log.Contains("malformed entry"));
    // Nothing renews the 400 milliseconds, so the room, the players and the host all vanish
    // without any server deleting them.
    EXPECT_TRUE(Eventually([&] { return Listed(*b).empty() && b->Online(kApp) == 0; }));
    EXPECT_FALSE(b->HostOf(kApp, "dead1"));
}

TEST_F(RedisLobby, WithoutRedisEachServerKeepsItsOwnRoomsAndJoinsUpAgain) {
    auto a = Server("10.0.0.1:5055");
    auto b = Server("10.0.0.2:5055");
    a->Publish(kApp, {Room("a1")});
    b->Publish(kApp, {Room("b1")});
    ASSERT_TRUE(Eventually([&] { return Listed(*a).size() == 2 && Listed(*b).size() == 2; }));

    engine::LogCapture log;
    redis_.Kill();
    // A drops what it had read from B when its link fails, without waiting for B's ttl of 6
    // seconds.
    EXPECT_TRUE(Eventually([&] { return Listed(*a) == std::vector<std::string>{"a1"}; }));
    EXPECT_TRUE(Eventually([&] { return Listed(*b) == std::vector<std::string>{"b1"}; }));
    EXPECT_TRUE(log.Contains("serves its own rooms only"));
    // Its own rooms go on: a new one is created here and listed here.
    EXPECT_EQ(Answer(*a, "a2", 1).state, Claim::State::Granted);
    a->Publish(kApp, {Room("a2")});
    // Checked without waiting: Publish updates the local directory before it returns.
    EXPECT_EQ(Listed(*a), (std::vector<std::string>{"a1", "a2"}));

    // The directories keep the address they were made with, so Redis has to come back on the same
    // port.
    ASSERT_TRUE(redis_.Start());
    auto all = std::vector<std::string>{"a1", "a2", "b1"};
    EXPECT_TRUE(Eventually([&] { return Listed(*a) == all && Listed(*b) == all; }));
    // The name taken while Redis was away is A's again.
    EXPECT_EQ(Answer(*b, "a2", 2).address, "10.0.0.1:5055");
}

// The failing cases cover both ways out of ParseLobbyUrl, a wrong scheme and a bad address, and
// each must leave a reason. The brackets around an IPv6 host are not part of the host.
TEST(RedisLobbyUrl, ReadsHostAndPortOnly) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    for (auto& c : {Case{"redis://127.0.0.1:6380", true, "127.0.0.1", 6380},
                    Case{"redis://cache.local:7000", true, "cache.local", 7000},
                    Case{"redis://[::1]:6379", true, "::1", 6379}, Case{"127.0.0.1:6379", false, "", 0},
                    Case{"http://127.0.0.1:6379", false, "", 0}, Case{"redis://127.0.0.1", false, "", 0},
                    Case{"redis://127.0.0.1:0", false, "", 0}, Case{"redis://", false, "", 0}}) {
        RedisLobbySettings s;
        std::string error;
        EXPECT_EQ(ParseLobbyUrl(c.url, s, &error), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.url;
            continue;
        }
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.port, c.port);
    }
}

}  // namespace
}  // namespace platform::lobby
