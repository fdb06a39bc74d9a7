/*
 * Tests the room client against an in-process server, often with several clients in one test. Each
 * Peer has its own world, client and two views, and records callbacks and received calls as text
 * lines, so a check covers order and number as well as content. Traffic between peers moves only
 * when rounds are run: a round advances the worlds by one frame and then steps the hub. The
 * Loopback fixture covers connections, rooms, calls, properties, ownership and the lobby. The
 * Offline fixture covers the local room, which needs no rounds at all.
 */
#include "platform/rooms/Client.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/LoopbackHub.h"

namespace platform::rooms {
namespace {

using engine::testing::TestWorld;

// Writes every callback of one client as a line, in order.
struct Recorder : ClientCallbacks {
    std::vector<std::string> log;
    std::vector<std::vector<RoomInfo>> lists;
    std::vector<DisconnectCause> causes;

    void OnConnected() override { log.push_back("connected"); }
    void OnConnectedToMaster() override { log.push_back("master"); }
    void OnDisconnected(DisconnectCause c) override {
        // Kept as values beside the text line, so a test can compare or count causes without
        // parsing the log.
        causes.push_back(c);
        log.push_back("disconnected " + std::string(engine::EnumName(c)));
    }
    void OnJoinedLobby() override { log.push_back("lobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        // Stores a copy, because the tests look at the entries long after the callback has
        // returned.
        lists.push_back(rooms);
        log.push_back("list");
    }
    void OnCreatedRoom() override { log.push_back("created"); }
    void OnCreateRoomFailed(std::int16_t code, const std::string&) override {
        log.push_back("create failed " + std::to_string(code));
    }
    void OnJoinedRoom() override { log.push_back("joined"); }
    void OnJoinRoomFailed(std::int16_t code, const std::string&) override {
        log.push_back("join failed " + std::to_string(code));
    }
    void OnLeftRoom() override { log.push_back("left"); }
    void OnPlayerEnteredRoom(Player& p) override {
        log.push_back("entered " + std::to_string(p.actorNumber()));
    }
    void OnPlayerLeftRoom(Player& p) override {
        log.push_back("player left " + std::to_string(p.actorNumber()));
    }
    void OnRoomPropertiesUpdate(const Table& t) override {
        log.push_back("room props " + Value(t).ToString());
    }
    void OnPlayerPropertiesUpdate(Player& p, const Table& t) override {
        log.push_back("player props " + std::to_string(p.actorNumber()) + " " + Value(t).ToString());
    }
    void OnMasterClientSwitched(Player& p) override {
        log.push_back("master is " + std::to_string(p.actorNumber()));
    }
    void OnOwnershipTransferred(NetworkView& v, Player* prev) override {
        // Reads as view, new owner, previous owner: "owner 10 2 from 0" means view 10 now belongs
        // to actor 2 and no present player had it before. The new owner is read from the view, so
        // the line also proves that the model changed before the callback.
        log.push_back("owner " + std::to_string(v.viewId()) + " " + std::to_string(v.ownerActor()) +
                      " from " + std::to_string(prev ? prev->actorNumber() : 0));
    }

    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Index of the first line, or -1.
    int IndexOf(const std::string& line) const {
        auto it = std::find(log.begin(), log.end(), line);
        return it == log.end() ? -1 : static_cast<int>(it - log.begin());
    }
};

// One world with its client, a view with test handlers, and the calls they received.
struct Peer {
    // The client gets the address of rec and the handlers capture this, so a Peer must stay where
    // it was built. The fixture therefore holds its peers by pointer.
    explicit Peer(LoopbackHub& hub) {
        client = &world.Service<Client>();
        client->setTransportFactory(hub.Factory());
        client->AddCallbacks(&rec);
        auto* object = world.CreateGameObject("net");
        view = object->AddComponent<NetworkView>();
        // Every peer uses the same two ids, which is how a call sent from a view in one world
        // finds its counterpart in another.
        view->setViewId(kView);
        AddHandlers(*view);
        seat = world.CreateGameObject("seat")->AddComponent<NetworkView>();
        seat->setViewId(kSeat);
        AddHandlers(*seat);
    }
    void AddHandlers(NetworkView& v) {
        v.RegisterRpc("RPC_Int", std::function<void(std::int32_t, const MessageInfo&)>(
                                     [this, &v](std::int32_t x, const MessageInfo& info) {
                                         // Records view, value and sender, so "10:5 from 2" is the
                                         // value 5 on view 10, sent by actor 2.
                                         calls.push_back(std::to_string(v.viewId()) + ":" +
                                                         std::to_string(x) + " from " +
                                                         std::to_string(info.senderActor));
                                     }));
        v.RegisterRpc("RPC_Pair", std::function<void(bool, std::int16_t)>([this](bool b, std::int16_t s) {
                          calls.push_back(std::string("pair ") + (b ? "t" : "f") + std::to_string(s));
                      }));
        v.RegisterRpc(
            "RPC_ReadProp", std::function<void()>([this] {
                // Reads the property when the call runs, not when it was sent. The recorded line
                // thus shows which property changes had been applied before the call. It needs a
                // current room, as the pointer is used unchecked.
                auto* room = client->currentRoom();
                auto it = room->customProperties().find("seq");
                calls.push_back("prop " + (it == room->customProperties().end() ? std::string("none")
                                                                                : it->second.ToString()));
            }));
    }
    static constexpr std::int32_t kView = 1, kSeat = 10;

