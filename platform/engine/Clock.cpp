/*
 * Advances game, unscaled and simulated real time once per frame, and reads the steady clock
 * instead when the source is Real.
 */
#include "platform/engine/Clock.h"

namespace platform::engine {

Clock::Clock(Source source) : source_(source), start_(std::chrono::steady_clock::now()) {}

double Clock::realtimeSinceStartupAsDouble() const {
    if (source_ == Source::Simulated) return simulatedReal_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

float Clock::realtimeSinceStartup() const {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}

void Clock::BeginFrame(float dt, bool paused) {
    if (dt < 0) dt = 0;
    ++frame_;
    // Added before the pause check, so simulated real time moves on while paused.
    simulatedReal_ += dt;
    if (paused) {
        delta_ = 0;
        unscaledDelta_ = 0;
        return;
    }
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    // With dt 0.5 and scale 2, game time gains 1.0 and unscaled time 0.5.
    delta_ = dt * timeScale_;
    time_ += delta_;
}

}  // namespace platform::engine
