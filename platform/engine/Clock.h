#pragma once
#include <chrono>
#include <cstdint>

namespace platform::engine {

// The world's time. Game time and delta stop while the app is paused or the time scale is 0;
// unscaled time ignores the scale; real time since start-up counts on while paused.
class Clock {
  public:
    // Whether real time is read from the operating system (an app) or advanced by the frames (tests).
    enum class Source { Real, Simulated };

    explicit Clock(Source source = Source::Simulated);

    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float deltaTime() const { return delta_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float realtimeSinceStartup() const;
    double realtimeSinceStartupAsDouble() const;
    std::int64_t frameCount() const { return frame_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // The speed the game runs at when nothing slows it down (faster only for tests of the whole
    // program); a screen that resets the speed goes back to this one. Sets the speed too.
    float normalTimeScale() const { return normalTimeScale_; }
    void setNormalTimeScale(float scale) {
        setTimeScale(scale);
        normalTimeScale_ = timeScale_;
    }
    Source source() const { return source_; }

    // Starts a frame that lasted `dt` real seconds. When `paused`, game and unscaled time hold still.
    void BeginFrame(float dt, bool paused);

  private:
    Source source_;
    double time_ = 0;
    double unscaledTime_ = 0;
    double simulatedReal_ = 0;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float timeScale_ = 1;
    float normalTimeScale_ = 1;
    std::int64_t frame_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace platform::engine
