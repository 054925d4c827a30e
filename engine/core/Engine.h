// The frame step: the one place where time moves on. Main thread only.
//
// Engine::Step(realDelta) runs, in order: Time advances by realDelta real seconds (scaled by the time
// scale for game time); the scheduler resumes what is due (Scheduler.h); pending Starts run; Update of
// every active and enabled Behaviour runs in creation order; destroys asked for during the step take
// effect; the memory of everything destroyed is freed. Headless runs (and tests) step fixed frames of
// Time::headlessFrame (1/60 s). RunFrames and RunUntil are the test drivers; neither sleeps. A step
// asked for from inside a step is refused with an error line.
#pragma once

#include <functional>

#include "engine/core/Time.h"

namespace engine {

class Engine {
  public:
    static void Step(double realDelta = Time::headlessFrame);
    static void RunFrames(int frames, double realDelta = Time::headlessFrame);
    // Steps until `done` holds (tested before each step) or `maxFrames` steps ran; true when it holds.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames,
                         double realDelta = Time::headlessFrame);
    // OnApplicationQuit of every active and enabled Behaviour, in creation order.
    static void Quit();
    // Destroys every object, drops every wait and coroutine, unloads the scenes, forgets every
    // addressable load and resets Time; for tests and shutdown. Registered scene builders, templates
    // and the catalog stay.
    static void Reset();
};

}  // namespace engine
