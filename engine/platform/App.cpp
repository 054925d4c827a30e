#include "engine/platform/App.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationFocus.h"
#include "engine/platform/PlayerPrefs.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_timer.h>

#include <fmt/format.h>
#include <filesystem>
#include <system_error>

#include <algorithm>

namespace engine {
namespace {

// A stall (a dragged window, a debugger) must not become one giant step of game time.
constexpr double kMaxRealDelta = 0.25;

}  // namespace

App::App(AppOptions options) : options_(std::move(options)) {}

App::~App() {
    Finish();
}

bool App::Start() {
    Application::CancelQuit();
    Input::Reset();
    if (!inputScript_.empty()) {
        script_ = std::make_unique<ScriptedInput>();
        if (!ScriptedInput::Load(inputScript_, *script_))
            return false;
        Log::Info(fmt::format("Input script {} ({} events)", inputScript_, script_->eventCount()));
    }
    // A touch is a touch: the input devices read touches and the mouse apart, so SDL must not copy
    // one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    BackendOptions b;
    b.headless = options_.headless;
    b.width = Screen::width();
    b.height = Screen::height();
    b.fullScreen = options_.headless ? false : Screen::fullScreen();
    // Screenshots are compared across machines and with headless runs: only the software renderer
    // gives the same pixels everywhere.
    b.softwareRenderer = softwareRenderer_ || !options_.screenshot.empty();
    backend_ = Backend::Create(b);
    if (backend_)
        AudioDevice::Open(options_.headless);
    return backend_ != nullptr;
}

double App::NextDelta() {
    if (options_.headless)
        return Time::headlessFrame;
    // A script replays alike in a window and headless: its frames are paced but count a fixed step.
    const bool fixedStep = script_ != nullptr;
    if (framesRun_ == 0) {
        lastCounter_ = SDL_GetPerformanceCounter();
        return fixedStep ? Time::headlessFrame : 0.0;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const int fps =
        Application::targetFrameRate() > 0 ? Application::targetFrameRate() : backend_->refreshRate();
    const double frame = 1.0 / fps;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / frequency;
    if (elapsed < frame) {
        SDL_Delay(static_cast<std::uint32_t>((frame - elapsed) * 1000.0));
        // Whatever the sleep left over is spun off: SDL_Delay has millisecond steps.
        while ((elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastCounter_) / frequency) <
               frame) {
        }
    }
    lastCounter_ = SDL_GetPerformanceCounter();
    return fixedStep ? Time::headlessFrame : std::min(elapsed, kMaxRealDelta);
}

bool App::RunFrame() {
    if (finished_ || !backend_)
        return false;
    // Paced first, so that the events of the wait belong to this frame.
    const double delta = NextDelta();
    events_.clear();
    if (backend_->PollEvents(events_)) {
        Log::Info("Window closed");
        return false;
    }
    Input::BeginFrame();
    Input::FeedSdl(events_, backend_->width(), backend_->height());
    if (script_)
        script_->Feed();
    for (const SDL_Event& e : events_) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ApplicationFocus::NotifyPause(true);
        else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            ApplicationFocus::NotifyPause(false);
    }
    if (step_)
        step_(delta);
    // Headless, only the frames a picture is taken of need drawing; a screenshot run draws them all,
    // since the run may end on any frame.
    backend_->SetFrameUnseen(options_.headless && options_.screenshot.empty() &&
                             !(script_ && script_->shotPending()));
    if (render_)
        render_(*backend_);
    WriteShots();
    backend_->Present();
    ++framesRun_;
    if (script_ && script_->failed()) {
        exitCode_ = 3;
        return false;
    }
    if (PlayerPrefs::Store().dirty())
        PlayerPrefs::Save();
    if (Application::quitRequested())
        return false;
    return options_.frames < 0 || framesRun_ < options_.frames;
}

int App::Run() {
    if (!backend_ && !Start())
        return 1;
    while (RunFrame()) {
    }
    Finish();
    return exitCode_;
}

void App::WriteShots() {
    if (!script_)
        return;
    for (const std::string& name : script_->TakeShots()) {
        if (shots_.empty()) {
            Log::Warning(fmt::format("[Input] shot {} not written: no shots folder (--shots DIR)", name));
            continue;
        }
        // A folder named on the command line that is not there yet is made, as a player would expect.
        std::error_code error;
        std::filesystem::create_directories(shots_, error);
        const std::string path = shots_ + "/" + name + ".png";
        if (backend_->SaveScreenshot(path))
            Log::Info(fmt::format("Shot written to {}", path));
        else
            Log::Error(fmt::format("[Error] Shot {} could not be written", path));
    }
}

void App::Finish() {
    if (finished_ || !backend_)
        return;
    finished_ = true;
    AudioDevice::Close();
    if (!options_.screenshot.empty()) {
        if (backend_->SaveScreenshot(options_.screenshot)) {
            Log::Info(fmt::format("Screenshot written to {}", options_.screenshot));
        } else {
            exitCode_ = 1;
        }
    }
    if (PlayerPrefs::Store().dirty())
        PlayerPrefs::Save();
}

}  // namespace engine
