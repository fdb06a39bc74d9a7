// An attack on the real server binary from outside, as a stranger on the network would try it:
// malformed frames of every kind and the known abuses of the protocol, from a fixed seed and in a
// bounded time. A careful client measures its round trip through a room all along; the server must
// keep it short, never crash and never hang. Each attack is one row of the table below.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/rooms/Codec.h"
#include "platform/rooms/Errors.h"
#include "testing/RawConnection.h"
#include "testing/ServerProcess.h"

namespace {

using namespace platform::rooms;
using proto::Op;
using truco_server_testing::RawConnection;
using truco_server_testing::ServerProcess;
using Clock = std::chrono::steady_clock;

constexpr const char* kApp = "atk";
constexpr const char* kProbeRoom = "probe-room";
constexpr const char* kProbeUser = "probe-2";

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

bool IsOp(const Frame& f, Op op) {
    return f.opcode == static_cast<std::uint8_t>(op);
}

Bytes RpcBody(std::int32_t view, const std::string& method, proto::RpcTarget target, std::int32_t actor,
              const Array& args) {
    ByteWriter w;
    proto::WriteRpc(w, view, method, target, actor, args);
    return w.Take();
}

// Two well-behaved players in one room: the member calls the master, the master answers; each
// round trip is timed. Runs on its own thread from 127.0.0.1, which no attack row uses.
class Prober {
  public:
    explicit Prober(int port) : master_(port, "127.0.0.1"), member_(port, "127.0.0.1") {}
    ~Prober() { Stop(); }

