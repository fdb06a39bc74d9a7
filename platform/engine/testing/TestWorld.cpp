/*
 * Builds and steps a world for tests, in which game time moves only when a test asks for frames.
 * The TestDir base settles the data folder before the World base is constructed from it.
 * RunFrames, RunFor and RunUntil advance through the same Frame call with one fixed delta.
 */
#include "platform/engine/testing/TestWorld.h"

#include <unistd.h>
#include <atomic>
#include <random>

namespace platform::engine::testing {

std::filesystem::path TestWorld::MakeTempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    for (;;) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("truco-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                    std::to_string(rd() % 100000));
        std::error_code ec;
        // True only for a folder made by this call, so a name already taken leads to another try
        // with the next counter value.
        if (std::filesystem::create_directories(dir, ec)) return dir;
    }
}

namespace detail {
TestDir::TestDir(const std::filesystem::path& given)
    : dir(given.empty() ? TestWorld::MakeTempDir() : given), owned(given.empty()) {}
}  // namespace detail

World::Options TestWorld::MakeOptions(const Settings& s, const std::filesystem::path& dir) {
    World::Options o;
    o.clock = Clock::Source::Simulated;
    o.seed = s.seed;
    o.headless = true;
    o.dataDir = dir;
    return o;
}

TestWorld::TestWorld() : TestWorld(Settings{}) {}

TestWorld::TestWorld(Settings settings)
    : detail::TestDir(settings.dataDir),
      World(MakeOptions(settings, dir)),
      frameDelta_(settings.frameDelta) {}

TestWorld::~TestWorld() {
    // Shut down here, while the data folder still exists: the World base's own destructor runs
    // after this body, when the folder is gone.
    Shutdown();
    if (owned) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

void TestWorld::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame(frameDelta_);
}

void TestWorld::RunFor(float seconds) {
    // The microsecond of slack keeps rounding in the summed frame times from costing one frame too
    // many.
    double end = clock().timeAsDouble() + seconds - 1e-6;
    while (clock().timeAsDouble() < end) Frame(frameDelta_);
}

bool TestWorld::RunUntil(const std::function<bool()>& condition, float limitSeconds) {
    double end = clock().timeAsDouble() + limitSeconds;
    while (true) {
        {
            World::Scope scope(*this);
            if (condition()) return true;
        }
        // Tested after the condition, so one that comes true on the last frame still counts, and a
        // limit of 0 checks once without running a frame.
        if (clock().timeAsDouble() >= end) return false;
        Frame(frameDelta_);
    }
}

}  // namespace platform::engine::testing
