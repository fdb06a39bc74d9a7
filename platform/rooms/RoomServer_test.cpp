#include "platform/rooms/RoomServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Log.h"

namespace platform::rooms {
namespace {

using proto::Op;

// The cores of one server process, as the TCP host runs them (one per thread): they share one
// lobby directory and one set of per-address limits, connections are dealt to them in turn (so one
// address has connections on several), and a connection is handed to the core of its room when it
// creates or joins. TRUCO_ROOM_CORES sets how many; every test of the core runs the same with one
// and with several.
class Cores {
  public:
    Cores(std::size_t n, const ServerSettings& settings, ServerSink& out)
        : limits_(settings.addressLimits()) {
        for (std::size_t i = 0; i < n; ++i) {
            links_.push_back(std::make_unique<Link>(*this, i, out));
            cores_.push_back(std::make_unique<RoomServer>(settings, *links_.back(), lobby_, limits_));
        }
    }
    static std::size_t FromEnvironment() {
        auto* text = std::getenv("TRUCO_ROOM_CORES");
        auto n = text ? std::atoi(text) : 1;
        return n < 1 ? 1 : static_cast<std::size_t>(n);
    }

    bool OnConnected(ConnectionId id, const std::string& address) {
        where_[id] = next_++ % cores_.size();
        return cores_[where_[id]]->OnConnected(id, address);
    }
    void OnFrame(ConnectionId id, std::uint8_t opcode, std::span<const std::uint8_t> body) {
        auto& core = *cores_[where_[id]];
        core.OnFrame(id, opcode, body);
        if (!moved_) return;
        auto move = std::move(*moved_);
        moved_.reset();
        // What the transport does: the room's core takes the connection and the frame over.
        where_[id] = move.to;
        cores_[move.to]->Adopt(id, std::move(move.state));
        cores_[move.to]->OnFrame(id, opcode, body);
    }
    void OnDisconnected(ConnectionId id) { cores_[where_[id]]->OnDisconnected(id); }
    void OnDrained(ConnectionId id) { cores_[where_[id]]->OnDrained(id); }
    void Advance(double now) {
        for (auto& c : cores_) c->Advance(now);
    }
    std::size_t roomCount() const {
        std::size_t n = 0;
        for (auto& c : cores_) n += c->roomCount();
        return n;
    }
    std::size_t connectionCount() const {
        std::size_t n = 0;
        for (auto& c : cores_) n += c->connectionCount();
        return n;
    }

  private:
    struct Move {
        std::size_t to;
        ConnectionState state;
    };
    struct Link : ServerSink {
        Link(Cores& c, std::size_t i, ServerSink& o) : cores(c), index(i), out(o) {}
        void Send(ConnectionId id, const SharedFrame& frame) override { out.Send(id, frame); }
        void Close(ConnectionId id) override { out.Close(id); }
        std::size_t Backlog(ConnectionId id) const override { return out.Backlog(id); }
        bool IsElsewhere(const std::string&, const std::string&, const std::string& room) const override {
            return cores.HomeOf(room) != index;
        }
        void HandOff(ConnectionId, const std::string& room, ConnectionState state) override {
            cores.moved_ = Move{cores.HomeOf(room), std::move(state)};
        }
        Cores& cores;
        std::size_t index;
        ServerSink& out;
    };
    std::size_t HomeOf(const std::string& room) const {
        return std::hash<std::string>{}(room) % cores_.size();
    }

    LocalLobbyDirectory lobby_;
    AddressLimits limits_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<std::unique_ptr<RoomServer>> cores_;
    std::map<ConnectionId, std::size_t> where_;
    std::optional<Move> moved_;
    std::size_t next_ = 0;
};

// Records what the core sends, per connection, and lets a test speak for each connection.
class ServerFixture : public ::testing::Test, public ServerSink {
  protected:
    struct Received {
        Op op;
        Bytes body;
    };

    void SetUp() override { engine::Log::SetConsoleLevel(engine::LogLevel::Error); }

    void Send(ConnectionId id, const SharedFrame& frame) override {
        if (auto it = backlog.find(id); it != backlog.end()) it->second += frame->size();
        FrameDecoder d;
        ASSERT_TRUE(d.Feed(*frame));
        auto f = d.Next();
        ASSERT_TRUE(f);
        inbox[id].push_back({static_cast<Op>(f->opcode), f->body});
    }
    void Close(ConnectionId id) override { closed.insert(id); }
    std::size_t Backlog(ConnectionId id) const override {
        auto it = backlog.find(id);
        return it == backlog.end() ? 0 : it->second;
    }

    Cores& server() {
        if (!server_) server_ = std::make_unique<Cores>(Cores::FromEnvironment(), settings, *this);
        return *server_;
    }

    template <class M>
    void Post(ConnectionId id, Op op, const M& m) {
        auto body = proto::EncodeBody(m);
        server().OnFrame(id, static_cast<std::uint8_t>(op), body);
    }
    void PostEmpty(ConnectionId id, Op op) { server().OnFrame(id, static_cast<std::uint8_t>(op), {}); }
    void Rpc(ConnectionId id, std::int32_t view, const std::string& method, proto::RpcTarget target,
             std::int32_t actor = 0, Array args = {}) {
        ByteWriter w;
        proto::WriteRpc(w, view, method, target, actor, args);
        server().OnFrame(id, static_cast<std::uint8_t>(Op::Rpc), w.bytes());
    }

