// Game time as the frame loop advances it. The loop (engine/core scheduler) is the only writer of the
// frame values; the time scale is set by game code (game speed) and read by every scaled wait.
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    // Length of one fixed physics step in seconds; progress bars advance by it.
    static constexpr float fixedDeltaTime = 0.02f;
    // Frame length that headless runs step by.
    static constexpr double headlessFrame = 1.0 / 60.0;

    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Real seconds since the start of the run.
    static double realtimeSinceStartup() { return realtime_; }
    // Scaled seconds since the start of the run.
    static double time() { return time_; }
    static std::int64_t frameCount() { return frameCount_; }

    // Advances the clocks by one frame of `realDelta` real seconds. Called by the frame loop.
    static void AdvanceFrame(double realDelta) {
        unscaledDeltaTime_ = static_cast<float>(realDelta);
        deltaTime_ = static_cast<float>(realDelta * timeScale_);
        realtime_ += realDelta;
        time_ += realDelta * timeScale_;
        ++frameCount_;
    }
    // Back to the start of a run; for tests.
    static void Reset() {
        deltaTime_ = unscaledDeltaTime_ = 0;
        timeScale_ = 1;
        realtime_ = time_ = 0;
        frameCount_ = 0;
    }

  private:
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float timeScale_ = 1;
    static inline double realtime_ = 0;
    static inline double time_ = 0;
    static inline std::int64_t frameCount_ = 0;
};

}  // namespace engine