    // True once both are in the room and the first round trip went through.
    bool Start() {
        if (!master_.Hello(kApp, "probe-1") || !member_.Hello(kApp, kProbeUser)) return false;
        RoomOptions o;
        o.maxPlayers = 16;
        master_.SendMessage(Op::CreateRoom, proto::CreateRoom{kProbeRoom, o, {}});
        auto created = master_.WaitFor(Op::RoomJoined, 20);
        if (!created) return false;
        masterActor_ = proto::DecodeBody<proto::RoomJoined>(created->body).localActor;
        member_.SendMessage(Op::JoinRoom, proto::JoinRoom{kProbeRoom, "", {}});
        auto joined = member_.WaitFor(Op::RoomJoined, 20);
        if (!joined) return false;
        memberActor_ = proto::DecodeBody<proto::RoomJoined>(joined->body).localActor;
        if (!RoundTrip()) return false;
        TakeSamples();
        thread_ = std::thread([this] {
            while (!stop_) {
                if (!RoundTrip()) {
                    failed_ = true;
                    return;
                }
                // About 60 operations a second from the address, well under its rate.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        });
        return true;
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool failed() const { return failed_; }
    std::int32_t masterActor() const { return masterActor_; }
    std::int32_t memberActor() const { return memberActor_; }
    // The round trips (seconds) since the last call.
    std::vector<double> TakeSamples() {
        std::lock_guard lock(mutex_);
        return std::exchange(samples_, {});
    }

  private:
    bool RoundTrip() {
        auto start = Clock::now();
        auto seq = Value(std::int32_t(++seq_));
        if (!member_.SendFrame(Op::Rpc, RpcBody(1, "RPC_Probe", proto::RpcTarget::MasterClient, 0, {seq})))
            return false;
        auto isCall = [](const char* method) {
            return [method](const Frame& f) {
                return IsOp(f, Op::RpcEvent) && proto::DecodeBody<proto::RpcEvent>(f.body).method == method;
            };
        };
        if (!master_.WaitFor(isCall("RPC_Probe"), 10)) return false;
        if (!master_.SendFrame(Op::Rpc, RpcBody(1, "RPC_Echo", proto::RpcTarget::Actor, memberActor_, {seq})))
            return false;
        if (!member_.WaitFor(isCall("RPC_Echo"), 10)) return false;
        std::lock_guard lock(mutex_);
        samples_.push_back(Since(start));
        return true;
    }

    RawConnection master_, member_;
    std::int32_t masterActor_ = 0, memberActor_ = 0, seq_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false}, failed_{false};
    std::mutex mutex_;
    std::vector<double> samples_;
};

// What a row of the attack table gets: the server, a seeded random source and fresh source
// addresses, so each row meets the per-address limits on its own.
struct Attack {
    ServerProcess& server;
    int port;
    const Prober& prober;
    std::mt19937 rng;
    int nextHost = 0, nextName = 0;

    // A room name no earlier row or run used.
    std::string Name(const std::string& base) { return base + "-" + std::to_string(++nextName); }
    std::string NewAddress() {
        ++nextHost;
        return "127.0." + std::to_string(1 + nextHost / 250) + "." + std::to_string(2 + nextHost % 250);
    }
    std::unique_ptr<RawConnection> Open(const std::string& from) {
        return std::make_unique<RawConnection>(port, from);
    }
    // A welcomed connection; `ok` says whether it got there.
    std::unique_ptr<RawConnection> Greeted(const std::string& from, const std::string& user = "attacker",
                                           bool* ok = nullptr) {
        auto c = Open(from);
        bool welcomed = c->Hello(kApp, user);
        if (ok)
            *ok = welcomed;
        else
            EXPECT_TRUE(welcomed) << from;
        return c;
    }
    std::unique_ptr<RawConnection> InRoom(const std::string& from, const std::string& room, bool create,
                                          RoomOptions o = {}, bool* ok = nullptr) {
        bool welcomed = true;
        auto c = Greeted(from, "attacker", ok ? &welcomed : nullptr);
        if (create)
            c->SendMessage(Op::CreateRoom, proto::CreateRoom{room, o, {}});
        else
            c->SendMessage(Op::JoinRoom, proto::JoinRoom{room, "", {}});
        // A refusal is an answer too: waiting on for a seat that will not come would stall the row.
        auto answer = welcomed ? c->WaitFor(
                                     [](const Frame& f) {
                                         return IsOp(f, Op::RoomJoined) || IsOp(f, Op::JoinFailed) ||
                                                IsOp(f, Op::CreateFailed);
                                     },
                                     20)
                               : std::nullopt;
        bool in = answer && IsOp(*answer, Op::RoomJoined);
        if (ok)
            *ok = in;
        else
            EXPECT_TRUE(in) << room;
        return c;
    }
    Bytes RandomBytes(std::size_t n) {
        Bytes b(n);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        return b;
    }
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : rng() % n; }
};

Bytes HeaderWithLength(std::uint32_t length, std::uint8_t opcode, const Bytes& rest) {
    Bytes b = {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8),
               std::uint8_t(length), opcode};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// Valid frames of a whole session, for truncation and mutation.
std::vector<Bytes> ValidSession(const std::string& room) {
    auto frame = [](Op op, const Bytes& body) { return EncodeFrame(static_cast<std::uint8_t>(op), body); };
    RoomOptions o;
    o.maxPlayers = 4;
    o.customRoomProperties = {{"Mode", Value(std::int16_t(1))}};
    o.lobbyKeys = {"Mode"};
    return {
        frame(Op::Hello, proto::EncodeBody(proto::Hello{proto::kProtocolVersion, kApp, "4.0", "sa", "m"})),
        frame(Op::JoinLobby, {}),
        frame(Op::CreateRoom, proto::EncodeBody(proto::CreateRoom{room, o, {{"Name", Value("Zé")}}})),
        frame(Op::SetRoomProps,
              proto::EncodeBody(proto::SetRoomProps{{{"Mode", Value(std::int16_t(2))}}, true, std::nullopt})),
        frame(Op::SetPlayerProps,
              proto::EncodeBody(proto::SetPlayerProps{{{"Seat", Value(std::int32_t(1))}}})),
        frame(Op::Rpc, RpcBody(1, "RPC_TryGetSlot", proto::RpcTarget::All, 0,
                               {Value(true), Value(std::int32_t(7)), Value(CustomValue{224, {'{', '}'}})})),
        frame(Op::TransferOwnership, proto::EncodeBody(proto::TransferOwnership{10, 1})),
        frame(Op::RequestOwnership, proto::EncodeBody(proto::RequestOwnership{10})),
        frame(Op::LeaveRoom, proto::EncodeBody(proto::LeaveRoom{false})),
        frame(Op::JoinRoom, proto::EncodeBody(proto::JoinRoom{room, "x", {}})),
    };
}

void RandomBytes(Attack& a) {
    for (int i = 0; i < 40; ++i) {
        auto from = a.NewAddress();
        auto c = i % 2 ? a.Greeted(from) : a.Open(from);
        c->Send(a.RandomBytes(1 + a.Below(4096)));
        c->Poll();
    }
}

void Truncations(Attack& a) {
    auto session = ValidSession(a.Name("trunc"));
    auto from = a.NewAddress();
    for (std::size_t i = 0; i < session.size(); ++i) {
        for (int k = 0; k < 6; ++k) {
            auto c = a.Open(from);
            for (std::size_t j = 0; j < i; ++j) c->Send(session[j]);
            auto& f = session[i];
            c->Send(std::span(f.data(), a.Below(f.size())));
            c->Poll();
        }
    }
}

void FrameLengths(Attack& a) {
    struct Case {
        std::uint32_t length;
        bool closes;
    };
    std::vector<Case> cases = {{0, true},        {1, true},           {2, true},
                               {1u << 31, true}, {0xFFFFFFFFu, true}, {64 * 1024 + 1, true}};
    auto from = a.NewAddress();
    for (auto& k : cases) {
        SCOPED_TRACE(k.length);
        auto c = a.Open(from);
        // A Hello opcode with a body that is not one: the length alone decides when it is read.
        c->Send(HeaderWithLength(k.length, static_cast<std::uint8_t>(Op::Hello), {0}));
        EXPECT_EQ(c->ClosedWithin(20), k.closes);
    }
}

void DeepNesting(Attack& a) {
    for (int depth : {33, 1000, 12000}) {
        ByteWriter w;
        w.U8(static_cast<std::uint8_t>(ValueType::Table));
        w.U32(1);
        w.U16(1);
        w.Raw(std::string_view("k"));
        for (int i = 0; i < depth; ++i) w.ArrayHeader(1);
        w.Null();
        auto c = a.Greeted(a.NewAddress());
        c->SendFrame(Op::SetPlayerProps, w.bytes());
        EXPECT_TRUE(c->ClosedWithin(20)) << depth;
    }
}

void HugeCounts(Attack& a) {
    auto huge = [](ValueType type, bool keyed) {
        ByteWriter w;
        if (keyed) {
            w.U8(static_cast<std::uint8_t>(ValueType::Table));
            w.U32(0xFFFFFFFFu);
        } else {
            w.U8(static_cast<std::uint8_t>(type));
            w.U32(0xFFFFFFFFu);
        }
        w.Raw(std::string_view("abc"));
        return w.Take();
    };
    std::vector<Bytes> bodies = {huge(ValueType::Array, false), huge(ValueType::String, false),
                                 huge(ValueType::Bytes, false), huge(ValueType::Table, true)};
    for (auto op : {Op::SetPlayerProps, Op::CreateRoom, Op::Hello}) {
        for (auto& body : bodies) {
            auto c = op == Op::Hello ? a.Open(a.NewAddress()) : a.Greeted(a.NewAddress());
            c->SendFrame(op, body);
            EXPECT_TRUE(c->ClosedWithin(20)) << platform::engine::EnumName(op);
        }
    }
}

void InvalidUtf8AndDuplicateKeys(Attack& a) {
    const std::string bad = "\xc3\x28 \xff\xfe \xed\xa0\x80";
    auto from = a.NewAddress();
    {
        auto c = a.Open(from);
        c->SendMessage(Op::Hello, proto::Hello{proto::kProtocolVersion, kApp, "4.0", "sa", bad});
        EXPECT_TRUE(c->ClosedWithin(20));
    }
    {
        auto c = a.Greeted(from);
        c->SendMessage(Op::CreateRoom, proto::CreateRoom{bad, {}, {}});
        EXPECT_TRUE(c->ClosedWithin(20));
    }
    {
        auto c = a.Greeted(from);
        c->SendMessage(Op::SetPlayerProps, proto::SetPlayerProps{{{bad, Value(true)}}});
        EXPECT_TRUE(c->ClosedWithin(20));
    }
    // {"k": 1, "k": 2}
    ByteWriter w;
    w.U8(static_cast<std::uint8_t>(ValueType::Table));
    w.U32(2);
    for (int i = 0; i < 2; ++i) {
        w.U16(1);
        w.Raw(std::string_view("k"));
        w.Int32(i);
    }
    auto c = a.Greeted(from);
    c->SendFrame(Op::SetPlayerProps, w.bytes());
    EXPECT_TRUE(c->ClosedWithin(20));
}

// Every opcode, with no body and with random bytes, in each state a connection can be in.
void EveryOpcodeInEveryState(Attack& a) {
    enum class State { Fresh, Greeted, InLobby, Master, Member };
    auto host = a.Name("opcodes-host");
    auto owner = a.InRoom(a.NewAddress(), host, true);
    for (auto state : {State::Fresh, State::Greeted, State::InLobby, State::Master, State::Member}) {
        // An address of the row's own from the first reach: none would bind 127.0.0.1, the prober's.
        int reached = 0;
        std::string from;
        std::unique_ptr<RawConnection> c;
        // Most frames close the connection, so the state is reached again, from a new address now and
        // then to stay under the per-address rate. A refused reach (a full room) still sends its frame.
        auto reach = [&] {
            if (reached++ % 100 == 0) from = a.NewAddress();
            bool ok = true;
            switch (state) {
                case State::Fresh:
                    return a.Open(from);
                case State::Greeted:
                    return a.Greeted(from, "attacker", &ok);
                case State::InLobby: {
                    auto g = a.Greeted(from, "attacker", &ok);
                    g->SendFrame(Op::JoinLobby, {});
                    return g;
                }
                case State::Master:
                    return a.InRoom(from, a.Name("opcodes"), true, {}, &ok);
                case State::Member:
                    return a.InRoom(from, host, false, {}, &ok);
            }
            return a.Open(from);
        };
        for (int op = 0; op < 256; ++op) {
            for (bool withBody : {false, true}) {
                // The owner answers the server's pings, or on a slow machine it is dropped for silence
                // mid-row and takes the host room with it.
                owner->Poll();
                if (!c || c->closed()) c = reach();
                c->SendFrame(static_cast<Op>(op), withBody ? a.RandomBytes(1 + a.Below(64)) : Bytes{});
                // Each frame meets the state, not a connection already closing: wait for the frame's
                // outcome. After Hello a ping's answer comes once it is handled; before, a short wait.
                if (state == State::Fresh) {
                    c->ClosedWithin(0.2);
                } else {
                    c->SendMessage(Op::Ping, proto::Ping{op});
                    if (!c->WaitFor(Op::Pong, 20) && !c->closed()) {
                        ADD_FAILURE() << "no answer to a ping after opcode " << op << " in state "
                                      << static_cast<int>(state);
                        return;
                    }
                }
            }
        }
    }
    owner->Poll();
    EXPECT_FALSE(owner->closed()) << "the host room's owner was dropped";
}

// Calls and properties carrying a custom value of every type code, relayed to a member.
void CustomTypeCodes(Attack& a) {
    auto room = a.Name("custom-codes");
    auto master = a.InRoom(a.NewAddress(), room, true);
    auto member = a.InRoom(a.NewAddress(), room, false);
    for (int code = 0; code < 256; ++code) {
        Value v(CustomValue{static_cast<std::uint8_t>(code), a.RandomBytes(a.Below(64))});
        // One operation per code keeps the sender under its rate.
        if (code % 2)
            master->SendFrame(Op::Rpc, RpcBody(1, "RPC_X", proto::RpcTarget::All, 0, {v}));
        else
            master->SendMessage(Op::SetRoomProps,
                                proto::SetRoomProps{{{"c", v}}, std::nullopt, std::nullopt});
        if (code % 32 == 0) member->Poll();
    }
    // Still served: the member hears the master's last call.
    master->SendFrame(Op::Rpc, RpcBody(1, "RPC_Last", proto::RpcTarget::All, 0, {}));
    EXPECT_TRUE(member->WaitFor(
        [](const Frame& f) {
            return IsOp(f, Op::RpcEvent) && proto::DecodeBody<proto::RpcEvent>(f.body).method == "RPC_Last";
        },
        20));
}

void Mutations(Attack& a) {
    auto session = ValidSession(a.Name("mutant"));
    for (int i = 0; i < 300; ++i) {
        auto c = a.Open(a.NewAddress());
        for (auto& frame : session) {
            auto f = frame;
            switch (a.Below(5)) {
                case 0:
                    f[a.Below(f.size())] ^= static_cast<std::uint8_t>(1 + a.Below(255));
                    break;
                case 1:
                    f.erase(f.begin() + static_cast<std::ptrdiff_t>(a.Below(f.size())));
                    break;
                case 2:
                    f.insert(f.begin() + static_cast<std::ptrdiff_t>(a.Below(f.size())),
                             static_cast<std::uint8_t>(a.rng()));
                    break;
                case 3:
                    if (f.size() > kFrameHeaderSize)
                        f[kFrameHeaderSize + a.Below(f.size() - kFrameHeaderSize)] = 0xFF;
                    break;
                default:
                    break;  // sent as it is
            }
            if (!c->Send(f)) break;
        }
        c->Poll();
    }
}

// A member floods the master with calls: the oversized ones close the sender, the ones under the
// cap are held to the sender's byte rate, and the master stays connected and master.
void LargeCallsToTheMaster(Attack& a) {
    auto big = a.InRoom(a.NewAddress(), kProbeRoom, false);
    Bytes huge =
        RpcBody(1, "RPC_TryGetSlot", proto::RpcTarget::MasterClient, 0, {Value(std::string(60000, 'x'))});
    for (int i = 0; i < 50 && big->SendFrame(Op::Rpc, huge); ++i) {
    }
    EXPECT_TRUE(big->ClosedWithin(20));

    auto flood = a.InRoom(a.NewAddress(), kProbeRoom, false);
    Bytes under =
        RpcBody(1, "RPC_TryGetSlot", proto::RpcTarget::MasterClient, 0, {Value(std::string(1000, 'x'))});
    auto start = Clock::now();
    while (Since(start) < 2 && flood->SendFrame(Op::Rpc, under)) flood->Poll();

    auto late = a.Greeted(a.NewAddress());
    late->SendMessage(Op::JoinRoom, proto::JoinRoom{kProbeRoom, "", {}});
    auto joined = late->WaitFor(Op::RoomJoined, 20);
    ASSERT_TRUE(joined);
    EXPECT_EQ(proto::DecodeBody<proto::RoomJoined>(joined->body).masterActor, a.prober.masterActor());
}

// Reconnecting gives no fresh bucket: room creations from one address over many connections stay
// within the address's burst and rate.
void ReconnectChurn(Attack& a) {
    auto from = a.NewAddress();
    int created = 0;
    auto start = Clock::now();
    for (int i = 0; Since(start) < 1.5; ++i) {
        auto c = a.Open(from);
        if (!c->Hello(kApp, "churn")) continue;
        c->SendMessage(Op::CreateRoom, proto::CreateRoom{a.Name("churn"), {}, {}});
        auto r = c->WaitFor(
            [](const Frame& f) { return IsOp(f, Op::RoomCreated) || IsOp(f, Op::CreateFailed); }, 20);
        if (r && IsOp(*r, Op::RoomCreated)) ++created;
    }
    // 300 at once and 100 a second after that, with room for a slow machine's longer loop.
    EXPECT_LE(created, 300 + 100 * Since(start) + 20);
}

// Password guessing from one address over many connections: a handful of tries, then every try
// is refused, the right one included.
void PasswordGuessing(Attack& a) {
    RoomOptions o;
    o.password = "4821";
    auto vault = a.Name("vault");
    auto owner = a.InRoom(a.NewAddress(), vault, true, o);
    auto from = a.NewAddress();
    const auto wrong = static_cast<std::int16_t>(ErrorCode::WrongPassword);
    int wrongs = 0, joined = 0;
    std::unique_ptr<RawConnection> c;
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 0) c = a.Greeted(from, "guesser");
        auto guess = i == 50 ? std::string("4821") : std::to_string(1000 + i);
        c->SendMessage(Op::JoinRoom, proto::JoinRoom{vault, guess, {}});
        auto r =
            c->WaitFor([](const Frame& f) { return IsOp(f, Op::JoinFailed) || IsOp(f, Op::RoomJoined); }, 20);
        ASSERT_TRUE(r);
        if (IsOp(*r, Op::RoomJoined)) ++joined;
        if (IsOp(*r, Op::JoinFailed) && proto::DecodeBody<proto::Failed>(r->body).code == wrong) ++wrongs;
    }
    EXPECT_LE(wrongs, 5);
    EXPECT_EQ(joined, 0);
    owner->Poll();
}

// Refused calls with line breaks and terminal escapes in the method name, from many connections:
// the log stays short and carries no line of the attacker's.
void LogForging(Attack& a) {
    auto room = a.Name("forge");
    auto master = a.InRoom(a.NewAddress(), room, true);
    auto before = a.server.OutputBytes();
    auto from = a.NewAddress();
    std::vector<std::unique_ptr<RawConnection>> members;
    for (int i = 0; i < 8; ++i) members.push_back(a.InRoom(from, room, false));
    Bytes forged = RpcBody(7, "RPC\n[error] forged line\x1b[2J\r", proto::RpcTarget::All, 0, {});
    for (int i = 0; i < 2000; ++i) {
        auto& m = members[i % members.size()];
        m->SendFrame(Op::Rpc, forged);
        if (i % 100 == 0) m->Poll();
    }
    // A ping's answer comes after every frame sent before it, so the lines they caused are written;
    // then the log is read until it is quiet.
    for (auto& m : members) {
        m->SendMessage(Op::Ping, proto::Ping{42});
        m->WaitFor(Op::Pong, 20);
    }
    for (auto seen = a.server.OutputBytes(), waited = std::size_t{0}; waited < 20; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (a.server.OutputBytes() == seen && waited >= 4) break;
        seen = a.server.OutputBytes();
    }
    auto log = a.server.Output();
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find("\n[error] forged"), std::string::npos);
    EXPECT_LT(a.server.OutputBytes() - before, 32u * 1024);
    master->Poll();
}