    TestWorld world;
    Client* client = nullptr;
    NetworkView* view = nullptr;
    NetworkView* seat = nullptr;
    Recorder rec;
    std::vector<std::string> calls;
};

class Loopback : public ::testing::Test {
  protected:
    // Several tests provoke warnings on purpose; this keeps them off the console. Tests that check
    // a warning read it through LogCapture.
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }

    Peer& Add() {
        // Growing the vector moves only the pointers, so a Peer& returned earlier stays valid when
        // a test adds more peers.
        peers.push_back(std::make_unique<Peer>(hub));
        return *peers.back();
    }
    // The worlds run before the hub steps, so what the hub delivers in one round can be handled by
    // a world in the next round at the earliest. Tests that expect something to arrive therefore
    // run a few rounds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& p : peers) p->world.RunFrames(1);
            hub.Step();
        }
    }
    // Checks before each round, so a condition that already holds costs no frames, and once more
    // after the last round. A timeout only returns false; the caller has to assert on it if the
    // test depends on it.
    bool Until(const std::function<bool()>& pred, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
    void Online(Peer& p) {
        // A failed ASSERT in a helper returns from the helper only. The test itself runs on, so a
        // failure here can bring more failures after it.
        ASSERT_TRUE(p.client->Connect(AppSettings{"app"}));
        ASSERT_TRUE(Until([&] { return p.client->state() == ClientState::ConnectedToMaster; }));
    }
    void CreateIn(Peer& p, const std::string& name, RoomOptions o = {}) {
        if (p.client->state() == ClientState::Disconnected) Online(p);
        // A limit of 0 is replaced by 4, so tests that do not care about the size can leave the
        // options out and still have space for other peers.
        if (o.maxPlayers == 0) o.maxPlayers = 4;
        ASSERT_TRUE(p.client->CreateRoom(name, o));
        ASSERT_TRUE(Until([&] { return p.client->inRoom(); }));
    }
    void JoinIn(Peer& p, const std::string& name, const std::string& password = "") {
        if (p.client->state() == ClientState::Disconnected) Online(p);
        ASSERT_TRUE(p.client->JoinRoom(name, password));
        ASSERT_TRUE(Until([&] { return p.client->inRoom(); }));
    }
    std::string JoinFails(Peer& p, const std::string& name, const std::string& password = "") {
        if (p.client->state() == ClientState::Disconnected) Online(p);
        // Cleared after the client is online, so the last line can only come from this join. The
        // result is empty if no callback came at all.
        p.rec.log.clear();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(p.client->JoinRoom(name, password));
        Until([&] { return !p.client->isJoining(); });
        return p.rec.log.empty() ? "" : p.rec.log.back();
    }

    static ServerSettings Settings() {
        ServerSettings s;
        s.appIds = {"app"};
        // The one call name that a client other than the master may send on the master's view; the
        // test of the call targets relies on it.
        s.openRpcs = {"RPC_Open"};
        return s;
    }
    // Declared before the peers and so destroyed after them: the clients are gone before the hub
    // they were connected to.
    LoopbackHub hub{Settings()};
    std::vector<std::unique_ptr<Peer>> peers;
};

TEST_F(Loopback, ConnectCreateJoinAndLeave) {
    auto& a = Add();
    EXPECT_FALSE(a.client->isConnected());
    ASSERT_TRUE(a.client->Connect(AppSettings{"app"}));
    EXPECT_FALSE(a.client->Connect(AppSettings{"app"}));  // already connecting
    EXPECT_EQ(a.client->state(), ClientState::Connecting);
    ASSERT_TRUE(Until([&] { return a.client->isConnectedAndReady(); }));
    // An exact comparison, so an extra or repeated callback fails too. The first line comes when
    // the link opens, the second with the server's Welcome.
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"connected", "master"}));

    RoomOptions o;
    o.maxPlayers = 2;
    // "Gone" has a null value, and a null property is not stored: the check further down finds
    // only "Mode".
    o.customRoomProperties = {{"Mode", Value(std::int16_t(2))}, {"Gone", Value()}};
    // Set before there is any room. The values go out with the create request, which is how the
    // second player can see them later.
    a.client->localPlayer().SetCustomProperties({{"UserData", Value("{\"nick\":\"Ana\"}")}});
    ASSERT_TRUE(a.client->CreateRoom("mesa", o));
    EXPECT_TRUE(a.client->isJoining());
    ASSERT_TRUE(Until([&] { return a.client->inRoom(); }));
    // Demands that the two lines are neighbours. A missing "created" gives -1 + 1 = 0, which
    // cannot match by accident because "connected" holds index 0.
    EXPECT_EQ(a.rec.IndexOf("created") + 1, a.rec.IndexOf("joined"));
    auto* room = a.client->currentRoom();
    EXPECT_EQ(room->name(), "mesa");
    EXPECT_EQ(room->maxPlayers(), 2);
    EXPECT_EQ(room->customProperties(), (Table{{"Mode", Value(std::int16_t(2))}}));
    EXPECT_TRUE(a.client->isMasterClient());
    EXPECT_EQ(a.client->localPlayer().actorNumber(), 1);

    auto& b = Add();
    JoinIn(b, "mesa");
    EXPECT_EQ(b.client->localPlayer().actorNumber(), 2);
    EXPECT_FALSE(b.client->isMasterClient());
    EXPECT_EQ(b.client->masterClient()->actorNumber(), 1);
    EXPECT_EQ(b.client->currentRoom()->player(1)->customProperties().at("UserData"),
              Value("{\"nick\":\"Ana\"}"));  // the creator's properties travelled with it
    ASSERT_TRUE(Until([&] { return a.rec.Has("entered 2"); }));

    b.rec.log.clear();
    ASSERT_TRUE(b.client->LeaveRoom(true));
    // The client counts as out of the room as soon as it asks to leave, while the "left" callback
    // waits for the server's answer.
    EXPECT_FALSE(b.client->inRoom());
    ASSERT_TRUE(Until([&] { return b.rec.Has("master"); }));
    // No disconnection between the two: leaving a room keeps the link to the server.
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"left", "master"}));
    EXPECT_EQ(b.client->currentRoom(), nullptr);
    ASSERT_TRUE(Until([&] { return a.rec.Has("player left 2"); }));

    // A second visit gets a new actor number.
    JoinIn(b, "mesa");
    EXPECT_EQ(b.client->localPlayer().actorNumber(), 3);

    b.rec.log.clear();
    b.client->Disconnect();
    ASSERT_TRUE(Until([&] { return b.client->state() == ClientState::Disconnected; }));
    EXPECT_EQ(b.rec.causes, (std::vector<DisconnectCause>{DisconnectCause::ClientRequest}));
    // 120 frames are about two seconds, more than the wait of about one second before a first
    // retry, so a retry would show up here.
    Frames(120);  // asked for: no automatic reconnection
    EXPECT_EQ(b.client->state(), ClientState::Disconnected);
}

