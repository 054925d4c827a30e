/*
 * Drives a frame through its phases in a fixed order and turns variable frame time into whole
 * fixed steps. Step adds scaled time to fixedPending, and Take spends it one step at a time until
 * less than a step is left. The remainder carries over to the next frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/assets/Addressables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/FixedStep.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
bool stepping = false;
double fixedPending = 0;
}  // namespace

void FixedStep::Advance(double gameSeconds) {
    // The cap bounds how many fixed steps one long frame can cause; time beyond it is dropped.
    fixedPending = std::min(fixedPending + gameSeconds, maximumCatchUp);
}

bool FixedStep::Take() {
    // The slack keeps frames that should fill whole steps from falling short by rounding.
    constexpr double step = Time::fixedDeltaTime;
    if (fixedPending + 1e-9 < step)
        return false;
    // With a step of 0.02, for example, 0.05 pending gives two steps and leaves 0.01. The slack
    // can leave a tiny negative rest, which the next frame makes up.
    fixedPending -= step;
    return true;
}

void FixedStep::Reset() {
    fixedPending = 0;
}

void Engine::Step(double realDelta) {
    if (stepping) {
        // A frame pumped from inside a frame would resume waits and hooks in the middle of others.
        Log::Error("[Error]Engine::Step called from inside a frame step; ignored");
        return;
    }
    // The destructor clears the flag even when an exception leaves the step; otherwise every later
    // Step would be refused.
    struct Mark {
        Mark() { stepping = true; }
        ~Mark() { stepping = false; }
    } mark;
    Time::AdvanceFrame(realDelta);
    // At a time scale of 0 nothing is added, so fixed updates pause while the rest of the frame
    // still runs.
    FixedStep::Advance(realDelta * Time::timeScale());
    Scheduler::Tick();
    ObjectStore::RunStarts();
    while (FixedStep::Take())
        ObjectStore::RunFixedUpdates();
    ObjectStore::RunUpdates();
    Physics::ReportTriggers();
    ObjectStore::EndOfFrame();
}

void Engine::RunFrames(int frames, double realDelta) {
    for (int i = 0; i < frames; ++i)
        Step(realDelta);
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames, double realDelta) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        Step(realDelta);
    }
    // Tested once more because the last step may have met the condition; with maxFrames at 0 this
    // is the only test.
    return done();
}

void Engine::Quit() {
    ObjectStore::Quit();
}

void Engine::Reset() {
    ObjectStore::Reset();
    Scheduler::Reset();
    ObjectStore::EndOfFrame();
    SceneManager::Reset();
    Time::Reset();
    FixedStep::Reset();
    Addressables::Reset();
    Random::Reset();
    Physics::ResetTriggers();
}

}  // namespace engine