// Another connection claiming the prober's user id gets a seat of its own and none of the
// prober's; the prober keeps playing (its round trips go on).
void SameUserId(Attack& a) {
    auto c = a.Greeted(a.NewAddress(), kProbeUser);
    c->SendMessage(Op::JoinRoom, proto::JoinRoom{kProbeRoom, "", {}});
    auto joined = c->WaitFor(Op::RoomJoined, 20);
    ASSERT_TRUE(joined);
    auto snap = proto::DecodeBody<proto::RoomJoined>(joined->body);
    EXPECT_NE(snap.localActor, a.prober.memberActor());
    EXPECT_NE(snap.localActor, a.prober.masterActor());
    c->SendMessage(Op::SetPlayerProps, proto::SetPlayerProps{{{"Seat", Value(std::int32_t(0))}}});
    c->SendFrame(Op::Rpc, RpcBody(1, "RPC_Echo", proto::RpcTarget::Actor, a.prober.memberActor(), {}));
    EXPECT_TRUE(c->WaitFor(Op::Error, 20));  // a non-master's call on the master's view
}

// Rooms that publish a lot to the lobby do not shut it: a client joining it gets the whole list,
// and clients in it stay while every room changes what it publishes at once.
void HeavyLobby(Attack& a) {
    const std::string big(32753, 'L');  // the room property cap, encoded
    auto watcher = a.Greeted(a.NewAddress());
    watcher->SendFrame(Op::JoinLobby, {});
    ASSERT_TRUE(watcher->WaitFor(Op::LobbyJoined, 20));
    std::vector<std::unique_ptr<RawConnection>> masters;
    int created = 0;
    std::string from;
    for (int i = 0; i < 160; ++i) {
        if (i % 10 == 0) from = a.NewAddress();  // ten a piece keeps each address under its byte rate
        RoomOptions o;
        o.maxPlayers = 4;
        o.customRoomProperties = {{"Big", Value(big)}};
        o.lobbyKeys = {"Big"};
        auto c = a.Greeted(from);
        c->SendMessage(Op::CreateRoom, proto::CreateRoom{a.Name("heavy"), o, {}});
        auto r = c->WaitFor(
            [](const Frame& f) { return IsOp(f, Op::RoomJoined) || IsOp(f, Op::CreateFailed); }, 20);
        if (r && IsOp(*r, Op::RoomJoined)) ++created;
        masters.push_back(std::move(c));
        watcher->Poll();
    }
    auto joiner = a.Greeted(a.NewAddress());
    joiner->SendFrame(Op::JoinLobby, {});
    std::size_t listed = 0;
    auto start = Clock::now();
    while (listed < static_cast<std::size_t>(created) && Since(start) < 20) {
        auto f = joiner->WaitFor(Op::RoomList, 1);
        if (f) listed += proto::DecodeBody<proto::RoomList>(f->body).entries.size();
        if (joiner->closed()) break;
    }
    EXPECT_FALSE(joiner->closed()) << "the lobby dropped a client joining it";
    EXPECT_GE(listed, static_cast<std::size_t>(created));

    for (auto& m : masters)
        m->SendMessage(
            Op::SetRoomProps,
            proto::SetRoomProps{{{"Big", Value(std::string(big.size(), 'M'))}}, std::nullopt, std::nullopt});
    for (auto* c : {watcher.get(), joiner.get()}) {
        c->SendMessage(Op::Ping, proto::Ping{7});
        EXPECT_TRUE(c->WaitFor(Op::Pong, 20)) << "the lobby dropped a client in it";
    }
}