TEST_F(Loopback, JoinFailuresCarryTheirCodes) {
    auto& a = Add();
    RoomOptions duo;
    duo.maxPlayers = 2;
    CreateIn(a, "duo", duo);
    auto& b = Add();
    JoinIn(b, "duo");
    auto& c = Add();
    // The room holds two players and has both, so the third is turned away. The next join names a
    // room that was not created. Both failures leave the client connected, so it can try again
    // without a new connection.
    EXPECT_EQ(JoinFails(c, "duo"), "join failed 32765");
    EXPECT_EQ(JoinFails(c, "missing"), "join failed 32758");
    EXPECT_TRUE(c.client->isConnectedAndReady());

    RoomOptions secret;
    secret.maxPlayers = 2;
    secret.password = "1234";
    auto& d = Add();
    CreateIn(d, "secret", secret);
    EXPECT_TRUE(d.client->currentRoom()->isPrivate());
    // The same client then enters with the right password, so an earlier wrong attempt does not
    // shut it out.
    EXPECT_EQ(JoinFails(c, "secret", "4321"), "join failed " + std::to_string(int(ErrorCode::WrongPassword)));
    JoinIn(c, "secret", "1234");

    auto& e = Add();
    Online(e);
    e.rec.log.clear();
    // The server accepts the request for processing and refuses it later, so the call returns true
    // and the failure comes as a callback. The client then returns to the state it had before the
    // attempt.
    ASSERT_TRUE(e.client->CreateRoom("duo", duo));
    Until([&] { return !e.client->isJoining(); });
    EXPECT_EQ(e.rec.log,
              (std::vector<std::string>{"create failed " + std::to_string(int(ErrorCode::RoomNameTaken))}));
    EXPECT_EQ(e.client->state(), ClientState::ConnectedToMaster);
}

TEST_F(Loopback, MasterLeavesLowestActorTakesOverAfterTheLeave) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    auto& c = Add();
    JoinIn(b, "room");
    JoinIn(c, "room");
    // Lets the last "entered" events arrive before the logs are cleared; otherwise they would turn
    // up in the exact comparison below.
    Frames(2);
    b.rec.log.clear();
    c.rec.log.clear();
    a.client->LeaveRoom();
    ASSERT_TRUE(Until([&] { return c.rec.Has("master is 2"); }));
    // The leave has to come first and the new master second, each once. Actor 2 is the lowest
    // number left after actor 1 has gone.
    EXPECT_EQ(c.rec.log, (std::vector<std::string>{"player left 1", "master is 2"}));
    EXPECT_EQ(b.rec.log, c.rec.log);
    EXPECT_TRUE(b.client->isMasterClient());
    EXPECT_EQ(c.client->currentRoom()->playerCount(), 2);
    // The new master is obeyed by the server now.
    b.client->currentRoom()->SetCustomProperties({{"k", Value(true)}});
    ASSERT_TRUE(Until([&] { return c.client->currentRoom()->customProperties().count("k") > 0; }));
    // And when it leaves too, the election runs again.
    b.client->LeaveRoom();
    // Only actor 3 remains, so it must become the master with nobody else there to take part.
    ASSERT_TRUE(Until([&] { return c.client->isMasterClient(); }));
}

