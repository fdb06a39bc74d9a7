// The backend service fed a connection's frames: what it sends is a frame of a server message
// whose body is a JSON object, every answer names a request this connection sent, and nothing
// goes to a connection after it was closed.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "platform/backend/BackendServer.h"
#include "platform/rooms/Frame.h"

using namespace platform::backend;
using Id = BackendServer::ConnectionId;

namespace {
struct Harness {
    std::filesystem::path dir;
    // One connection at a time: the ones before it are gone.
    Id current = 0;
    bool closed = false;
    std::set<std::uint64_t> asked;  // request ids the connection sent
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    double clock = 0;
    std::unique_ptr<BackendServer> server;

    Harness() {
        // Every sign-in commits to disk; in memory, where there is such a folder, runs go many times faster.
        std::error_code ec;
        auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                  : std::filesystem::temp_directory_path();
        dir = base / ("truco_fuzz_backend_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        BackendServerSettings s;
        s.dataDir = dir;
        s.clock = [this] { return clock; };
        s.nowSeconds = [] { return std::int64_t{1'700'000'000}; };
        s.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        s.maxPlayerLeaves = 200;
        BackendServer::Outlet outlet;
        outlet.send = [this](Id id, platform::rooms::SharedFrame frame) { Sent(id, *frame); };
        outlet.close = [this](Id id) {
            if (id == current) closed = true;
        };
        outlet.post = [this](std::function<void()> job) {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        };
        server = std::make_unique<BackendServer>(s, outlet);
        std::string error;
        FUZZ_CHECK(server->Open(&error));
    }
    ~Harness() {
        server.reset();
        std::filesystem::remove_all(dir);
    }

    void Sent(Id id, const platform::rooms::Bytes& bytes) {
        FUZZ_CHECK(id == current && !closed);
        platform::rooms::FrameDecoder decoder(wire::kMaxFrame);
        FUZZ_CHECK(decoder.Feed(bytes));
        auto f = decoder.Next();
        FUZZ_CHECK(f && decoder.buffered() == 0);
        auto body = wire::ParseBody(f->body);
        FUZZ_CHECK(body && body->is_object());
        switch (f->opcode) {
            case wire::kOk:
            case wire::kFail: {
                auto rid = body->find("id");
                FUZZ_CHECK(rid != body->end() && rid->is_number_unsigned());
                FUZZ_CHECK(asked.count(rid->get<std::uint64_t>()));
                return;
            }
            case wire::kWelcome:
            case wire::kRefuse:
            case wire::kEvent:
            case wire::kPong:
                return;
            default:
                FUZZ_CHECK(!"the server sent a client's opcode");
        }
    }

    void RunJobs() {
        std::deque<std::function<void()>> now;
        {
            std::lock_guard lock(mutex);
            now.swap(jobs);
        }
        for (auto& job : now) job();
    }
};
}  // namespace

FUZZ_QUIET_LOG()

// A connection's byte stream; a new connection per input, on one long-lived server.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness h;
    auto id = ++h.current;
    h.closed = false;
    h.asked.clear();
    h.clock += 1;
    h.RunJobs();
    h.server->Connected(id, "10.0.0.1");
    platform::rooms::FrameDecoder decoder(wire::kMaxFrame);
    decoder.Feed(std::span(data, size));
    while (auto f = decoder.NextView()) {
        if (h.closed) break;  // the transport reads no more of a closed connection
        if (f->opcode == wire::kRequest)
            if (auto body = wire::ParseBody(f->body))
                if (auto rid = body->find("id"); rid != body->end() && rid->is_number_unsigned())
                    h.asked.insert(rid->get<std::uint64_t>());
        h.server->Received(id, f->opcode, f->body);
    }
    if (!h.closed) h.server->Disconnected(id);
    h.closed = true;
    h.RunJobs();
    return 0;
}
