// What TLS costs the servers, on one thread and in memory (no sockets, so the figures are the
// cryptography's alone): the server's CPU time for one connection's handshake (a client of the
// test authority, ECDSA P-256 certificate, the default groups), and the CPU time to seal and open
// one relayed frame of the room service's size.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rooms/Tls.h"
#include "platform/rooms/testing/TestCerts.h"

namespace {

using namespace platform::rooms;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Contexts {
    Contexts() {
        dir = testing::MakeTestCerts("bench");
        if (dir.empty()) return;
        server = TlsContext::Server((dir / "server.pem").string(), (dir / "server.key").string());
        client = TlsContext::Client((dir / "ca.pem").string());
    }
    ~Contexts() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::shared_ptr<const TlsContext> server, client;
};

Contexts& Shared() {
    static Contexts contexts;
    return contexts;
}

// Runs a handshake between two sessions in memory; the server's CPU seconds in it.
double Handshake(TlsEngine& client, TlsEngine& server) {
    Bytes plain;
    double serverCpu = 0;
    client.Handshake();
    for (int i = 0; i < 10 && (client.HasOutput() || server.HasOutput()); ++i) {
        if (client.HasOutput()) {
            auto bytes = client.TakeOutput();
            double t = ThreadCpuSeconds();
            server.Feed(bytes, plain);
            serverCpu += ThreadCpuSeconds() - t;
        }
        if (server.HasOutput()) client.Feed(server.TakeOutput(), plain);
    }
    return serverCpu;
}

void BM_TlsServerHandshake(benchmark::State& state) {
    auto& c = Shared();
    if (!c.server) return state.SkipWithError("openssl could not make the test certificates");
    double cpu = 0;
    for (auto _ : state) {
        TlsEngine client(*c.client, "127.0.0.1"), server(*c.server);
        cpu += Handshake(client, server);
        if (!client.established()) return state.SkipWithError(client.error().c_str());
    }
    state.counters["server_cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
}

// One frame sealed by the sender's session and opened by the receiver's, as one relayed message
// costs the server over TLS (it opens what a client sent and seals it for each recipient).
void BM_TlsSealAndOpen(benchmark::State& state) {
    auto& c = Shared();
    if (!c.server) return state.SkipWithError("openssl could not make the test certificates");
    TlsEngine client(*c.client, "127.0.0.1"), server(*c.server);
    Handshake(client, server);
    Bytes frame(static_cast<std::size_t>(state.range(0)), 0x2a), plain;
    for (auto _ : state) {
        server.Encrypt(frame);
        plain.clear();
        client.Feed(server.TakeOutput(), plain);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_TlsServerHandshake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TlsSealAndOpen)->Arg(64)->Arg(512)->Arg(16384);

}  // namespace

BENCHMARK_MAIN();