TEST_F(Loopback, CallsFollowTheLocalAtOnceRules) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);

    // To all: the sender's handler ran before the call returned.
    ASSERT_TRUE(a.view->Call("RPC_Int", RpcTarget::All, std::int32_t(1)));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"1:1 from 1"}));
    // To the master from the master: only here.
    a.view->Call("RPC_Int", RpcTarget::MasterClient, std::int32_t(2));
    // To one player that is the local one: only here.
    a.view->CallPlayer("RPC_Int", a.client->localPlayer(), std::int32_t(3));
    // All three ran here without a round. The next check shows that the other peer received just
    // the first one, even after three rounds.
    EXPECT_EQ(a.calls.size(), 3u);
    Frames(3);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"1:1 from 1"}));

    // From a non-master on the open list to the master: not run locally, reaches the master.
    b.view->Call("RPC_Open", RpcTarget::MasterClient);
    // Registered after the call was sent but before a round delivers it, which is enough because
    // the handler is looked up on arrival. The sending peer has no such handler.
    a.view->RegisterRpc("RPC_Open", std::function<void(const MessageInfo&)>([&](const MessageInfo& info) {
                            a.calls.push_back("open from " + std::to_string(info.sender->actorNumber()));
                        }));
    Frames(3);
    EXPECT_EQ(a.calls.back(), "open from 2");

    // A call to a player who is no longer in the room sends nothing.
    auto gone = b.client->currentRoom()->players().at(1);
    a.client->LeaveRoom();
    ASSERT_TRUE(Until([&] { return b.client->currentRoom()->playerCount() == 1; }));
    EXPECT_FALSE(b.view->CallPlayer("RPC_Int", *gone, std::int32_t(8)));

    // Outside a room nothing runs at all.
    a.calls.clear();
    // The target includes the sender, yet even the local handler must stay silent without a room.
    EXPECT_FALSE(a.view->Call("RPC_Int", RpcTarget::All, std::int32_t(9)));
    EXPECT_TRUE(a.calls.empty());
}

TEST_F(Loopback, ArgumentsAreCheckedBeforeTheHandlerRuns) {
    auto& a = Add();
    CreateIn(a, "room");
    engine::LogCapture capture;
    struct Case {
        const char* name;
        Array args;
        bool runs;
    };
    // Each case differs from the exact one in a single point. Types must match as they are: an
    // int32 of 4 is refused for an int16 parameter although the value would fit, and a byte of 1
    // is no bool.
    std::vector<Case> cases = {
        {"exact", {Value(true), Value(std::int16_t(4))}, true},
        {"too few", {Value(true)}, false},
        {"too many", {Value(true), Value(std::int16_t(4)), Value()}, false},
        {"int32 for int16", {Value(true), Value(std::int32_t(4))}, false},
        {"byte for bool", {Value(std::uint8_t(1)), Value(std::int16_t(4))}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.calls.clear();
        // Rpc takes a ready array, so wrong counts and types can be passed. With the target All
        // the local handler would run at once, and no rounds are needed to see whether it did.
        a.view->Rpc("RPC_Pair", RpcTarget::All, c.args);
        EXPECT_EQ(a.calls.size(), c.runs ? 1u : 0u);
    }
    EXPECT_TRUE(capture.Contains("arguments do not match"));
    // An unknown name is reported separately from wrong arguments, and the call ends without an
    // error for the sender.
    a.view->Rpc("RPC_Nobody", RpcTarget::All, {});
    EXPECT_TRUE(capture.Contains("No handler RPC_Nobody"));
}

struct Card {
    std::int16_t number = 0, suit = 0;
};

TEST_F(Loopback, CustomTypesTravelAndBadPayloadsAreDropped) {
    constexpr std::uint8_t kCode = 203;
    ASSERT_TRUE(RegisterType<Card>(
        kCode,
        [](const Card& c) {
            ByteWriter w;
            // The cast keeps the bits of a negative number: -1 goes out as 65535, and the cast
            // back in the reader makes it -1 again. The last card of the test depends on this.
            w.U16(static_cast<std::uint16_t>(c.number));
            w.U16(static_cast<std::uint16_t>(c.suit));
            return w.Take();
        },
        [](std::span<const std::uint8_t> b) -> std::optional<Card> {
            // Two 16-bit fields make exactly 4 bytes. Any other length gives no value, which the
            // receiver treats as arguments that do not match.
            if (b.size() != 4) return std::nullopt;
            ByteReader r(b);
            // The order inside the braces is guaranteed from left to right, so number is read
            // before suit, as they were written. As arguments in parentheses the two reads could
            // be swapped.
            return Card{static_cast<std::int16_t>(r.U16()), static_cast<std::int16_t>(r.U16())};
        }));
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);
    b.view->RegisterRpc("RPC_Card", std::function<void(Card, std::int32_t)>([&](Card c, std::int32_t i) {
                            b.calls.push_back("card " + std::to_string(c.number) + "/" +
                                              std::to_string(c.suit) + " #" + std::to_string(i));
                        }));
    engine::LogCapture capture;
    a.view->Call("RPC_Card", RpcTarget::Others, Card{7, 3}, std::int32_t(1));
    // Builds the custom value by hand with 3 bytes instead of 4. It passes the sender and fails
    // only when the receiver decodes it, so the call is dropped there while the ones before and
    // after it still arrive.
    a.view->Rpc("RPC_Card", RpcTarget::Others,
                {Value(CustomValue{kCode, {1, 2, 3}}), Value(std::int32_t(2))});
    a.view->Call("RPC_Card", RpcTarget::Others, Card{-1, -1}, std::int32_t(3));
    Frames(3);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"card 7/3 #1", "card -1/-1 #3"}));
    EXPECT_TRUE(capture.Contains("arguments do not match"));
    // The registry is shared by the whole process, so the code is released here to keep other
    // tests free of it.
    TypeRegistry::Global().Unregister(kCode);
}

