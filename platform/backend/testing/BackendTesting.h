#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/Backend.h"
#include "platform/backend/testing/BackendLoopback.h"
#include "platform/backend/testing/PgServer.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"

namespace platform::backend::testing {

// Which backend the fixtures build: the on-device one, or a server core over the in-process
// loopback when the test parameter TRUCO_TEST_BACKEND is "remote" (the build registers the player
// data tests once with each).
inline constexpr const char* kBackendParameter = "TRUCO_TEST_BACKEND";
inline bool RemoteBackendChosen() {
    const char* value = std::getenv(kBackendParameter);
    return value && std::string(value) == "remote";
}

// A test world keeping its data in `dir` (a fresh folder when empty).
inline engine::testing::TestWorld::Settings WorldSettings(const std::filesystem::path& dir) {
    engine::testing::TestWorld::Settings s;
    s.dataDir = dir;
    return s;
}

// Runs frames until the task has ended. Password work runs on a worker thread, so this waits on
// real time too, with a generous bound.
template <class T>
bool AwaitTask(engine::testing::TestWorld& world, const Task<T>& task) {
    return task.IsDone() || engine::testing::WaitUntil([&] {
               world.RunFrames(1);
               return task.IsDone();
           });
}

// A backend in a TestWorld with cheap password hashing and a clock the test moves.
struct BackendFixture {
    explicit BackendFixture(std::filesystem::path dataDir = {}) : world(WorldSettings(dataDir)) {
        BackendOptions options;
        options.nowSeconds = [this] { return now; };
        options.hasher = hasher;
        if (RemoteBackendChosen()) {
            BackendServerSettings s;
            s.dataDir = world.persistentDataPath() / "test-server";
            s.recordStore = TestRecordStore(s.dataDir);
            s.nowSeconds = [this] { return now; };
            s.hasher = hasher;
            s.opsPerSecond = 1e6;
            s.opsBurst = 1e6;
            // The records' handling of whatever node they are given (hostile trees too); the
            // server's read bound has tests of its own.
            s.maxReadBytes = 0;
            server = std::make_unique<BackendLoopback>(std::move(s));
            options.server = "loopback:1";
            options.transport = server->Factory();
            options.requestsPerSecond = 1e6;
        }
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
    }

    template <class T>
    bool Await(const Task<T>& task) {
        return AwaitTask(world, task);
    }

    // An update from the root past the access rules, as the operators' tools write.
    Task<void> UpdateAsOperator(const UpdateMap& values) {
        if (!server) return backend->localDatabase().UpdateAs(Identity::Operator(), {}, values);
        auto failure = server->server().OperatorUpdate(values);
        if (failure) return Task<void>::FromFailure(backend->dispatcher(), {*failure, {}});
        return Task<void>::FromResult(backend->dispatcher());
    }

    std::int64_t now = 1'700'000'000;
    std::shared_ptr<PasswordHasher> hasher =
        std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
    engine::testing::TestWorld world;
    std::unique_ptr<BackendLoopback> server;  // with the remote backend
    Backend* backend = nullptr;
};

}  // namespace platform::backend::testing
