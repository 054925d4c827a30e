// The frame loop shell of tavrel: owns the backend and runs frames until the game quits, the window
// is closed or the frame budget (--frames N) is spent.
//
// Each frame: poll the platform's events (kept raw, frameEvents(), and fed to engine::Input together
// with the frame's lines of the input script, when one is played), call the step
// callback with the real seconds since the last frame (the scheduler advances time and runs the
// game from there), call the render callback, present. Headless frames are a fixed 1/60 s and run
// back to back; windowed frames take real time and are paced to Application::targetFrameRate() (the
// display's refresh rate when -1). A changed preference store is saved at the end of the frame and
// at the end of the run; the last frame is written as a PNG when a screenshot was asked for.
// One App per process; main thread only.
#pragma once

#include "engine/input/ScriptedInput.h"
#include "engine/platform/Backend.h"

#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = false;
    int frames = -1;         // -1: no limit
    std::string screenshot;  // PNG path of the last frame; empty: none
};

class App {
  public:
    using StepFn = std::function<void(double realDelta)>;
    using RenderFn = std::function<void(Backend&)>;

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Before Start: the input script to play from the first frame (empty: none), and a window drawn
    // by the software renderer as headless frames are.
    void SetInputScript(std::string path) { inputScript_ = std::move(path); }
    void SetSoftwareRenderer(bool on) { softwareRenderer_ = on; }
    // The folder the input script's `shot` pictures go to; empty (the default): none written.
    void SetShotsFolder(std::string folder) { shots_ = std::move(folder); }
    // Starts the backend at the screen's current size. False (logged) when it cannot start or the
    // input script cannot be read.
    bool Start();
    void SetStep(StepFn step) { step_ = std::move(step); }
    void SetRender(RenderFn render) { render_ = std::move(render); }

    // Runs frames until the end; the process exit code: 0, 1 when the screenshot failed, 3 when the
    // input script failed (a wait timed out, a target was missing).
    int Run();
    // One frame; false when the run should end after it.
    bool RunFrame();

    Backend& backend() { return *backend_; }
    // The raw events polled at the start of the current frame.
    const std::vector<SDL_Event>& frameEvents() const { return events_; }
    int framesRun() const { return framesRun_; }

  private:
    void Finish();
    double NextDelta();
    void WriteShots();

    AppOptions options_;
    std::unique_ptr<Backend> backend_;
    StepFn step_;
    RenderFn render_;
    std::vector<SDL_Event> events_;
    std::unique_ptr<ScriptedInput> script_;
    std::string inputScript_;
    std::string shots_;
    bool softwareRenderer_ = false;
    int framesRun_ = 0;
    std::uint64_t lastCounter_ = 0;
    bool finished_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