TEST_F(Loopback, OneSendersOrderHoldsAcrossTargetsAndProperties) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);
    // A reference into the room's player list; it is good as long as that player stays in the
    // room.
    auto& bPlayer = *a.client->currentRoom()->player(2);
    for (int i = 0; i < 5; ++i) {
        // Each turn sets the property and then makes a call that reads it. Turns 0, 2 and 4
        // address the player directly, 1 and 3 go to all. If one path overtook another, a call
        // would record a neighbouring number or "none".
        a.client->currentRoom()->SetCustomProperties({{"seq", Value(std::int32_t(i))}});
        if (i % 2 == 0)
            a.view->CallPlayer("RPC_ReadProp", bPlayer);
        else
            a.view->Rpc("RPC_ReadProp", RpcTarget::All);
    }
    Frames(3);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"prop 0", "prop 1", "prop 2", "prop 3", "prop 4"}));
}

TEST_F(Loopback, PropertiesApplyAtOnceAndAreNotEchoed) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);
    a.rec.log.clear();
    auto* room = a.client->currentRoom();
    // The second write follows before the server has seen the first. An echo of the 1 would
    // overwrite the 2 or add a third line to the log, and the checks below exclude both.
    room->SetCustomProperties({{"x", Value(std::int32_t(1))}});
    EXPECT_EQ(room->customProperties().at("x"), Value(std::int32_t(1)));  // at once
    room->SetCustomProperties({{"x", Value(std::int32_t(2))}});
    Frames(4);
    EXPECT_EQ(room->customProperties().at("x"), Value(std::int32_t(2)));
    // Two local callbacks, none from the server.
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"room props {x: 1}", "room props {x: 2}"}));
    EXPECT_EQ(b.client->currentRoom()->customProperties().at("x"), Value(std::int32_t(2)));

    // Null deletes everywhere.
    room->SetCustomProperties({{"x", Value()}});
    EXPECT_EQ(room->customProperties().count("x"), 0u);
    Frames(3);
    EXPECT_EQ(b.client->currentRoom()->customProperties().count("x"), 0u);

    // Player properties: the local player only.
    b.client->localPlayer().SetCustomProperties({{"ready", Value(true)}});
    // The refusal comes from the return value alone, without a server. The other peer's value of
    // true must still stand after the rounds.
    EXPECT_FALSE(a.client->currentRoom()->player(2)->SetCustomProperties({{"ready", Value(false)}}));
    Frames(3);
    EXPECT_EQ(a.client->currentRoom()->player(2)->customProperties().at("ready"), Value(true));
}

TEST_F(Loopback, NonMasterWritesAreRefusedAndRestored) {
    auto& a = Add();
    CreateIn(a, "room");
    a.client->currentRoom()->SetCustomProperties({{"state", Value(std::int16_t(1))}});
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);
    auto* room = b.client->currentRoom();
    // One write changes an existing value and adds a new one, because undoing them differs: the
    // first goes back to its old value and the second has to disappear.
    room->SetCustomProperties({{"state", Value(std::int16_t(7))}, {"new", Value(true)}});
    room->setOpen(false);
    EXPECT_EQ(room->customProperties().at("state"), Value(std::int16_t(7)));  // optimistic
    Frames(4);
    EXPECT_EQ(room->customProperties().at("state"), Value(std::int16_t(1)));
    EXPECT_EQ(room->customProperties().count("new"), 0u);
    // The flag was refused as well and returns to open. The master's copy is checked too, to show
    // that neither write ever reached it.
    EXPECT_TRUE(room->isOpen());
    EXPECT_EQ(a.client->currentRoom()->customProperties().at("state"), Value(std::int16_t(1)));
    EXPECT_TRUE(a.client->currentRoom()->isOpen());

    // Ownership transfers from a non-master are undone as well.
    b.seat->TransferOwnership(2);
    EXPECT_EQ(b.seat->ownerActor(), 2);
    Frames(4);
    // Before the write nobody owned the seat, so undoing it leads back to 0 and not to the
    // master's number.
    EXPECT_EQ(b.seat->ownerActor(), 0);
}

TEST_F(Loopback, ForgedCallsOnOthersViewsAreRefused) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    auto& c = Add();
    JoinIn(b, "room");
    JoinIn(c, "room");
    Frames(2);
    // The master gives seat view 10 to actor 2.
    a.seat->TransferOwnership(2);
    Frames(3);
    EXPECT_TRUE(b.seat->isMine());
    EXPECT_FALSE(c.seat->isMine());
    EXPECT_FALSE(a.seat->isMine());  // owned by a present player, not the master
    b.seat->Call("RPC_Int", RpcTarget::All, std::int32_t(5));
    c.seat->Call("RPC_Int", RpcTarget::All, std::int32_t(6));  // forged: not c's seat
    c.view->Call("RPC_Int", RpcTarget::All, std::int32_t(7));  // the master's object
    Frames(3);
    // Of three calls only the one by the seat's owner gets through. Both lists must contain it
    // alone, so the values 6 and 7 reached neither the master nor the other player. The list of
    // the sender itself is not checked.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"10:5 from 2"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"10:5 from 2"}));
}

