#pragma once
#include <cstdint>
#include <memory>

#include "platform/backend/Backend.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/engine/testing/WaitUntil.h"

namespace platform::backend::testing {

// A backend in a TestWorld with cheap password hashing and a clock the test moves.
struct BackendFixture {
    explicit BackendFixture(std::filesystem::path dataDir = {}) : world(MakeSettings(dataDir)) {
        BackendOptions options;
        options.nowSeconds = [this] { return now; };
        options.hasher = hasher;
        backend = &world.SetService<Backend>(std::make_shared<Backend>(world, options));
    }

    static engine::testing::TestWorld::Settings MakeSettings(const std::filesystem::path& dir) {
        engine::testing::TestWorld::Settings s;
        s.dataDir = dir;
        return s;
    }

    // Runs frames until the task has ended. Password work runs on a worker thread, so this waits
    // on real time too, with a generous bound.
    template <class T>
    bool Await(const Task<T>& task) {
        return task.IsDone() || engine::testing::WaitUntil([&] {
                   world.RunFrames(1);
                   return task.IsDone();
               });
    }

    std::int64_t now = 1'700'000'000;
    std::shared_ptr<PasswordHasher> hasher =
        std::make_shared<PasswordHasher>(PasswordHasher::Strength::Minimal);
    engine::testing::TestWorld world;
    Backend* backend = nullptr;
};

}  // namespace platform::backend::testing
