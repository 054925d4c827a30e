// Run-wide switches of the application: the frame rate the loop aims at and the request to quit.
// Game code sets them; the frame loop (engine::App) reads them every frame. Main thread only.
#pragma once

namespace engine {

class Application {
  public:
    // -1 is the platform default: the display's refresh rate in a window, unlimited headless.
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }

    // Ends the run after the current frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    // A new frame loop starts without the previous one's request.
    static void CancelQuit() { quitRequested_ = false; }
    // Back to the start of a run (the frame loop calls this when it starts; tests too).
    static void Reset() {
        targetFrameRate_ = -1;
        quitRequested_ = false;
    }

  private:
    static inline int targetFrameRate_ = -1;
    static inline bool quitRequested_ = false;
};

}  // namespace engine