TEST_F(Loopback, OwnershipIsInOrderSnapshottedAndForgottenForAbsentPlayers) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    Frames(2);
    a.rec.log.clear();
    b.rec.log.clear();
    a.seat->TransferOwnership(2);
    EXPECT_EQ(a.rec.log, (std::vector<std::string>{"owner 10 2 from 0"}));  // the sender too, at once
    a.view->Call("RPC_Int", RpcTarget::All, std::int32_t(1));
    Frames(3);
    // Exactly one line: the receiver hears of the transfer once.
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"owner 10 2 from 0"}));
    // A fake seat number is stored as nobody.
    a.view->TransferOwnership(7);
    EXPECT_EQ(a.view->ownerActor(), 0);
    EXPECT_TRUE(a.view->isMine());

    auto& c = Add();
    JoinIn(c, "room");
    // This peer joined after the transfer and saw no event for it; it knows the owner from the
    // snapshot that came with the join.
    EXPECT_EQ(c.seat->ownerActor(), 2);
    EXPECT_FALSE(c.seat->isMine());
    // The owner leaves: the stored value stays, but nobody present owns it, so the master does.
    b.client->LeaveRoom();
    Until([&] { return c.client->currentRoom()->playerCount() == 2; });
    // Keeps the number and the player apart: ownerActor still says 2, while owner finds no such
    // player in the room.
    EXPECT_EQ(c.seat->ownerActor(), 2);
    EXPECT_EQ(c.seat->owner(), nullptr);
    EXPECT_TRUE(a.seat->isMine());
}

TEST_F(Loopback, PausedDispatchHoldsEverythingAndResumesInOrder) {
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    // Pause inside the joined callback, as the app root does while the match scene loads.
    struct Pauser : ClientCallbacks {
        Client* client;
        void OnJoinedRoom() override { client->setMessageQueueRunning(false); }
    } pauser;
    pauser.client = b.client;
    // Added before the join, so dispatch stops inside the callback itself. Pausing after JoinIn
    // returned would leave time for room events to slip through.
    b.client->AddCallbacks(&pauser);
    JoinIn(b, "room");
    b.rec.log.clear();
    a.client->currentRoom()->SetCustomProperties({{"seq", Value(std::int32_t(1))}});
    a.view->Rpc("RPC_ReadProp", RpcTarget::All);
    a.seat->TransferOwnership(2);
    auto& c = Add();
    // Another player joins during the pause, so the held messages include an entry besides the
    // property, the call and the transfer. The paused peer goes on counting two players.
    JoinIn(c, "room");
    Frames(5);
    EXPECT_TRUE(b.calls.empty());
    EXPECT_TRUE(b.rec.log.empty());
    EXPECT_EQ(b.client->currentRoom()->customProperties().count("seq"),
              0u);  // model changes only at dispatch
    EXPECT_EQ(b.client->currentRoom()->playerCount(), 2);
    // Local calls still run while paused.
    b.view->CallPlayer("RPC_Int", b.client->localPlayer(), std::int32_t(4));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"1:4 from 2"}));

    b.client->setMessageQueueRunning(true);
    EXPECT_EQ(b.calls.size(), 1u);  // not inside the setter
    // One frame is enough, since the queue is emptied in one go once dispatch runs again.
    Frames(1);
    // "prop 1" proves that the property had been applied before the held call ran. The log below
    // gives the order of the other three, which is the order in which they were caused.
    EXPECT_EQ(b.calls, (std::vector<std::string>{"1:4 from 2", "prop 1"}));
    EXPECT_EQ(b.rec.log, (std::vector<std::string>{"room props {seq: 1}", "owner 10 2 from 0", "entered 3"}));
}

TEST_F(Loopback, LobbyListsFullThenChangesAndRemovals) {
    auto& watcher = Add();
    Online(watcher);
    auto& a = Add();
    RoomOptions o;
    o.lobbyKeys = {"Mode"};
    // Only "Mode" is named in lobbyKeys, so "Secret" must not appear in the lobby's list, though
    // it is a property of the room like the other.
    o.customRoomProperties = {{"Mode", Value(std::int16_t(1))}, {"Secret", Value("x")}};
    o.password = "p";
    CreateIn(a, "one", o);
    ASSERT_TRUE(watcher.client->JoinLobby());
    ASSERT_TRUE(Until([&] { return !watcher.rec.lists.empty(); }));
    EXPECT_TRUE(watcher.client->inLobby());
    ASSERT_EQ(watcher.rec.lists[0].size(), 1u);
    auto& entry = watcher.rec.lists[0][0];
    EXPECT_EQ(entry.name, "one");
    EXPECT_EQ(entry.customProperties, (Table{{"Mode", Value(std::int16_t(1))}}));
    EXPECT_TRUE(entry.isPrivate);
    // Counts everyone connected, the watcher in the lobby and the player in the room.
    EXPECT_EQ(watcher.client->countOfPlayersOnline(), 2);

    auto& b = Add();
    JoinIn(b, "one", "p");
    ASSERT_TRUE(Until([&] { return watcher.rec.lists.size() >= 2; }));
    // The second list brings the change, the same room now with two players.
    EXPECT_EQ(watcher.rec.lists[1].at(0).playerCount, 2);

    a.client->LeaveRoom();
    b.client->LeaveRoom();
    ASSERT_TRUE(Until([&] {
        auto& last = watcher.rec.lists.back();
        // When the last player leaves, the room comes once more as an entry marked as removed, so
        // a list kept by the receiver can drop it.
        return last.size() == 1 && last[0].removedFromList;
    }));
    EXPECT_EQ(hub.server().roomCount(), 0u);
    // Joining a room leaves the lobby: no lists inside.
    CreateIn(a, "two");
    ASSERT_TRUE(watcher.client->JoinRoom("two"));
    ASSERT_TRUE(Until([&] { return watcher.client->inRoom(); }));
    // Counted only after the watcher is inside. Another room is then created, which would produce
    // a list in the lobby, and 30 rounds give it time to arrive.
    auto lists = watcher.rec.lists.size();
    auto& d = Add();
    CreateIn(d, "three");
    Frames(30);
    EXPECT_EQ(watcher.rec.lists.size(), lists);
}

