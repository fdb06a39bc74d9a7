/*
 * Joins a backend server and its clients in one test process through a loopback. The server is
 * built first, and a client then takes its transport from that server's hub and installs a Backend
 * in its own world. A test waits for the remote side through the client, which runs frames of that
 * world until the backend is ready.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/testing/BackendLoopback.h"
#include "platform/backend/testing/BackendTesting.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"

namespace platform::backend::testing {

// A backend server core over the loopback, on a temporary folder, with cheap password hashing.
struct LoopbackServer {
    LoopbackServer() : LoopbackServer(Settings(engine::testing::TestWorld::MakeTempDir())) {}
    // The parent of dataDir is deleted with the server, so it must hold nothing else:
    // /tmp/x/server gives dir /tmp/x, the layout Settings() makes.
    explicit LoopbackServer(BackendServerSettings settings)
        : dir(settings.dataDir.parent_path()), hub(std::move(settings)) {}
    ~LoopbackServer() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static BackendServerSettings Settings(const std::filesystem::path& dir) {
        BackendServerSettings s;
        s.dataDir = dir / "server";
        // Needs dataDir set first, since the record store is chosen by that folder.
        s.recordStore = TestRecordStore(s.dataDir);
        s.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        s.opsPerSecond = 1e6;
        s.opsBurst = 1e6;
        return s;
    }
    // Declared before hub: its initializer reads settings, which hub's initializer then moves
    // from.
    std::filesystem::path dir;
    BackendLoopback hub;
};

// A world whose backend is the loopback server's.
struct RemoteClient {
    RemoteClient(LoopbackServer& server, std::filesystem::path dataDir = {}, double requestsPerSecond = 40)
        : world(WorldSettings(dataDir)) {
        BackendOptions options;
        options.requestsPerSecond = requestsPerSecond;
        options.server = "loopback:1";
        options.transport = server.hub.Factory();
        options.hasher = std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
    }
    // The server's password checks run on its own thread.
    template <class T>
    bool Await(const Task<T>& task) {
        return AwaitTask(world, task);
    }
    bool AwaitReady() {
        return engine::testing::WaitUntil([&] {
            world.RunFrames(1);
            return backend->remoteAuth().ready();
        });
    }
    Auth& auth() { return backend->auth(); }
    Database& db() { return backend->database(); }

    engine::testing::TestWorld world;
    Backend* backend = nullptr;
};

}  // namespace platform::backend::testing
