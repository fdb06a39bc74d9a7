// What the room server's core spends on one relayed call, stage by stage, beside what the bare relay
// of bench_room_relay spends on the same frame (one copy into a shared frame). The stages: decoding
// the call, charging the sender's address, building the relayed event, and the whole call through
// the core (those three with the authority check and the routing to the room's three others) into a
// sink that only counts. The transport's queueing and writing are the same code in both relays.
#include <benchmark/benchmark.h>

#include "platform/engine/Log.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/RoomServer.h"

namespace {

using namespace platform::rooms;
using proto::Op;

Bytes CallBody() {
    ByteWriter w;
    proto::WriteRpc(w, 1, "RPC_Bench", proto::RpcTarget::All, 0, {Value(std::int64_t{123456789})});
    return w.Take();
}

void BM_BareCopy(benchmark::State& state) {
    auto body = CallBody();
    for (auto _ : state) benchmark::DoNotOptimize(MakeSharedFrame(static_cast<std::uint8_t>(Op::Rpc), body));
}
BENCHMARK(BM_BareCopy);

void BM_Decode(benchmark::State& state) {
    auto body = CallBody();
    for (auto _ : state) benchmark::DoNotOptimize(proto::DecodeBody<proto::Rpc>(body));
}
BENCHMARK(BM_Decode);

void BM_Charge(benchmark::State& state) {
    AddressLimitSettings settings;
    settings.opsPerSecond = settings.opsBurst = 1e12;
    settings.bytesPerSecond = settings.bytesBurst = 1e15;
    AddressLimits limits(settings);
    double now = 0;
    for (auto _ : state) benchmark::DoNotOptimize(limits.Take("127.0.0.1", now += 1e-6, 1, 150));
}
BENCHMARK(BM_Charge)->Threads(1)->Threads(4);

void BM_Encode(benchmark::State& state) {
    auto body = CallBody();
    auto call = proto::DecodeBody<proto::Rpc>(body);
    for (auto _ : state) {
        ByteWriter w;
        w.bytes().reserve(kFrameHeaderSize + 16 + call.method.size() + call.args.size());
        proto::BeginFrame(w, Op::RpcEvent);
        proto::WriteRpcEvent(w, 2, call.viewId, call.method, call.args);
        benchmark::DoNotOptimize(proto::EndFrame(w));
    }
}
BENCHMARK(BM_Encode);

struct CountingSink : ServerSink {
    void Send(ConnectionId, const SharedFrame& frame) override { bytes += frame->size(); }
    void Close(ConnectionId) override {}
    std::size_t bytes = 0;
};

template <class M>
void Say(RoomServer& core, ConnectionId id, Op op, const M& m) {
    auto body = proto::EncodeBody(m);
    core.OnFrame(id, static_cast<std::uint8_t>(op), body);
}

// A room of four with strict rules and the bench's open call, as bench_room_relay sets the server up.
void BM_CoreCall(benchmark::State& state) {
    platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
    ServerSettings settings;
    settings.appIds = {"bench"};
    settings.openRpcs = {"RPC_Bench"};
    settings.opsPerSecond = settings.opsBurst = 1e12;
    settings.bytesPerSecond = settings.bytesBurst = 1e15;
    CountingSink sink;
    RoomServer core(settings, sink);
    for (ConnectionId id = 1; id <= 4; ++id) {
        core.OnConnected(id, "127.0.0.1");
        Say(core, id, Op::Hello, proto::Hello{proto::kProtocolVersion, "bench", "4.0", "sa", ""});
        if (id == 1)
            Say(core, id, Op::CreateRoom, proto::CreateRoom{"room", RoomOptions{}, {}});
        else
            Say(core, id, Op::JoinRoom, proto::JoinRoom{"room", "", {}});
    }
    auto body = CallBody();
    double now = 0;
    ConnectionId sender = 2;  // not the master: the open-call check runs
    for (auto _ : state) {
        core.Advance(now += 1e-6);
        core.OnFrame(sender, static_cast<std::uint8_t>(Op::Rpc), body);
    }
    state.counters["bytes_out_per_call"] =
        benchmark::Counter(static_cast<double>(sink.bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CoreCall);

}  // namespace

BENCHMARK_MAIN();