TEST_F(Loopback, LatencyDelaysButKeepsOrder) {
    hub.setLatency(5);
    auto& a = Add();
    CreateIn(a, "room");
    auto& b = Add();
    JoinIn(b, "room");
    // With the delay the news of the second player takes longer to settle, so more rounds are run
    // here than in the other tests.
    Frames(12);
    for (int i = 0; i < 3; ++i) a.view->Call("RPC_Int", RpcTarget::All, std::int32_t(i));
    // Five rounds are too few for a call to arrive. After eight more, 13 in all, the three must be
    // there in the order they were sent.
    Frames(5);
    EXPECT_TRUE(b.calls.empty());
    Frames(8);
    EXPECT_EQ(b.calls, (std::vector<std::string>{"1:0 from 1", "1:1 from 1", "1:2 from 1"}));
}

TEST_F(Loopback, RefusedAppIdIsFinalButLostConnectionsRetryWithBackOff) {
    auto& a = Add();
    ASSERT_TRUE(a.client->Connect(AppSettings{"wrong"}));
    ASSERT_TRUE(Until([&] { return !a.rec.causes.empty(); }));
    EXPECT_EQ(a.rec.causes[0], DisconnectCause::InvalidAppId);
    // More than three seconds of frames, enough for several retries if the client made them. The
    // count of causes must stay at one.
    Frames(200);
    EXPECT_EQ(a.rec.causes.size(), 1u);

    auto& b = Add();
    Online(b);
    // Cut off before the drop, so that no retry can succeed early and end the series.
    hub.setReachable(false);
    hub.DropAll();
    Frames(1);
    EXPECT_EQ(b.rec.causes, (std::vector<DisconnectCause>{DisconnectCause::ServerTimeout}));
    // Attempts after about 1 s, then 2 s later, then 4 s later, each failing while unreachable.
    std::vector<std::int64_t> failures;
    // The three waits add up to about 1 + 2 + 4 = 7 seconds. At 60 frames a second the bound of 8
    // seconds leaves one to spare and still ends the loop if a retry never comes.
    for (int i = 0; i < 60 * 8 && failures.size() < 3; ++i) {
        auto before = b.rec.causes.size();
        Frames(1);
        // Notes the frame in which a new cause appeared, so the gaps below are measured in frames.
        if (b.rec.causes.size() > before) failures.push_back(b.world.clock().frameCount());
    }
    ASSERT_EQ(failures.size(), 3u);
    // 120 frames are the 2 seconds and 240 the 4 seconds between attempts. The tolerance of 3
    // takes up the rounds an attempt needs to fail.
    EXPECT_NEAR(failures[1] - failures[0], 120, 3);
    EXPECT_NEAR(failures[2] - failures[1], 240, 3);
    EXPECT_EQ(b.rec.causes.back(), DisconnectCause::ExceptionOnConnect);
    hub.setReachable(true);
    // The default of 120 rounds would be too short, because the next attempt may be many seconds
    // away after three failures.
    ASSERT_TRUE(Until([&] { return b.client->isConnectedAndReady(); }, 60 * 10));
}

TEST_F(Loopback, TheHelloCarriesTheProvidersCurrentTokenOnEveryConnection) {
    auto settings = Settings();
    // Stands in for the identity check: one token maps to an account, and every other one is
    // refused.
    settings.proveIdentity = [](const std::string& token) -> std::optional<std::string> {
        if (token == "fresh") return "acct-1";
        return std::nullopt;
    };
    // This test needs a server with other settings, so it has its own hub and peer. Frames and
    // Until do not step these, hence the loop of its own below.
    LoopbackHub proving(settings);
    Peer p(proving);
    std::string current = "stale";
    ClientSettings cs;
    // Captures the variable by reference, so the provider returns what it holds at the time of
    // each connection.
    cs.idToken = [&current] { return current; };
    p.client->Configure(cs);
    auto until = [&](const std::function<bool()>& pred) {
        for (int i = 0; i < 60 * 10 && !pred(); ++i) {
            p.world.RunFrames(1);
            proving.Step();
        }
        return pred();
    };
    ASSERT_TRUE(p.client->Connect(AppSettings{"app"}));
    ASSERT_TRUE(until([&] { return !p.rec.causes.empty(); }));
    EXPECT_EQ(p.rec.causes[0], DisconnectCause::InvalidAuthentication);
    // The refusal is not final: the next attempt asks the provider again and gets the new token.
    current = "fresh";
    ASSERT_TRUE(until([&] { return p.client->isConnectedAndReady(); }));
    RoomOptions o;
    o.maxPlayers = 2;
    ASSERT_TRUE(p.client->CreateRoom("mine", o));
    ASSERT_TRUE(until([&] { return p.client->inRoom(); }));
    // The id comes from the server's check of the token; the test does not set one on the client.
    EXPECT_EQ(p.client->localPlayer().userId(), "acct-1");
}