    // A connection that said hello and was welcomed.
    ConnectionId Connect(const std::string& address = "10.0.0.1") {
        return ConnectAs("user" + std::to_string(nextId + 1), address);
    }
    ConnectionId ConnectAs(const std::string& userId, const std::string& address) {
        auto id = ++nextId;
        EXPECT_TRUE(server().OnConnected(id, address));
        Post(id, Op::Hello, proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", userId});
        EXPECT_EQ(Take(id).op, Op::Welcome);
        return id;
    }
    ConnectionId Create(const std::string& name, RoomOptions options = {}) {
        auto id = Connect();
        if (options.maxPlayers == 0) options.maxPlayers = 4;
        Post(id, Op::CreateRoom, proto::CreateRoom{name, options, {}});
        EXPECT_EQ(Take(id).op, Op::RoomCreated);
        EXPECT_EQ(Take(id).op, Op::RoomJoined);
        return id;
    }
    proto::RoomJoined Join(ConnectionId id, const std::string& name, const std::string& password = "") {
        Post(id, Op::JoinRoom, proto::JoinRoom{name, password, {}});
        auto r = Take(id);
        EXPECT_EQ(r.op, Op::RoomJoined);
        return r.op == Op::RoomJoined ? proto::DecodeBody<proto::RoomJoined>(r.body) : proto::RoomJoined{};
    }

    Received Take(ConnectionId id) {
        auto& q = inbox[id];
        if (q.empty()) return {Op::Error, {}};
        auto r = q.front();
        q.erase(q.begin());
        return r;
    }
    template <class M>
    M TakeAs(ConnectionId id, Op op) {
        auto r = Take(id);
        EXPECT_EQ(r.op, op) << engine::EnumName(r.op);
        return r.op == op ? proto::DecodeBody<M>(r.body) : M{};
    }
    std::int16_t JoinFailure(ConnectionId id, const std::string& name, const std::string& password = "") {
        Post(id, Op::JoinRoom, proto::JoinRoom{name, password, {}});
        return TakeAs<proto::Failed>(id, Op::JoinFailed).code;
    }

    ServerSettings settings = [] {
        ServerSettings s;
        s.appIds = {"app"};
        return s;
    }();
    std::unique_ptr<Cores> server_;
    std::map<ConnectionId, std::vector<Received>> inbox;
    std::map<ConnectionId, std::size_t> backlog;  // what each connection has yet to read
    std::set<ConnectionId> closed;
    ConnectionId nextId = 0;
};

TEST_F(ServerFixture, HelloIsCheckedBeforeAnythingElse) {
    struct Case {
        const char* name;
        proto::Hello hello;
        DisconnectCause cause;
    };
    std::vector<Case> cases = {
        {"unknown app id",
         {proto::kProtocolVersion, "other", "4.0", "sa", ""},
         DisconnectCause::InvalidAppId},
        {"unknown version",
         {proto::kProtocolVersion, "app", "3.9", "sa", ""},
         DisconnectCause::VersionMismatch},
        {"old protocol", {0, "app", "4.0", "sa", ""}, DisconnectCause::VersionMismatch},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto id = ++nextId;
        ASSERT_TRUE(server().OnConnected(id, "1.2.3.4"));
        Post(id, Op::Hello, c.hello);
        EXPECT_EQ(TakeAs<proto::Refuse>(id, Op::Refuse).cause, static_cast<std::int32_t>(c.cause));
        EXPECT_TRUE(closed.count(id));
    }
    EXPECT_EQ(server().connectionCount(), 0u);
    auto early = ++nextId;
    server().OnConnected(early, "1.2.3.4");
    PostEmpty(early, Op::JoinLobby);
    EXPECT_TRUE(closed.count(early));
}

TEST_F(ServerFixture, WithAnIdentityCheckTheHelloTakesTheProvenAccount) {
    settings.proveIdentity = [](const std::string& token) -> std::optional<std::string> {
        if (token == "token-of-ana") return "ana";
        if (token == "token-of-bia") return "bia";
        if (token == "token-of-host") return "host";
        return std::nullopt;  // foreign, expired or missing
    };
    struct Case {
        const char* name;
        std::string claimed, token;
        std::string joinedAs;  // "" when refused
    };
    std::vector<Case> cases = {
        {"own id and own token", "ana", "token-of-ana", "ana"},
        {"no claim takes the token's account", "", "token-of-bia", "bia"},
        {"claims another account", "bia", "token-of-ana", ""},
        {"unknown token", "ana", "forged", ""},
        {"no token", "ana", "", ""},
    };
    RoomOptions open;
    open.maxPlayers = 8;
    open.publishUserId = true;
    auto host = ++nextId;
    ASSERT_TRUE(server().OnConnected(host, "10.0.0.9"));
    Post(host, Op::Hello,
         proto::HelloWithToken{{proto::kProtocolVersion, "app", "4.0", "sa", ""}, "token-of-host"});
    ASSERT_EQ(Take(host).op, Op::Welcome);
    Post(host, Op::CreateRoom, proto::CreateRoom{"proven", open, {}});
    ASSERT_EQ(Take(host).op, Op::RoomCreated);
    ASSERT_EQ(Take(host).op, Op::RoomJoined);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto id = ++nextId;
        ASSERT_TRUE(server().OnConnected(id, "10.0.0.1"));
        Post(id, Op::Hello,
             proto::HelloWithToken{{proto::kProtocolVersion, "app", "4.0", "sa", c.claimed}, c.token});
        auto reply = Take(id);
        if (c.joinedAs.empty()) {
            ASSERT_EQ(reply.op, Op::Refuse);
            auto refusal = proto::DecodeBody<proto::Refuse>(reply.body);
            EXPECT_EQ(refusal.cause, static_cast<std::int32_t>(DisconnectCause::InvalidAuthentication));
            EXPECT_FALSE(refusal.message.empty());
            EXPECT_TRUE(closed.count(id));
            continue;
        }
        ASSERT_EQ(reply.op, Op::Welcome);
        auto joined = Join(id, "proven");
        auto me = std::find_if(joined.players.begin(), joined.players.end(),
                               [&](const proto::PlayerRecord& p) { return p.actor == joined.localActor; });
        ASSERT_NE(me, joined.players.end());
        EXPECT_EQ(me->userId, c.joinedAs);
        auto seen = TakeAs<proto::PlayerRecord>(host, Op::PlayerJoined);
        EXPECT_EQ(seen.userId, c.joinedAs);
    }
}

TEST_F(ServerFixture, WithAnIdentityCheckTheServerWritesTheAccountIdAndClosesRevokedAccounts) {
    settings.proveIdentity = [](const std::string& token) -> std::optional<std::string> {
        if (token.rfind("token-of-", 0) == 0) return token.substr(9);
        return std::nullopt;
    };
    std::vector<std::string> revoked;
    settings.revokedAccounts = [&](std::uint64_t& cursor) {
        std::vector<std::string> out(revoked.begin() + static_cast<std::ptrdiff_t>(cursor), revoked.end());
        cursor = revoked.size();
        return out;
    };
    auto hello = [&](const std::string& account) {
        auto id = ++nextId;
        EXPECT_TRUE(server().OnConnected(id, "10.0.0." + std::to_string(id)));
        Post(id, Op::Hello,
             proto::HelloWithToken{{proto::kProtocolVersion, "app", "4.0", "sa", ""}, "token-of-" + account});
        EXPECT_EQ(Take(id).op, Op::Welcome);
        return id;
    };
    RoomOptions options;
    options.maxPlayers = 4;
    auto ana = hello("ana");
    // A forged id among the creator's first properties is written over with the proven one.
    Post(ana, Op::CreateRoom,
         proto::CreateRoom{"proven", options, {{"AccountUid", Value("bia")}, {"Seat", Value(1)}}});
    ASSERT_EQ(Take(ana).op, Op::RoomCreated);
    auto created = TakeAs<proto::RoomJoined>(ana, Op::RoomJoined);
    ASSERT_EQ(created.players.size(), 1u);
    EXPECT_EQ(created.players[0].props.at("AccountUid"), Value("ana"));
    EXPECT_EQ(created.players[0].props.at("Seat"), Value(1));

    auto bia = hello("bia");
    Post(bia, Op::JoinRoom, proto::JoinRoom{"proven", "", {{"AccountUid", Value("ana")}}});
    auto joined = TakeAs<proto::RoomJoined>(bia, Op::RoomJoined);
    for (auto& p : joined.players)
        EXPECT_EQ(p.props.at("AccountUid"), Value(p.actor == joined.localActor ? "bia" : "ana"));
    EXPECT_EQ(TakeAs<proto::PlayerRecord>(ana, Op::PlayerJoined).props.at("AccountUid"), Value("bia"));

    // A later write of the key is refused whole and told to put back what was there.
    Post(bia, Op::SetPlayerProps, proto::SetPlayerProps{{{"AccountUid", Value("ana")}, {"Seat", Value(2)}}});
    auto refused = TakeAs<proto::Error>(bia, Op::Error);
    EXPECT_EQ(refused.code, static_cast<std::int16_t>(ErrorCode::NotAllowed));
    EXPECT_EQ(refused.restore.at("AccountUid"), Value("bia"));
    EXPECT_TRUE(inbox[ana].empty());
    Post(bia, Op::SetPlayerProps, proto::SetPlayerProps{{{"Seat", Value(2)}}});
    EXPECT_EQ(Take(ana).op, Op::PlayerProps);

    // The backend revokes ana's tokens: her connection closes at the next step, bia's stays.
    server().Advance(1);
    EXPECT_FALSE(closed.count(ana));
    revoked.push_back("ana");
    server().Advance(2);
    auto refusal = TakeAs<proto::Refuse>(ana, Op::Refuse);
    EXPECT_EQ(refusal.cause, static_cast<std::int32_t>(DisconnectCause::InvalidAuthentication));
    EXPECT_TRUE(closed.count(ana));
    EXPECT_FALSE(closed.count(bia));
    EXPECT_TRUE(
        std::any_of(inbox[bia].begin(), inbox[bia].end(), [](auto& r) { return r.op == Op::PlayerLeft; }));
    server().Advance(3);  // told once
    EXPECT_EQ(server().connectionCount(), 1u);
}

TEST_F(ServerFixture, MalformedFramesCloseTheConnection) {
    std::vector<std::pair<std::uint8_t, Bytes>> frames = {
        {200, {}},                                             // unknown opcode
        {static_cast<std::uint8_t>(Op::Welcome), {}},          // a server message
        {static_cast<std::uint8_t>(Op::JoinLobby), {0}},       // trailing bytes
        {static_cast<std::uint8_t>(Op::JoinRoom), {8, 0, 0}},  // truncated
        {static_cast<std::uint8_t>(Op::Rpc), {4, 0, 0, 0, 1}},
    };
    for (auto& [op, body] : frames) {
        auto id = Create("r" + std::to_string(op) + std::to_string(body.size()));
        server().OnFrame(id, op, body);
        EXPECT_TRUE(closed.count(id)) << int(op);
    }
    EXPECT_EQ(server().roomCount(), 0u);  // dropped creators left their rooms
}

TEST_F(ServerFixture, JoinRulesAndActorNumbers) {
    RoomOptions two;
    two.maxPlayers = 2;
    auto a = Create("duo", two);
    auto b = Connect();
    auto snap = Join(b, "duo");
    EXPECT_EQ(snap.localActor, 2);
    EXPECT_EQ(snap.masterActor, 1);
    EXPECT_EQ(TakeAs<proto::PlayerRecord>(a, Op::PlayerJoined).actor, 2);

    auto c = Connect();
    EXPECT_EQ(JoinFailure(c, "duo"), static_cast<std::int16_t>(ErrorCode::RoomFull));
    EXPECT_EQ(JoinFailure(c, "nobody"), static_cast<std::int16_t>(ErrorCode::RoomDoesNotExist));

    // Leaving frees a place; the next joiner gets a new number, never a reused one.
    Post(b, Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(Take(b).op, Op::RoomLeft);
    EXPECT_EQ(Join(c, "duo").localActor, 3);
    EXPECT_EQ(JoinFailure(b, "duo"), static_cast<std::int16_t>(ErrorCode::RoomFull));
    Post(a, Op::SetRoomProps, proto::SetRoomProps{{}, false, std::nullopt});
    auto d = Connect();
    Post(c, Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(JoinFailure(d, "duo"), static_cast<std::int16_t>(ErrorCode::RoomClosed));

    auto e = Connect();
    Post(e, Op::CreateRoom, proto::CreateRoom{"duo", two, {}});
    EXPECT_EQ(TakeAs<proto::Failed>(e, Op::CreateFailed).code,
              static_cast<std::int16_t>(ErrorCode::RoomNameTaken));
    Post(e, Op::CreateRoom, proto::CreateRoom{"", two, {}});
    EXPECT_EQ(TakeAs<proto::Failed>(e, Op::CreateFailed).code,
              static_cast<std::int16_t>(ErrorCode::InvalidRoomName));
    RoomOptions ttl = two;
    ttl.playerTtlMs = 1000;
    Post(e, Op::CreateRoom, proto::CreateRoom{"ttl", ttl, {}});
    EXPECT_EQ(TakeAs<proto::Failed>(e, Op::CreateFailed).code,
              static_cast<std::int16_t>(ErrorCode::InvalidOptions));
}

TEST_F(ServerFixture, PasswordIsCheckedAndNeverListed) {
    RoomOptions o;
    o.password = "segredo";
    o.customRoomProperties = {{"Mode", Value(std::int16_t(1))}};
    o.lobbyKeys = {"Mode"};
    auto owner = Create("private", o);
    (void)owner;
    auto lobby = Connect();
    PostEmpty(lobby, Op::JoinLobby);
    EXPECT_EQ(Take(lobby).op, Op::LobbyJoined);
    auto list = TakeAs<proto::RoomList>(lobby, Op::RoomList);
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_TRUE(list.entries[0].isPrivate);
    EXPECT_EQ(list.entries[0].customProperties, (Table{{"Mode", Value(std::int16_t(1))}}));
    EXPECT_EQ(JoinFailure(lobby, "private"), static_cast<std::int16_t>(ErrorCode::WrongPassword));
    EXPECT_EQ(JoinFailure(lobby, "private", "segredO"), static_cast<std::int16_t>(ErrorCode::WrongPassword));
    server().Advance(10);  // past the wait that a second wrong password starts
    inbox[lobby].clear();
    auto snap = Join(lobby, "private", "segredo");
    EXPECT_TRUE(snap.isPrivate);
    EXPECT_EQ(snap.props.count("Password"), 0u);
}

TEST_F(ServerFixture, MasterLeavesAndTheLowestActorTakesOver) {
    auto a = Create("room");
    auto b = Connect(), c = Connect();
    Join(b, "room");
    Join(c, "room");
    inbox.clear();
    server().OnDisconnected(a);
    auto left = TakeAs<proto::PlayerLeft>(c, Op::PlayerLeft);
    EXPECT_EQ(left.actor, 1);
    EXPECT_EQ(left.newMaster, 2);
    Post(b, Op::LeaveRoom, proto::LeaveRoom{true});
    left = TakeAs<proto::PlayerLeft>(c, Op::PlayerLeft);
    EXPECT_EQ(left.actor, 2);
    EXPECT_EQ(left.newMaster, 3);
    // Master of one: its properties are accepted now.
    Post(c, Op::SetRoomProps, proto::SetRoomProps{{{"k", Value(true)}}, std::nullopt, std::nullopt});
    EXPECT_TRUE(inbox[c].empty());
}

TEST_F(ServerFixture, AuthorityRulesInStrictMode) {
    settings.openRpcs = {"RPC_TryGetSlot", "5:RPC_Only5"};
    auto m = Create("room");
    auto p = Connect();
    Join(p, "room");
    inbox.clear();

    // Room properties from a non-master: refused with the server's values to restore.
    Post(m, Op::SetRoomProps,
         proto::SetRoomProps{{{"a", Value(std::int32_t(1))}}, std::nullopt, std::nullopt});
    Post(p, Op::SetRoomProps,
         proto::SetRoomProps{{{"a", Value(std::int32_t(9))}, {"b", Value(true)}}, false, std::nullopt});
    TakeAs<proto::RoomPropsEvent>(p, Op::RoomProps);  // first the master's update
    auto err = TakeAs<proto::Error>(p, Op::Error);
    EXPECT_EQ(err.code, static_cast<std::int16_t>(ErrorCode::NotAllowed));
    EXPECT_EQ(err.restore, (Table{{"a", Value(std::int32_t(1))}, {"b", Value()}}));
    EXPECT_EQ(err.isOpen, std::optional<bool>(true));
    EXPECT_TRUE(inbox[m].empty());  // nothing reached the master, and its own write was not echoed

    // Calls: a non-master may call only views it owns and the open methods.
    Rpc(p, 7, "RPC_Seat", proto::RpcTarget::All);
    EXPECT_EQ(TakeAs<proto::Error>(p, Op::Error).viewId, 7);
    Rpc(p, 1, "RPC_TryGetSlot", proto::RpcTarget::MasterClient);
    Rpc(p, 5, "RPC_Only5", proto::RpcTarget::MasterClient);
    Rpc(p, 6, "RPC_Only5", proto::RpcTarget::MasterClient);
    EXPECT_EQ(TakeAs<proto::RpcEvent>(m, Op::RpcEvent).method, "RPC_TryGetSlot");
    EXPECT_EQ(TakeAs<proto::RpcEvent>(m, Op::RpcEvent).viewId, 5);
    EXPECT_TRUE(inbox[m].empty());
    EXPECT_EQ(Take(p).op, Op::Error);

    // Ownership: only the master transfers; then the owner may call its view.
    Post(p, Op::TransferOwnership, proto::TransferOwnership{7, 2});
    EXPECT_EQ(TakeAs<proto::Error>(p, Op::Error).owner, 0);
    Post(m, Op::TransferOwnership, proto::TransferOwnership{7, 2});
    auto own = TakeAs<proto::OwnershipEvent>(p, Op::Ownership);
    EXPECT_EQ(own.newOwner, 2);
    EXPECT_EQ(own.sender, 1);
    Rpc(p, 7, "RPC_Seat", proto::RpcTarget::All, 0, {Value(std::int16_t(3))});
    auto ev = TakeAs<proto::RpcEvent>(m, Op::RpcEvent);
    EXPECT_EQ(ev.sender, 2);  // stamped by the server
    EXPECT_EQ(ev.args, (Array{Value(std::int16_t(3))}));

    // A view given to a number that is no present player is stored without owner.
    Post(m, Op::TransferOwnership, proto::TransferOwnership{8, 3});
    EXPECT_EQ(TakeAs<proto::OwnershipEvent>(p, Op::Ownership).newOwner, 0);
    auto late = Connect();
    auto snap = Join(late, "room");
    EXPECT_EQ(snap.localActor, 3);
    EXPECT_EQ(snap.viewOwners, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 2}}));
}

TEST_F(ServerFixture, PermissiveModeLetsAnyMemberWrite) {
    settings.strict = false;
    auto m = Create("room");
    auto p = Connect();
    Join(p, "room");
    inbox.clear();
    Post(p, Op::SetRoomProps, proto::SetRoomProps{{{"a", Value(1.5)}}, std::nullopt, std::nullopt});
    Rpc(p, 9, "RPC_Any", proto::RpcTarget::All);
    EXPECT_EQ(Take(m).op, Op::RoomProps);
    EXPECT_EQ(Take(m).op, Op::RpcEvent);
    EXPECT_TRUE(inbox[p].empty());
}

TEST_F(ServerFixture, RoutingByTarget) {
    settings.strict = false;
    auto a = Create("room");
    auto b = Connect(), c = Connect();
    Join(b, "room");
    Join(c, "room");
    inbox.clear();
    struct Case {
        ConnectionId from;
        proto::RpcTarget target;
        std::int32_t actor;
        std::vector<ConnectionId> reached;
    };
    std::vector<Case> cases = {
        {a, proto::RpcTarget::All, 0, {b, c}},       {a, proto::RpcTarget::Others, 0, {b, c}},
        {a, proto::RpcTarget::MasterClient, 0, {}},  // the master ran it itself
        {b, proto::RpcTarget::MasterClient, 0, {a}}, {a, proto::RpcTarget::Actor, 3, {c}},
        {a, proto::RpcTarget::Actor, 9, {}},  // gone: dropped
        {a, proto::RpcTarget::Actor, 1, {}},  // itself: ran locally
    };
    for (auto& k : cases) {
        Rpc(k.from, 1, "RPC_X", k.target, k.actor);
        for (auto id : {a, b, c}) {
            bool expected = std::find(k.reached.begin(), k.reached.end(), id) != k.reached.end();
            EXPECT_EQ(inbox[id].size(), expected ? 1u : 0u) << engine::EnumName(k.target) << " " << id;
        }
        inbox.clear();
    }
}

TEST_F(ServerFixture, LobbyGetsCoalescedDeltasAndRemovals) {
    auto lobby = Connect();
    PostEmpty(lobby, Op::JoinLobby);
    EXPECT_EQ(Take(lobby).op, Op::LobbyJoined);
    EXPECT_TRUE(TakeAs<proto::RoomList>(lobby, Op::RoomList).full);
    server().Advance(0);
    RoomOptions o;
    o.lobbyKeys = {"Listed"};
    o.customRoomProperties = {{"Listed", Value(std::int16_t(0))}, {"Hidden", Value(true)}};
    auto a = Create("one", o);
    auto b = Connect();
    Join(b, "one");
    Post(a, Op::SetRoomProps,
         proto::SetRoomProps{{{"Listed", Value(std::int16_t(2))}}, std::nullopt, std::nullopt});
    server().Advance(0.1);  // within the window: nothing yet
    EXPECT_TRUE(inbox[lobby].empty());
    server().Advance(0.3);
    auto delta = TakeAs<proto::RoomList>(lobby, Op::RoomList);
    EXPECT_FALSE(delta.full);
    ASSERT_EQ(delta.entries.size(), 1u);  // three changes, one entry
    EXPECT_EQ(delta.entries[0].playerCount, 2);
    EXPECT_EQ(delta.entries[0].customProperties, (Table{{"Listed", Value(std::int16_t(2))}}));
    EXPECT_EQ(delta.playersOnline, 3);

    // An unlisted key changes nothing in the lobby.
    Post(a, Op::SetRoomProps, proto::SetRoomProps{{{"Hidden", Value(false)}}, std::nullopt, std::nullopt});
    server().Advance(0.6);
    EXPECT_TRUE(inbox[lobby].empty());

    // Invisible, then destroyed: listed as removed both times.
    Post(a, Op::SetRoomProps, proto::SetRoomProps{{}, std::nullopt, false});
    server().Advance(0.9);
    EXPECT_TRUE(TakeAs<proto::RoomList>(lobby, Op::RoomList).entries.at(0).removedFromList);
    server().OnDisconnected(a);
    server().OnDisconnected(b);
    EXPECT_EQ(server().roomCount(), 0u);
    server().Advance(1.2);
    auto gone = TakeAs<proto::RoomList>(lobby, Op::RoomList);
    ASSERT_EQ(gone.entries.size(), 1u);
    EXPECT_TRUE(gone.entries[0].removedFromList);
    EXPECT_EQ(gone.entries[0].name, "one");
}

TEST_F(ServerFixture, LongListsAreSplitIntoFrames) {
    settings.listChunkBytes = 200;
    settings.maxConnectionsPerAddress = 100;
    for (int i = 0; i < 20; ++i) Create("room" + std::to_string(i));
    auto lobby = Connect();
    PostEmpty(lobby, Op::JoinLobby);
    EXPECT_EQ(Take(lobby).op, Op::LobbyJoined);
    std::size_t total = 0;
    int frames = 0;
    while (!inbox[lobby].empty()) {
        auto list = TakeAs<proto::RoomList>(lobby, Op::RoomList);
        EXPECT_EQ(list.full, frames == 0);
        total += list.entries.size();
        ++frames;
    }
    EXPECT_EQ(total, 20u);
    EXPECT_GT(frames, 1);
}

TEST_F(ServerFixture, Limits) {
    settings.maxConnectionsPerAddress = 2;
    settings.maxRoomPropsBytes = 64;
    settings.opsPerSecond = 10;
    settings.opsBurst = 3;
    Connect("9.9.9.9");
    Connect("9.9.9.9");
    auto third = ++nextId;
    EXPECT_FALSE(server().OnConnected(third, "9.9.9.9"));
    EXPECT_EQ(TakeAs<proto::Refuse>(third, Op::Refuse).cause,
              static_cast<std::int32_t>(DisconnectCause::ServerFull));
    EXPECT_TRUE(closed.count(third));

    auto m = Create("room");
    auto p = Connect();
    Join(p, "room");
    inbox.clear();
    Post(m, Op::SetRoomProps,
         proto::SetRoomProps{{{"big", Value(std::string(100, 'x'))}}, std::nullopt, std::nullopt});
    EXPECT_EQ(TakeAs<proto::Error>(m, Op::Error).code,
              static_cast<std::int16_t>(ErrorCode::PropertiesTooLarge));
    EXPECT_TRUE(inbox[p].empty());

    server().Advance(10);
    for (int i = 0; i < 6; ++i) Rpc(m, 1, "RPC_X", proto::RpcTarget::All);
    EXPECT_EQ(inbox[p].size(), 3u);  // the burst, then dropped
    EXPECT_TRUE(inbox[m].empty());   // and the sender is not told
}

// Creating and joining count against the same limit: otherwise one connection could flood every
// lobby member with entries of rooms it creates and leaves, or try passwords at full speed.
TEST_F(ServerFixture, RoomRequestsCountAgainstTheRateLimit) {
    settings.opsPerSecond = 10;
    settings.opsBurst = 3;
    const auto limited = static_cast<std::int16_t>(ErrorCode::RateLimited);
    auto lobby = Connect();
    PostEmpty(lobby, Op::JoinLobby);
    server().Advance(0);
    inbox.clear();

    auto churn = Connect();
    std::vector<std::int16_t> creates;
    for (int i = 0; i < 6; ++i) {
        Post(churn, Op::CreateRoom, proto::CreateRoom{"churn" + std::to_string(i), {}, {}});
        auto r = Take(churn);
        if (r.op == Op::CreateFailed) {
            creates.push_back(proto::DecodeBody<proto::Failed>(r.body).code);
            continue;
        }
        EXPECT_EQ(r.op, Op::RoomCreated);
        EXPECT_EQ(Take(churn).op, Op::RoomJoined);
        Post(churn, Op::LeaveRoom, proto::LeaveRoom{});
        EXPECT_EQ(Take(churn).op, Op::RoomLeft);
        creates.push_back(0);
    }
    EXPECT_EQ(creates, (std::vector<std::int16_t>{0, 0, 0, limited, limited, limited}));
    EXPECT_TRUE(inbox[churn].empty());
    server().Advance(1);
    EXPECT_EQ(TakeAs<proto::RoomList>(lobby, Op::RoomList).entries.size(), 3u);

    auto joiner = Connect("10.0.0.2");
    std::vector<std::int16_t> joins;
    for (int i = 0; i < 4; ++i) joins.push_back(JoinFailure(joiner, "missing"));
    const auto missing = static_cast<std::int16_t>(ErrorCode::RoomDoesNotExist);
    EXPECT_EQ(joins, (std::vector<std::int16_t>{missing, missing, missing, limited}));
}

// Calls are capped at a size well above the game's largest, and what a call makes the server send
// (its size times its recipients) is charged to the sender's address: a member cannot flood the
// master's connection until the master is the one dropped.
TEST_F(ServerFixture, CallsAreCappedAndTheirBytesChargedToTheSender) {
    settings.openRpcs = {"RPC_TryGetSlot"};
    settings.bytesPerSecond = 1000;
    settings.bytesBurst = 20000;
    auto m = Create("room");
    auto p = Connect("10.0.0.2"), q = Connect("10.0.0.3");
    Join(p, "room");
    Join(q, "room");
    inbox.clear();
    auto delivered = [&](ConnectionId from, proto::RpcTarget target, ConnectionId to, std::size_t argBytes) {
        inbox.clear();
        for (int i = 0; i < 100; ++i)
            Rpc(from, 1, "RPC_TryGetSlot", target, 0, {Value(std::string(argBytes, 'x'))});
        return inbox[to].size();
    };

    // The game's largest call (about 150 bytes of arguments) goes through; 900-byte calls to the
    // master stop after the byte burst, although operations are left; to both others, at half the count.
    EXPECT_EQ(delivered(p, proto::RpcTarget::MasterClient, m, 150), 100u);
    server().Advance(100);
    auto toMaster = delivered(p, proto::RpcTarget::MasterClient, m, 900);
    EXPECT_GE(toMaster, 15u);
    EXPECT_LE(toMaster, 25u);
    EXPECT_TRUE(inbox[p].empty());
    // Another sender is not charged for it.
    EXPECT_EQ(delivered(q, proto::RpcTarget::MasterClient, m, 150), 100u);
    server().Advance(200);
    auto toAll = delivered(p, proto::RpcTarget::All, q, 900);
    EXPECT_GE(toAll * 2, toMaster - 2);
    EXPECT_LE(toAll * 2, toMaster + 2);

    struct Case {
        const char* name;
        std::string method;
        std::size_t argBytes;
    };
    std::vector<Case> cases = {
        {"arguments", "RPC_TryGetSlot", 60 * 1024},
        {"method name", std::string(200, 'M'), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = Connect("10.0.1.1");
        Join(sender, "room");
        inbox.clear();
        Rpc(sender, 1, c.method, proto::RpcTarget::MasterClient, 0, {Value(std::string(c.argBytes, 'x'))});
        EXPECT_TRUE(closed.count(sender));
        ASSERT_EQ(inbox[m].size(), 1u);  // only its leave reached the master
        EXPECT_EQ(inbox[m][0].op, Op::PlayerLeft);
    }
}

// The operation bucket belongs to the address: a new connection finds it as the last one left it.
TEST_F(ServerFixture, RateBucketsOutliveTheConnection) {
    settings.opsPerSecond = 1;
    settings.opsBurst = 3;
    const auto missing = static_cast<std::int16_t>(ErrorCode::RoomDoesNotExist);
    const auto limited = static_cast<std::int16_t>(ErrorCode::RateLimited);
    server().Advance(0);
    auto first = Connect("7.7.7.7");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(JoinFailure(first, "missing"), missing);
    EXPECT_EQ(JoinFailure(first, "missing"), limited);
    server().OnDisconnected(first);
    auto again = Connect("7.7.7.7");
    EXPECT_EQ(JoinFailure(again, "missing"), limited);
    EXPECT_EQ(JoinFailure(Connect("8.8.8.8"), "missing"), missing);
    server().Advance(1);
    EXPECT_EQ(JoinFailure(again, "missing"), missing);
    EXPECT_EQ(JoinFailure(again, "missing"), limited);
}

// With several cores most creates and joins move the connection to its room's core: the move is
// charged once, as if the connection had stayed, and the connection counts once for its address
// until it closes, wherever it is by then.
TEST_F(ServerFixture, HandedOverConnectionsAreChargedAndCountedOnce) {
    settings.maxConnectionsPerAddress = 6;
    settings.opsPerSecond = 0.001;
    settings.opsBurst = 9;
    const auto limited = static_cast<std::int16_t>(ErrorCode::RateLimited);
    const std::string from = "10.0.0.7";
    server().Advance(0);
    std::vector<ConnectionId> conns;
    for (int i = 0; i < 6; ++i) conns.push_back(Connect(from));
    auto create = [&](ConnectionId id, const std::string& name) {
        RoomOptions o;
        o.maxPlayers = 4;
        Post(id, Op::CreateRoom, proto::CreateRoom{name, o, {}});
        auto r = Take(id);
        if (r.op == Op::CreateFailed) return proto::DecodeBody<proto::Failed>(r.body).code;
        EXPECT_EQ(r.op, Op::RoomCreated) << name;
        EXPECT_EQ(Take(id).op, Op::RoomJoined) << name;
        return std::int16_t{0};
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(create(conns[i], "room-" + std::to_string(i)), 0) << i;
    // A seventh connection finds all six still counted.
    auto refused = ++nextId;
    EXPECT_FALSE(server().OnConnected(refused, from));
    EXPECT_TRUE(closed.count(refused));

    // Six operations so far: a join and a create more fit, the next is refused wherever it goes.
    Post(conns[0], Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(Take(conns[0]).op, Op::RoomLeft);
    EXPECT_EQ(Join(conns[0], "room-1").localActor, 2);
    Post(conns[2], Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(Take(conns[2]).op, Op::RoomLeft);
    EXPECT_EQ(create(conns[2], "room-x"), 0);
    Post(conns[3], Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(Take(conns[3]).op, Op::RoomLeft);
    std::vector<std::int16_t> late;
    for (auto* name : {"room-y", "room-z", "room-w"}) late.push_back(create(conns[3], name));
    EXPECT_EQ(late, (std::vector<std::int16_t>{0, limited, limited}));
    EXPECT_EQ(JoinFailure(conns[3], "room-4"), limited);

    // Closing moved connections gives each one place back, once.
    server().OnDisconnected(conns[0]);
    server().OnDisconnected(conns[2]);
    EXPECT_TRUE(server().OnConnected(++nextId, from));
    EXPECT_TRUE(server().OnConnected(++nextId, from));
    EXPECT_FALSE(server().OnConnected(++nextId, from));
    EXPECT_EQ(server().connectionCount(), 6u);
}

// Wrong passwords per address and room: a first typo is retried at once, then each try waits
// longer, and five wrong ones in a minute refuse every try, the right one too, until the oldest is
// a minute old. Other addresses and rooms are not held up.
TEST_F(ServerFixture, WrongPasswordsSlowDownThenAreRefused) {
    RoomOptions o;
    o.password = "1234";
    server().Advance(0);
    Create("private", o);
    Create("other", o);
    const std::int16_t wrong = static_cast<std::int16_t>(ErrorCode::WrongPassword);
    const std::int16_t limited = static_cast<std::int16_t>(ErrorCode::RateLimited);
    const std::int16_t joined = 0;
    auto a = Connect("5.5.5.5"), b = Connect("6.6.6.6");
    struct Step {
        double at;
        ConnectionId who;
        const char* room;
        const char* password;
        std::int16_t expected;
    };
    std::vector<Step> steps = {
        {0, a, "private", "0000", wrong},      {0, a, "private", "0001", wrong},
        {0, a, "private", "1234", limited},    {0, b, "private", "0002", wrong},
        {0, a, "other", "0002", wrong},        {1, a, "private", "0002", wrong},
        {2, a, "private", "0003", limited},    {3, a, "private", "0003", wrong},
        {7, a, "private", "0004", wrong},      {20, a, "private", "1234", limited},
        {59.9, a, "private", "1234", limited}, {60, a, "private", "1234", joined},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(std::to_string(step.at) + " " + step.password);
        server().Advance(step.at);
        Post(step.who, Op::JoinRoom, proto::JoinRoom{step.room, step.password, {}});
        auto r = Take(step.who);
        if (step.expected == joined) {
            EXPECT_EQ(r.op, Op::RoomJoined);
        } else {
            ASSERT_EQ(r.op, Op::JoinFailed);
            EXPECT_EQ(proto::DecodeBody<proto::Failed>(r.body).code, step.expected);
        }
    }
}

// A peer's text reaches the log escaped (no line breaks, no terminal escapes), and warnings about
// one address are held back past a few a minute, however many connections it opens.
TEST_F(ServerFixture, PeerTextIsLoggedEscapedAndWarningsAreRateLimited) {
    settings.warningsPerMinute = 5;
    server().Advance(0);
    const std::string room = "sala\n[error] forged\x1b[2J";
    Create(room);
    auto p = Connect("10.0.0.2");
    Join(p, room);
    engine::LogCapture log;
    for (int i = 0; i < 200; ++i) Rpc(p, 7, "RPC_X\r\n[error] forged\x1b]0;x\x07", proto::RpcTarget::All);
    int refused = 0;
    for (auto& [level, line] : log.Lines()) {
        EXPECT_EQ(line.find_first_of("\r\n\x1b\x07"), std::string::npos) << line;
        if (line.find("refused call") != std::string::npos) ++refused;
    }
    EXPECT_EQ(refused, 5);
    for (int i = 0; i < 20; ++i) {
        auto again = ++nextId;
        server().OnConnected(again, "10.0.0.2");
        PostEmpty(again, Op::JoinLobby);  // before hello: closed
        EXPECT_TRUE(closed.count(again));
    }
    EXPECT_EQ(log.Lines().size(), 5u);
    server().Advance(61);
    Rpc(p, 7, "RPC_X", proto::RpcTarget::All);
    EXPECT_TRUE(log.Contains("held back 215 warnings about 10.0.0.2"));
}

// The user id of Hello is the client's own claim: a second connection with the same id is another
// player, with its own actor number and properties and none of the first one's views.
TEST_F(ServerFixture, ASecondConnectionWithTheSameUserIdGetsNothingOfTheFirst) {
    auto m = Create("room");
    auto first = ConnectAs("ana", "10.0.0.5");
    EXPECT_EQ(Join(first, "room").localActor, 2);
    Post(first, Op::SetPlayerProps, proto::SetPlayerProps{{{"Seat", Value(std::int16_t(1))}}});
    Post(m, Op::TransferOwnership, proto::TransferOwnership{7, 2});
    inbox.clear();

    auto second = ConnectAs("ana", "10.0.0.6");
    auto snap = Join(second, "room");
    EXPECT_EQ(snap.localActor, 3);
    EXPECT_EQ(snap.viewOwners, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 2}}));
    ASSERT_EQ(snap.players.size(), 3u);
    EXPECT_EQ(snap.players[2].actor, 3);
    EXPECT_TRUE(snap.players[2].props.empty());
    Rpc(second, 7, "RPC_Seat", proto::RpcTarget::All);
    EXPECT_EQ(TakeAs<proto::Error>(second, Op::Error).code, static_cast<std::int16_t>(ErrorCode::NotAllowed));
    Post(second, Op::SetPlayerProps, proto::SetPlayerProps{{{"Seat", Value(std::int16_t(9))}}});
    inbox.clear();

    // Once the first has gone, a third claim of the id is a new actor again, still without the view.
    server().OnDisconnected(first);
    auto third = ConnectAs("ana", "10.0.0.7");
    snap = Join(third, "room");
    EXPECT_EQ(snap.localActor, 4);
    auto former = std::find_if(snap.players.begin(), snap.players.end(),
                               [](const proto::PlayerRecord& r) { return r.actor == 3; });
    ASSERT_NE(former, snap.players.end());
    EXPECT_EQ(former->props, (Table{{"Seat", Value(std::int16_t(9))}}));
    Rpc(third, 7, "RPC_Seat", proto::RpcTarget::All);
    EXPECT_EQ(TakeAs<proto::Error>(third, Op::Error).code, static_cast<std::int16_t>(ErrorCode::NotAllowed));
    EXPECT_EQ(Take(m).op, Op::PlayerLeft);
    EXPECT_EQ(Take(m).op, Op::PlayerJoined);
    EXPECT_TRUE(inbox[m].empty());  // the refused call reached nobody
}

// A list longer than what a slow reader may have queued went out whole and got every lobby member
// dropped: it goes a piece at a time, each once the receiver has read the one before.
TEST_F(ServerFixture, RoomListsGoOutAsTheReceiverReads) {
    settings.listChunkBytes = 200;
    settings.maxConnectionsPerAddress = 100;
    RoomOptions o;
    o.lobbyKeys = {"Listed"};
    std::vector<ConnectionId> masters;
    for (int i = 0; i < 20; ++i) masters.push_back(Create("room" + std::to_string(i), o));
    auto lobby = Connect();
    backlog[lobby] = 0;
    auto drain = [&] {
        // Frames the receiver has read; it reads no more until the next drain.
        std::vector<proto::RoomList> lists;
        while (!inbox[lobby].empty()) {
            auto r = Take(lobby);
            if (r.op == Op::RoomList) lists.push_back(proto::DecodeBody<proto::RoomList>(r.body));
        }
        backlog[lobby] = 0;
        server().OnDrained(lobby);
        return lists;
    };
    PostEmpty(lobby, Op::JoinLobby);
    std::size_t entries = 0;
    int pieces = 0;
    for (int turn = 0; turn < 100 && entries < 20; ++turn) {
        auto lists = drain();
        ASSERT_LE(lists.size(), 1u) << "more than one piece before the receiver read";
        for (auto& l : lists) {
            EXPECT_EQ(l.full, pieces == 0);
            entries += l.entries.size();
            ++pieces;
        }
    }
    EXPECT_EQ(entries, 20u);
    EXPECT_GT(pieces, 2);
    EXPECT_TRUE(drain().empty());

    // Every room changes within one gather window: the changes go out the same way.
    for (std::size_t i = 0; i < masters.size(); ++i)
        Post(masters[i], Op::SetRoomProps,
             proto::SetRoomProps{
                 {{"Listed", Value(static_cast<std::int32_t>(i))}}, std::nullopt, std::nullopt});
    server().Advance(10);
    entries = 0;
    for (int turn = 0; turn < 100 && entries < 20; ++turn) {
        auto lists = drain();
        ASSERT_LE(lists.size(), 1u);
        for (auto& l : lists) {
            EXPECT_FALSE(l.full);
            entries += l.entries.size();
        }
    }
    EXPECT_EQ(entries, 20u);
    EXPECT_FALSE(closed.count(lobby));
}

// Every lobby member gets every room's entry: what one room may put there is small.
TEST_F(ServerFixture, LobbyPropertiesAreCapped) {
    settings.maxLobbyPropsBytes = 100;
    auto big = Value(std::string(200, 'x'));
    const auto tooLarge = static_cast<std::int16_t>(ErrorCode::PropertiesTooLarge);
    RoomOptions o;
    o.maxPlayers = 4;
    o.lobbyKeys = {"Listed"};
    o.customRoomProperties = {{"Listed", big}};
    auto a = Connect();
    Post(a, Op::CreateRoom, proto::CreateRoom{"big", o, {}});
    EXPECT_EQ(TakeAs<proto::Failed>(a, Op::CreateFailed).code, tooLarge);

    // The same value under a key the lobby does not show is fine, and so is a small listed one.
    o.customRoomProperties = {{"Unlisted", big}, {"Listed", Value(std::int16_t(1))}};
    auto m = Create("room", o);
    auto p = Connect();
    Join(p, "room");
    inbox.clear();
    Post(m, Op::SetRoomProps, proto::SetRoomProps{{{"Listed", big}}, std::nullopt, std::nullopt});
    auto e = TakeAs<proto::Error>(m, Op::Error);
    EXPECT_EQ(e.code, tooLarge);
    EXPECT_EQ(e.restore, (Table{{"Listed", Value(std::int16_t(1))}}));
    EXPECT_TRUE(inbox[p].empty());
    Post(m, Op::SetRoomProps,
         proto::SetRoomProps{{{"Unlisted", Value(std::string(300, 'y'))}}, std::nullopt, std::nullopt});
    EXPECT_TRUE(inbox[m].empty());
    EXPECT_EQ(inbox[p].size(), 1u);
}

// The room limit is the server's, whichever core each room is on.
TEST_F(ServerFixture, RoomLimitCountsEveryCore) {
    settings.maxRooms = 3;
    settings.maxConnectionsPerAddress = 100;
    std::vector<ConnectionId> masters;
    for (int i = 0; i < 3; ++i) masters.push_back(Create("room" + std::to_string(i)));
    auto late = Connect();
    for (int i = 3; i < 9; ++i) {
        Post(late, Op::CreateRoom, proto::CreateRoom{"room" + std::to_string(i), RoomOptions{}, {}});
        EXPECT_EQ(TakeAs<proto::Failed>(late, Op::CreateFailed).code,
                  static_cast<std::int16_t>(ErrorCode::ServerLimit));
    }
    server().OnDisconnected(masters[0]);
    Post(late, Op::CreateRoom, proto::CreateRoom{"room9", RoomOptions{}, {}});
    EXPECT_EQ(Take(late).op, Op::RoomCreated);
    EXPECT_EQ(server().roomCount(), 3u);
}

// A core whose transport keeps the homes of rooms: every room name is said to be elsewhere (as the
// homes of new rooms shift while creates are on their way), some names are held by another core.
struct HomesSink : ServerSink {
    void Send(ConnectionId id, const SharedFrame& frame) override {
        FrameDecoder d;
        ASSERT_TRUE(d.Feed(*frame));
        ops[id].push_back(static_cast<Op>(d.Next()->opcode));
    }
    void Close(ConnectionId) override {}
    bool IsElsewhere(const std::string&, const std::string&, const std::string&) const override {
        return true;
    }
    void HandOff(ConnectionId id, const std::string& room, ConnectionState state) override {
        handed.push_back({id, room});
        moving = std::move(state);
    }
    bool ClaimRoom(const std::string&, const std::string&, const std::string& room) override {
        if (heldElsewhere.count(room)) return false;
        claimed.push_back(room);
        return true;
    }
    void ReleaseRoom(const std::string&, const std::string&, const std::string& room) override {
        released.push_back(room);
    }
    std::map<ConnectionId, std::vector<Op>> ops;
    std::vector<std::pair<ConnectionId, std::string>> handed;
    ConnectionState moving;
    std::set<std::string> heldElsewhere;
    std::vector<std::string> claimed, released;
};

template <class M>
void PostTo(RoomServer& core, ConnectionId id, Op op, const M& m) {
    auto body = proto::EncodeBody(m);
    core.OnFrame(id, static_cast<std::uint8_t>(op), body);
}

TEST(RoomHomesOfCores, AConnectionHandedOverIsServedWhereItArrivesAndRoomsAreClaimedAndReleased) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    ServerSettings settings;
    settings.appIds = {"app"};
    HomesSink firstSink, homeSink;
    RoomServer first(settings, firstSink), home(settings, homeSink);
    const ConnectionId id = 1;
    ASSERT_TRUE(first.OnConnected(id, "10.0.0.1"));
    PostTo(first, id, Op::Hello, proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", "u"});
    PostTo(first, id, Op::CreateRoom, proto::CreateRoom{"mine", RoomOptions{}, {}});
    ASSERT_EQ(firstSink.handed.size(), 1u);
    EXPECT_TRUE(firstSink.claimed.empty());  // claimed where it is made, not on the way

    // Replayed on the core it was sent to, the create is made there, not sent on again.
    home.Adopt(id, firstSink.moving);
    PostTo(home, id, Op::CreateRoom, proto::CreateRoom{"mine", RoomOptions{}, {}});
    EXPECT_TRUE(homeSink.handed.empty());
    EXPECT_EQ(homeSink.ops[id], (std::vector<Op>{Op::RoomCreated, Op::RoomJoined}));
    EXPECT_EQ(homeSink.claimed, std::vector<std::string>{"mine"});
    EXPECT_EQ(home.roomCount(), 1u);

    // Its room gone with its last player, the core lets the name go.
    PostTo(home, id, Op::LeaveRoom, proto::LeaveRoom{});
    EXPECT_EQ(homeSink.released, std::vector<std::string>{"mine"});

    // A name another core made a room of since the create was sent here is taken.
    homeSink.heldElsewhere.insert("theirs");
    homeSink.ops.clear();
    home.Adopt(2, firstSink.moving);
    PostTo(home, 2, Op::CreateRoom, proto::CreateRoom{"theirs", RoomOptions{}, {}});
    ASSERT_EQ(homeSink.ops[2], std::vector<Op>{Op::CreateFailed});
    EXPECT_EQ(home.roomCount(), 0u);
    // Later creates of a connection that stays are sent to their homes again.
    PostTo(home, 2, Op::CreateRoom, proto::CreateRoom{"other", RoomOptions{}, {}});
    EXPECT_EQ(homeSink.handed.size(), 1u);
}

}  // namespace
}  // namespace platform::rooms
