#pragma once
#include <filesystem>
#include <functional>

#include "platform/engine/World.h"

namespace platform::engine::testing {

struct TestWorldSettings {
    float frameDelta = 1.0f / 60.0f;
    std::uint64_t seed = 12345;
    std::filesystem::path dataDir{};  // empty: a new temporary folder
};

// A headless world on a simulated clock with a fixed frame delta and a seeded random source.
// Its persistent data folder is a fresh temporary folder unless one is given; a folder it made
// itself is removed with it.
namespace detail {
// Made before the world so the world can be given the folder.
struct TestDir {
    explicit TestDir(const std::filesystem::path& given);
    std::filesystem::path dir;
    bool owned;
};
}  // namespace detail

class TestWorld : private detail::TestDir, public World {
  public:
    using Settings = TestWorldSettings;
    TestWorld();
    explicit TestWorld(Settings settings);
    ~TestWorld() override;

    float frameDelta() const { return frameDelta_; }
    void RunFrames(int frames);
    // Runs whole frames until at least `seconds` of game time have passed.
    void RunFor(float seconds);
    // Runs frames until the condition holds (checked before each frame); false if `limitSeconds`
    // of game time passed first.
    bool RunUntil(const std::function<bool()>& condition, float limitSeconds = 60);

    // A new temporary folder that outlives the world (for restart tests); the caller removes it.
    static std::filesystem::path MakeTempDir();

  private:
    static World::Options MakeOptions(const Settings& s, const std::filesystem::path& dir);
    float frameDelta_;
};

}  // namespace platform::engine::testing