TEST_F(Loopback, CallbackTargetRemovedDuringDispatchGetsNothingMore) {
    auto& a = Add();
    struct SelfRemover : ClientCallbacks {
        Client* client;
        int calls = 0;
        void OnConnected() override {
            ++calls;
            // Removes itself while the client is going through its targets. This must neither call
            // it again later nor make the client pass over the one registered behind it.
            client->RemoveCallbacks(this);
        }
        void OnConnectedToMaster() override { ++calls; }
    } remover;
    remover.client = a.client;
    Recorder late;
    a.client->RemoveCallbacks(&a.rec);
    a.client->AddCallbacks(&remover);
    a.client->AddCallbacks(&late);
    Online(a);
    // One call only: the later master callback does not reach the removed target, while the next
    // one receives both.
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(late.log, (std::vector<std::string>{"connected", "master"}));
}

// ---- offline mode ----

class Offline : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        client = &peer.client->world().Service<Client>();
    }
    LoopbackHub hub{ServerSettings{}};
    Peer peer{hub};
    Client* client = nullptr;
};

TEST_F(Offline, LocalRoomRunsEverythingAtOnce) {
    // No frame runs in this test, so everything it checks has to happen inside the calls
    // themselves.
    ASSERT_TRUE(client->setOffline(true));
    client->localPlayer().SetCustomProperties({{"UserData", Value("{}")}});
    RoomOptions o;
    o.maxPlayers = 4;
    o.customRoomProperties = {{"TeamSize", Value(std::int16_t(2))}};
    ASSERT_TRUE(client->CreateRoom("Offline", o));
    EXPECT_EQ(peer.rec.log, (std::vector<std::string>{"created", "joined"}));
    EXPECT_TRUE(client->inRoom());
    // In a room and yet not connected: code that needs a server cannot take inRoom as a sign of
    // one.
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(client->offline());
    EXPECT_TRUE(client->isMasterClient());
    EXPECT_EQ(client->localPlayer().actorNumber(), 1);
    EXPECT_EQ(client->currentRoom()->customProperties().at("TeamSize"), Value(std::int16_t(2)));
    EXPECT_EQ(client->currentRoom()->player(1)->customProperties().at("UserData"), Value("{}"));
    // The client is already in a room, so a second one is refused.
    EXPECT_FALSE(client->CreateRoom("Offline", o));

    for (auto target : {RpcTarget::All, RpcTarget::MasterClient})
        peer.view->Call("RPC_Int", target, std::int32_t(1));
    peer.view->CallPlayer("RPC_Int", client->localPlayer(), std::int32_t(2));
    peer.view->Call("RPC_Int", RpcTarget::Others, std::int32_t(3));  // nobody else
    // Four calls and three lines: the one to the others has no receiver. The sender's number is 1
    // each time, the number the local player has in this room.
    EXPECT_EQ(peer.calls, (std::vector<std::string>{"1:1 from 1", "1:1 from 1", "1:2 from 1"}));

    client->currentRoom()->SetCustomProperties({{"GameRunning", Value(std::int16_t(3))}});
    EXPECT_EQ(client->currentRoom()->customProperties().at("GameRunning"), Value(std::int16_t(3)));
    peer.seat->TransferOwnership(1);
    EXPECT_TRUE(peer.seat->isMine());

    peer.rec.log.clear();
    ASSERT_TRUE(client->LeaveRoom());
    // The same two callbacks as on a server, but here they have come before LeaveRoom returns.
    EXPECT_EQ(peer.rec.log, (std::vector<std::string>{"left", "master"}));
    EXPECT_FALSE(client->inRoom());
}

TEST_F(Offline, SwitchesOnlyWhileDisconnectedAndConnectLeavesIt) {
    client->setTransportFactory(hub.Factory());
    client->Connect(AppSettings{"x"});
    EXPECT_FALSE(client->setOffline(true));  // connecting
    client->Disconnect();
    // Closing a real link takes time: a frame, a step of the hub and another frame bring the
    // closing back to the client. Only then is it disconnected and the mode can be changed.
    peer.world.RunFrames(1);
    hub.Step();
    peer.world.RunFrames(1);
    ASSERT_EQ(client->state(), ClientState::Disconnected);
    ASSERT_TRUE(client->setOffline(true));
    ASSERT_TRUE(client->CreateRoom("Offline", RoomOptions{}));
    peer.rec.log.clear();
    // Connecting again leaves the offline room and the offline mode.
    ASSERT_TRUE(client->Connect(AppSettings{"x"}));
    EXPECT_FALSE(client->offline());
    EXPECT_FALSE(client->inRoom());
    // Only "left", without "master": the client is on its way to a server. The lines for the new
    // connection need frames, and none has run yet.
    EXPECT_EQ(peer.rec.log, (std::vector<std::string>{"left"}));
    // Disconnect in offline mode ends it at once.
    client->Disconnect();
    peer.world.RunFrames(1);
    hub.Step();
    peer.world.RunFrames(1);
    ASSERT_TRUE(client->setOffline(true));
    client->CreateRoom("Offline", RoomOptions{});
    peer.rec.log.clear();
    client->Disconnect();
    // Ending the offline mode this way reports the disconnection alone, with no "left" before it,
    // although the client was in a room.
    EXPECT_EQ(peer.rec.log, (std::vector<std::string>{"disconnected ClientRequest"}));
    EXPECT_FALSE(client->offline());
    EXPECT_FALSE(client->inRoom());
}

}  // namespace
}  // namespace platform::rooms
