/*
 * Tests what happens to a room name that several servers share, from the server's side and from
 * the client's. The SharedCore tests feed one RoomServer frame by frame and compare the operations
 * it sends back. The TwoServers tests run whole clients against two in-memory hubs whose lobbies
 * claim names in one Holders table. In the fake lobby a claim is settled only when it is polled,
 * so a test has to step the server after a create before it can expect the outcome.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/LoopbackHub.h"
#include "platform/rooms/RoomServer.h"

namespace platform::rooms {
namespace {

using engine::testing::TestWorld;
using proto::Op;
using Claim = LobbyDirectory::Claim;

// The names held by several room servers, as a shared directory keeps them.
struct Holders {
    std::map<std::string, std::string> byName;  // room -> address of its server
    bool answering = true;                      // claims are answered at the cores' next poll
};

// One server's view of a shared lobby: its list is its own, its names are claimed in `holders`.
class FakeSharedLobby : public LocalLobbyDirectory {
  public:
    // Keeps a reference to the holders, which must therefore outlive the lobby. Two lobbies built
    // on the same holders with different addresses behave as two servers with one directory.
    FakeSharedLobby(Holders& holders, std::string address)
        : holders_(holders), address_(std::move(address)) {}
    bool Shared() const override { return true; }
    // Only notes the ticket and answers Pending. The name is not taken here but when Claimed is
    // polled for that ticket, which is what makes a create wait.
    Claim ClaimName(const Key&, const std::string& room, std::uint64_t ticket) override {
        asked_.emplace(ticket, room);
        return {Claim::State::Pending, {}};
    }
    std::optional<Claim> Claimed(std::uint64_t ticket) override {
        auto it = asked_.find(ticket);
        // While claims go unanswered the ticket stays in asked_, so a later poll can still settle
        // it. A ticket that was never asked, or was settled before, gives nothing either.
        if (it == asked_.end() || !holders_.answering) return std::nullopt;
        auto room = it->second;
        asked_.erase(it);
        // Takes the name if it is free and otherwise leaves its holder in place, so the first
        // claim polled wins. When this server is the holder, from now or from before, the claim is
        // granted; a second create of the same name on one server gets past this point and has to
        // be refused by the server itself.
        auto [holder, added] = holders_.byName.try_emplace(room, address_);
        if (holder->second == address_) return Claim{};
        return Claim{Claim::State::Elsewhere, holder->second};
    }
    void Release(const Key&, const std::string& room) override {
        auto it = holders_.byName.find(room);
        // The address is compared so that a release by one server cannot free a name another one
        // holds.
        if (it != holders_.byName.end() && it->second == address_) holders_.byName.erase(it);
        ++releases;
    }
    std::optional<std::string> HostOf(const Key&, const std::string& room) const override {
        auto it = holders_.byName.find(room);
        // A name held here gives nothing, just like a free one, so a server is never told to send
        // a client to its own address.
        if (it == holders_.byName.end() || it->second == address_) return std::nullopt;
        return it->second;
    }
    int releases = 0;

  private:
    Holders& holders_;
    std::string address_;
    std::map<std::uint64_t, std::string> asked_;
};

// One core over a shared lobby, spoken to frame by frame.
class SharedCore : public ::testing::Test, public ServerSink {
  public:
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }
    void Send(ConnectionId id, const SharedFrame& frame) override {
        // A new decoder for each frame, so every frame must be complete in itself and lean on
        // nothing sent earlier.
        FrameDecoder d;
        ASSERT_TRUE(d.Feed(*frame));
        auto f = d.Next();
        ASSERT_TRUE(f);
        inbox[id].push_back({static_cast<Op>(f->opcode), f->body});
    }
    // Only noted: the core is not told of a disconnect in return, so a test sees what the core
    // does on its own after closing.
    void Close(ConnectionId id) override { closed.insert(id); }

    // Takes the Welcome out of the inbox as part of its check, so the first Ops call of a test
    // shows only what came after the handshake. The id goes into both the address and the user id,
    // which keeps the clients distinct.
    ConnectionId Connect() {
        auto id = ++nextId;
        EXPECT_TRUE(core.OnConnected(id, "10.0.0." + std::to_string(id)));
        Post(id, Op::Hello,
             proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", "u" + std::to_string(id)});
        EXPECT_EQ(Ops(id), std::vector<Op>{Op::Welcome});
        return id;
    }
    template <class M>
    void Post(ConnectionId id, Op op, const M& m) {
        // The body goes straight into the core with no transport between, so a reply the core
        // makes at once is in the inbox when this returns.
        auto body = proto::EncodeBody(m);
        core.OnFrame(id, static_cast<std::uint8_t>(op), body);
    }
    void Create(ConnectionId id, const std::string& name, bool visible = true) {
        RoomOptions o;
        o.maxPlayers = 4;
        o.isVisible = visible;
        Post(id, Op::CreateRoom, proto::CreateRoom{name, o, {}});
    }
    // Passes the running total, not the step. Claims that are pending get their chance to be
    // answered here.
    void Tick() { core.Advance(now += 0.3); }
    // What the connection got since the last look.
    std::vector<Op> Ops(ConnectionId id) {
        std::vector<Op> ops;
        for (auto& [op, body] : inbox[id]) ops.push_back(op);
        // The bodies move to last, where Body<M>(i) finds them under the same index as the
        // returned operations, until the next Ops call replaces them.
        last = std::move(inbox[id]);
        // A moved-from vector is valid but not promised to be empty, hence the clear.
        inbox[id].clear();
        return ops;
    }
    template <class M>
    M Body(std::size_t i) {
        return proto::DecodeBody<M>(last.at(i).second);
    }

    // Declaration order matters: the lobby refers to holders, and the core is built from settings,
    // lobby and limits, so these have to exist before it and go after it.
    Holders holders;
    FakeSharedLobby lobby{holders, "10.0.0.2:5055"};
    AddressLimits limits{ServerSettings{}.addressLimits()};
    ServerSettings settings = [] {
        ServerSettings s;
        // Must be the app id that Connect sends in its Hello.
        s.appIds = {"app"};
        return s;
    }();
    RoomServer core{settings, *this, lobby, limits};
    std::map<ConnectionId, std::vector<std::pair<Op, Bytes>>> inbox;
    std::vector<std::pair<Op, Bytes>> last;
    std::set<ConnectionId> closed;
    ConnectionId nextId = 0;
    double now = 0;
};

TEST_F(SharedCore, CreateWaitsForItsNameAndKeepsTheOrderOfWhatFollows) {
    auto id = Connect();
    // Leaves the claim open through the first Tick. The ping sent behind the create has to wait
    // with it, or its Pong would overtake the answer to the create.
    holders.answering = false;
    Create(id, "mesa");
    Post(id, Op::Ping, proto::Ping{7});
    Tick();
    EXPECT_TRUE(Ops(id).empty());  // held, the keep-alive too
    holders.answering = true;
    Tick();
    EXPECT_EQ(Ops(id), (std::vector<Op>{Op::RoomCreated, Op::RoomJoined, Op::Pong}));
    // Index 2 is the Pong. The 7 coming back shows that the held frame kept its body.
    EXPECT_EQ(Body<proto::Ping>(2).seq, 7);
    EXPECT_EQ(holders.byName.at("mesa"), "10.0.0.2:5055");
    EXPECT_EQ(core.roomCount(), 1u);

    // The room's end gives its name back.
    Post(id, Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(core.roomCount(), 0u);
    EXPECT_FALSE(holders.byName.count("mesa"));
}

TEST_F(SharedCore, NameHeldByAnotherServerRedirectsCreateAndJoin) {
    holders.byName["mesa"] = "10.0.0.1:5055";
    auto id = Connect();
    Create(id, "mesa");
    Tick();
    ASSERT_EQ(Ops(id), (std::vector<Op>{Op::Redirect, Op::CreateFailed}));
    EXPECT_EQ(Body<proto::Redirect>(0).address, "10.0.0.1:5055");
    // What a client that does not know the redirect shows: a clear failure.
    auto failed = Body<proto::Failed>(1);
    EXPECT_EQ(failed.code, static_cast<std::int16_t>(ErrorCode::RoomElsewhere));
    EXPECT_NE(failed.message.find("outro servidor (10.0.0.1:5055)"), std::string::npos) << failed.message;
    EXPECT_EQ(core.roomCount(), 0u);

    // No Tick before the check: the fake settles claims only when polled, so this answer shows
    // that a join does not wait for one.
    Post(id, Op::JoinRoom, proto::JoinRoom{"mesa", "", {}});
    ASSERT_EQ(Ops(id), (std::vector<Op>{Op::Redirect, Op::JoinFailed}));
    EXPECT_EQ(Body<proto::Failed>(1).code, static_cast<std::int16_t>(ErrorCode::RoomElsewhere));
    // A name nobody holds is still simply missing.
    Post(id, Op::JoinRoom, proto::JoinRoom{"nada", "", {}});
    ASSERT_EQ(Ops(id), std::vector<Op>{Op::JoinFailed});
    EXPECT_EQ(Body<proto::Failed>(0).code, static_cast<std::int16_t>(ErrorCode::RoomDoesNotExist));
}

// Each case starts with a create whose claim is still open, then takes a different way to an end
// without a room. Afterwards the name must be free and the core empty.
TEST_F(SharedCore, NameIsGivenBackWhenItsCreateDoesNotHappen) {
    struct Case {
        const char* name;
        std::function<void(SharedCore&, ConnectionId)> act;
    };
    for (auto& c : std::vector<Case>{
             {"the client leaves while it waits",
              [](SharedCore&t, ConnectionId id) { t.core.OnDisconnected(id); }},
             {"the create is refused after the claim",
              [](SharedCore&t, ConnectionId id) {
                  // Two creates of one name on this server: the second is granted (same holder), then
                  // refused.
                  t.holders.answering = true;
                  // Gives the first create its name and room, so the second create below meets a
                  // room that already exists.
                  t.Tick();
                  auto other = t.Connect();
                  t.Create(other, "mesa");
                  t.Tick();
                  EXPECT_EQ(t.Ops(other), std::vector<Op>{Op::CreateFailed});
                  EXPECT_EQ(t.holders.byName.at("mesa"), "10.0.0.2:5055");  // still the first room's
                  // The one room of that name ends here, and only now may the name become free.
                  t.Post(id, Op::LeaveRoom, proto::LeaveRoom{});
              }},
         }) {
        SCOPED_TRACE(c.name);
        // Both cases run on the same core and table, so the names are emptied and the answers held
        // back again before each.
        holders.byName.clear();
        holders.answering = false;
        auto id = Connect();
        Create(id, "mesa");
        c.act(*this, id);
        holders.answering = true;
        Tick();
        EXPECT_FALSE(holders.byName.count("mesa"));
        EXPECT_EQ(core.roomCount(), 0u);
    }
}

TEST_F(SharedCore, TooMuchSentWhileWaitingClosesTheConnection) {
    auto id = Connect();
    holders.answering = false;
    Create(id, "mesa");
    // The pings pile up behind the waiting create until the core closes the connection. The test
    // asks only that this happens within 40 of them, not at which one.
    for (int i = 0; i < 40 && !closed.count(id); ++i) Post(id, Op::Ping, proto::Ping{i});
    EXPECT_TRUE(closed.count(id));
    holders.answering = true;
    Tick();
    // The answer could come only after the close, so the name must not stay with a connection that
    // is gone.
    EXPECT_FALSE(holders.byName.count("mesa"));
}

// ---- the client follows a redirect once ----

// A client transport that reaches one of several hubs by address.
class Routed : public ClientTransport {
  public:
    Routed(std::map<std::string, LoopbackHub*> hubs, engine::World& world)
        : hubs_(std::move(hubs)), world_(world) {}
    void Open(const std::string& address, TransportEvents events) override {
        // Noted before the lookup, so an attempt at an address without a hub counts too.
        opened.push_back(address);
        auto it = hubs_.find(address);
        if (it == hubs_.end()) {
            if (events.closed) events.closed(DisconnectCause::ExceptionOnConnect);
            return;
        }
        // The hub of that address makes the inner transport, which replaces one from an earlier
        // Open. Until there is one, Send and Close do nothing.
        inner_ = it->second->Factory()(world_);
        inner_->Open(address, std::move(events));
    }
    void Send(SharedFrame frame) override {
        if (inner_) inner_->Send(std::move(frame));
    }
    void Close() override {
        if (inner_) inner_->Close();
    }
    // With no inner transport nothing is waiting to be sent, which counts as flushed.
    bool Flush(std::chrono::milliseconds limit) override { return !inner_ || inner_->Flush(limit); }
    // Static because the client's factory makes the transports, out of the tests' reach. All
    // clients share it, so a test clears it right before the step it wants to observe.
    static inline std::vector<std::string> opened;

  private:
    std::map<std::string, LoopbackHub*> hubs_;
    engine::World& world_;
    std::unique_ptr<ClientTransport> inner_;
};

// Logs the callbacks as short words in the order they come, so one comparison shows both that the
// expected one arrived and that a redirect let no other through.
struct Calls : ClientCallbacks {
    std::vector<std::string> log;
    void OnConnected() override { log.push_back("connected"); }
    void OnConnectedToMaster() override { log.push_back("master"); }
    void OnCreatedRoom() override { log.push_back("created"); }
    void OnJoinedRoom() override { log.push_back("joined"); }
    void OnJoinRoomFailed(std::int16_t code, const std::string&) override {
        log.push_back("join failed " + std::to_string(code));
    }
    void OnCreateRoomFailed(std::int16_t code, const std::string&) override {
        log.push_back("create failed " + std::to_string(code));
    }
};

class TwoServers : public ::testing::Test {
  protected:
    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }
    struct Peer {
        TestWorld world;
        Client* client = nullptr;
        Calls calls;
    };
    std::unique_ptr<Peer> Start(const std::string& address) {
        // On the heap, so the pointer to calls that is registered below stays valid when the peer
        // is returned.
        auto p = std::make_unique<Peer>();
        p->client = &p->world.Service<Client>();
        std::map<std::string, LoopbackHub*> hubs{{kA, &a}, {kB, &b}};
        // Captures hubs by value because the client keeps the factory after this local map is
        // gone.
        p->client->setTransportFactory(
            [hubs](engine::World& w) { return std::make_unique<Routed>(hubs, w); });
        ClientSettings s;
        s.defaultAddress = address;
        s.userId = "u" + std::to_string(++users_);
        // Keeps automatic reconnects from adding addresses to Routed::opened.
        s.autoReconnect = false;
        p->client->Configure(s);
        p->client->AddCallbacks(&p->calls);
        p->client->Connect(AppSettings{"app"});
        // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and this method
        // has to return one.
        EXPECT_TRUE(Run(*p, [&] { return p->client->state() == ClientState::ConnectedToMaster; }));
        return p;
    }
    // Steps both hubs but only the given peer's world, so other clients stand still meanwhile. It
    // gives up after 600 rounds, and the check after the loop still counts what the last round
    // brought about.
    bool Run(Peer& p, const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            a.Step();
            b.Step();
            p.world.RunFrames(1);
        }
        return done();
    }
    static ServerSettings Settings() {
        ServerSettings s;
        s.appIds = {"app"};
        return s;
    }

    static inline const std::string kA = "10.0.0.1:5055", kB = "10.0.0.2:5055";
    Holders holders;
    // Both lobbies refer to the same holders, which is what lets server B know of a room on A.
    FakeSharedLobby lobbyA{holders, kA}, lobbyB{holders, kB};
    LoopbackHub a{Settings(), lobbyA}, b{Settings(), lobbyB};
    int users_ = 0;
};

TEST_F(TwoServers, JoinThroughAnyServerEndsOnTheRoomsServer) {
    auto host = Start(kA);
    RoomOptions o;
    o.maxPlayers = 4;
    host->client->CreateRoom("mesa", o);
    ASSERT_TRUE(Run(*host, [&] { return host->client->inRoom(); }));

    auto guest = Start(kB);
    guest->calls.log.clear();
    // Start has already opened B's address; clearing leaves only what the join itself opens.
    Routed::opened.clear();
    guest->client->JoinRoom("mesa");
    ASSERT_TRUE(Run(*guest, [&] { return guest->client->inRoom(); }));
    // Went once to A, and the game saw only its join.
    EXPECT_EQ(Routed::opened, std::vector<std::string>{kA});
    EXPECT_EQ(guest->calls.log, std::vector<std::string>{"joined"});
    EXPECT_EQ(guest->client->currentRoom()->playerCount(), 2);
    EXPECT_EQ(a.server().roomCount(), 1u);
    EXPECT_EQ(b.server().roomCount(), 0u);

    // Creating a name A holds goes there too, where it is taken.
    auto other = Start(kB);
    other->calls.log.clear();
    other->client->CreateRoom("mesa", o);
    ASSERT_TRUE(Run(*other, [&] { return !other->calls.log.empty(); }));
    // RoomNameTaken, not RoomElsewhere: the create was tried again on A and refused there, instead
    // of failing on B.
    EXPECT_EQ(other->calls.log, std::vector<std::string>{"create failed " + std::to_string(static_cast<int>(
                                                                                ErrorCode::RoomNameTaken))});
    EXPECT_EQ(other->client->state(), ClientState::ConnectedToMaster);
}

TEST_F(TwoServers, SecondRedirectIsAFailure) {
    // Each server believes the other has the room: the client goes once, then gives up.
    holders.byName["mesa"] = kA;
    auto guest = Start(kB);
    // Puts the guest in B's lobby first, so the end of the test can show that this does not carry
    // over to A.
    guest->client->JoinLobby();
    ASSERT_TRUE(Run(*guest, [&] { return guest->client->inLobby(); }));
    guest->calls.log.clear();
    Routed::opened.clear();
    guest->client->JoinRoom("mesa");
    // Stops as soon as A's address is opened. The name then moves to B before A has answered the
    // join, so A points elsewhere in its turn.
    ASSERT_TRUE(Run(*guest, [&] { return Routed::opened.size() == 1; }));
    holders.byName["mesa"] = kB;
    ASSERT_TRUE(Run(*guest, [&] { return !guest->calls.log.empty(); }));
    // B is not opened a second time, although A named it.
    EXPECT_EQ(Routed::opened, std::vector<std::string>{kA});
    EXPECT_EQ(guest->calls.log, std::vector<std::string>{"join failed " + std::to_string(static_cast<int>(
                                                                              ErrorCode::RoomElsewhere))});
    // Connected to A, which never had it in its lobby.
    EXPECT_EQ(guest->client->state(), ClientState::ConnectedToMaster);
    // Giving up must also end the join itself, not only report it.
    EXPECT_FALSE(guest->client->isJoining());
}

}  // namespace
}  // namespace platform::rooms
