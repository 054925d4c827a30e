// The screen as game code sees it: size, full-screen state, resolution changes and the sleep switch.
//
// Values live here so that code runs the same with or without a display: with no backend attached
// (unit tests) a resolution change is only stored; the frame loop attaches its backend, which applies
// changes and reports the size it really got. Main thread only.
#pragma once

#include <vector>

namespace engine {

// A size the display offers, in pixels.
struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

// What the screen asks of a backend.
class ScreenDevice {
  public:
    virtual ~ScreenDevice() = default;
    // Applies the size and state; returns false when the platform refused (the old size stays).
    virtual bool ApplyResolution(int width, int height, bool fullScreen) = 0;
    virtual void ApplyNeverSleep(bool neverSleep) = 0;
    // The display's sizes; none when it has no display (headless).
    virtual std::vector<Resolution> DisplayResolutions() const { return {}; }
};

// Screen time-out values.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int width() { return width_; }
    static int height() { return height_; }
    static bool fullScreen() { return fullScreen_; }
    static void SetFullScreen(bool on) { SetResolution(width_, height_, on); }
    // Sizes below 1 pixel are refused with a log line.
    static void SetResolution(int width, int height, bool fullScreen);

    // The sizes the display offers, smallest first, each once; the current size alone when the
    // backend names none (headless, no backend).
    static std::vector<Resolution> resolutions();

    static int sleepTimeout() { return sleepTimeout_; }
    static void setSleepTimeout(int value);

    // The backend that applies changes; null detaches. The backend reports its size on attach.
    static void Attach(ScreenDevice* device);
    // Called by the backend when the platform changed the size (for example leaving full screen).
    static void OnResized(int width, int height, bool fullScreen);
    // Default size, windowed, no backend; for tests.
    static void Reset();

  private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
    static inline bool fullScreen_ = false;
    static inline int sleepTimeout_ = SleepTimeout::SystemSetting;
    static inline ScreenDevice* device_ = nullptr;
};

}  // namespace engine
