#pragma once
#include <cmath>
#include <cstdint>
#include <random>

namespace platform::engine {

// A seedable random source. Separate instances give independent streams, so cosmetic draws
// never shift the draws that matter.
class Random {
  public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : engine_(seed), seed_(seed) {}

    std::uint64_t Seed() const { return seed_; }
    void Reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }

    // Uniform integer in [min, max); max <= min gives min.
    int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    // Uniform float in [min, max].
    float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(engine_);
    }
    float Value() { return Range(0.0f, 1.0f); }
    // Uniform double in [0, 1), never 1: what weighted draws scale their total by.
    double Unit() { return Canonical(engine_); }
    std::uint64_t Next() { return engine_(); }

    // A derived stream: same seed and name give the same stream.
    Random Derive(std::uint64_t stream) const {
        return Random(Mix(seed_ ^ (stream * 0x9E3779B97F4A7C15ull)));
    }

    std::mt19937_64& Engine() { return engine_; }

    // generate_canonical can round up to 1 for an engine's top values; those read as the double below.
    template <class Engine>
    static double Canonical(Engine& engine) {
        double r = std::generate_canonical<double, 53>(engine);
        return r < 1.0 ? r : std::nextafter(1.0, 0.0);
    }

  private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

}  // namespace platform::engine