// Pings before Hello are no way to stay: the server wants Hello within a few seconds.
void PingsWithoutHello(Attack& a) {
    auto c = a.Open(a.NewAddress());
    auto start = Clock::now();
    bool closed = false;
    while (!closed && Since(start) < 12) {
        c->SendMessage(Op::Ping, proto::Ping{1});
        closed = c->ClosedWithin(0.5);
    }
    EXPECT_TRUE(closed);
}

// One byte now and then is no sign of life: only whole frames are.
void OneByteAtATime(Attack& a) {
    auto c = a.Greeted(a.NewAddress());
    c->AnswerPings(false);  // an answer would be a whole frame, and would break the one being sent
    auto frame =
        EncodeFrame(static_cast<std::uint8_t>(Op::SetPlayerProps),
                    proto::EncodeBody(proto::SetPlayerProps{{{"k", Value(std::string(1000, 'x'))}}}));
    auto start = Clock::now();
    bool closed = false;
    for (std::size_t at = 0; !closed && at < frame.size() && Since(start) < 15; ++at) {
        c->Send(std::span(&frame[at], 1));
        closed = c->ClosedWithin(0.5);
    }
    EXPECT_TRUE(closed);
}

// A member that sends whole frames but reads nothing while the room talks to it: its pending
// output makes no progress, and it is closed after the silence time-out, long before the queue cap.
void StalledReader(Attack& a) {
    auto room = a.Name("stall");
    auto master = a.InRoom(a.NewAddress(), room, true);
    auto stalled = std::make_unique<RawConnection>(a.port, a.NewAddress(), 2048);
    ASSERT_TRUE(stalled->Hello(kApp, "stalled"));
    stalled->SendMessage(Op::JoinRoom, proto::JoinRoom{room, "", {}});
    ASSERT_TRUE(stalled->WaitFor(Op::RoomJoined, 20));
    stalled->AnswerPings(false);
    auto start = Clock::now();
    bool gone = false;
    for (int i = 0; !gone && Since(start) < 15; ++i) {
        // About 160 KB a second: under the master's byte rate, 25 s from the 4 MB cap.
        master->SendMessage(
            Op::SetRoomProps,
            proto::SetRoomProps{
                {{"Blob", Value(std::string(16000, char('a' + i % 26)))}}, std::nullopt, std::nullopt});
        master->Poll();
        if (i % 5 == 0) gone = !stalled->SendMessage(Op::Ping, proto::Ping{i});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(gone);
}

double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Out of file descriptors, a server of its own backs off instead of spinning, keeps serving the
// connections it has, and accepts again once some are gone.
void OutOfFileDescriptors(Attack& a) {
    // Each event-loop thread takes descriptors of its own: with one per core, a many-core machine
    // would leave none of the 128 for connections.
    ServerProcess low({"--bind", "127.0.0.1", "--port", "0", "--app-id", kApp, "--ping-interval", "0.5",
                       "--timeout", "5", "--open-rpc", "RPC_Probe", "--threads", "2"},
                      128);
    int port = low.WaitForPort();
    ASSERT_GT(port, 0);
    EXPECT_NE(low.Output().find("open-file limit is 128"), std::string::npos) << low.Output();
    Prober careful(port);
    ASSERT_TRUE(careful.Start());
    std::vector<std::unique_ptr<RawConnection>> hold;
    // More than the limit leaves, whatever the server's own threads and files take of it.
    for (int i = 0; i < 200; ++i) hold.push_back(std::make_unique<RawConnection>(port, a.NewAddress()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto cpu = CpuSeconds(low.pid());
    auto wall = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT((CpuSeconds(low.pid()) - cpu) / Since(wall), 0.5) << "the accept loop spins";
    EXPECT_FALSE(careful.TakeSamples().empty());
    EXPECT_FALSE(careful.failed());
    hold.clear();
    RawConnection late(port, a.NewAddress());
    EXPECT_TRUE(late.Hello(kApp, "late"));
    careful.Stop();
    EXPECT_EQ(low.Stop(), 0);
}

struct Scenario {
    const char* name;
    std::function<void(Attack&)> run;
    // Run again (new addresses, new rooms, the random source going on) until a second has passed,
    // so the careful client's round trips are measured during it.
    bool repeat = true;
};

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> all = {
        {"random bytes", RandomBytes},
        {"truncated frames", Truncations},
        {"frame lengths", FrameLengths},
        {"deep nesting", DeepNesting},
        {"huge counts", HugeCounts},
        {"invalid UTF-8 and duplicate keys", InvalidUtf8AndDuplicateKeys},
        {"every opcode in every state", EveryOpcodeInEveryState},
        {"custom type codes", CustomTypeCodes},
        {"mutated sessions", Mutations},
        {"large calls to the master", LargeCallsToTheMaster, false},
        {"reconnect churn", ReconnectChurn, false},
        {"password guessing", PasswordGuessing},
        {"log forging", LogForging},
        {"same user id", SameUserId, false},
        {"heavy lobby", HeavyLobby, false},
        {"pings without hello", PingsWithoutHello, false},
        {"one byte at a time", OneByteAtATime, false},
        {"stalled reader", StalledReader, false},
        {"out of file descriptors", OutOfFileDescriptors, false},
    };
    return all;
}

TEST(OutsideAttack, ServerKeepsServingAWellBehavedClientThroughEveryAttack) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    ServerProcess server({"--bind", "127.0.0.1", "--port", "0", "--app-id", kApp, "--ping-interval", "0.5",
                          "--timeout", "5", "--lobby-interval", "0.05", "--open-rpc", "RPC_Probe",
                          "--open-rpc", "RPC_TryGetSlot"});
    int port = server.WaitForPort();
    ASSERT_GT(port, 0);
    Prober prober(port);
    ASSERT_TRUE(prober.Start());
    Attack attack{server, port, prober, std::mt19937(20261226)};
    std::vector<double> all;
    for (auto& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        // Said before it runs and flushed: a run stopped from outside shows the row it was in.
        std::printf("row: %s\n", s.name);
        std::fflush(stdout);
        // A row takes seconds; past this bound its waits end at once and the row is reported.
        constexpr double kRowLimit = 60;
        RawConnection::LimitWaitsTo(kRowLimit);
        auto started = Clock::now();
        int runs = 0;
        do {
            s.run(attack);
            ++runs;
        } while (s.repeat && Since(started) < 1 && !::testing::Test::HasFailure());
        if (!RawConnection::FirstTimeOut().empty())
            std::printf("  first wait that ran out: %s\n", RawConnection::FirstTimeOut().c_str());
        ASSERT_LT(Since(started), kRowLimit) << "the row ran out of time waiting for "
                                             << RawConnection::FirstTimeOut();
        ASSERT_TRUE(server.Alive()) << "the server died";
        ASSERT_FALSE(prober.failed()) << "the careful client lost its round trip";
        auto samples = prober.TakeSamples();
        double worst = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
        std::printf("%-34s %4d runs %5.2f s, %3zu round trips, longest %.1f ms\n", s.name, runs,
                    Since(started), samples.size(), worst * 1000);
        std::fflush(stdout);
        // Longer than this is no slow moment but a server that stopped serving the careful client.
        EXPECT_LT(worst, 1.0);
        all.insert(all.end(), samples.begin(), samples.end());
    }
    prober.Stop();
    EXPECT_FALSE(prober.failed());
    ASSERT_GT(all.size(), 10u);
    std::sort(all.begin(), all.end());
    auto p99 = all[all.size() * 99 / 100];
    std::printf("round trips: %zu, median %.2f ms, 99th percentile %.2f ms, longest %.2f ms\n", all.size(),
                all[all.size() / 2] * 1000, p99 * 1000, all.back() * 1000);
    EXPECT_LT(p99, 0.050);
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
