// The routine runner: steps enumerator-like routines, one step per wait they yield.
//
// A routine is an IEnumerator: each MoveNext runs one step and returns false when the routine is
// over; Current then tells how long to wait before the next step. StartRoutine runs the first step
// at once and the later ones from frame steps. A routine stops after its current wait when its
// Routine handle is stopped or the owner token is cancelled (a Behaviour passes its own, cancelled
// when it is destroyed or its object deactivated); a stopped routine reports itself not running at
// once, is disposed and is never stepped again. An exception out of a
// step ends the routine and is logged as a failed started task named "Routine". Main thread only.
#pragma once

#include <memory>
#include <stdexcept>

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

namespace engine {

class NotSupportedException : public std::logic_error {
  public:
    NotSupportedException() : std::logic_error("not supported") {}
};

// What a routine waits for after a step. Every kind yields at least one frame.
struct YieldInstruction {
    enum class Kind { NextFrame, Seconds, SecondsRealtime };
    Kind kind = Kind::NextFrame;
    float seconds = 0;

    static YieldInstruction NextFrame() { return {}; }
    // Seconds of scaled game time.
    static YieldInstruction WaitForSeconds(float s) { return {Kind::Seconds, s}; }
    static YieldInstruction WaitForSecondsRealtime(float s) { return {Kind::SecondsRealtime, s}; }
};

class IEnumerator {
  public:
    virtual ~IEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual YieldInstruction Current() const = 0;
    virtual void Reset() = 0;
    virtual void Dispose() {}
};

// Handle of a started routine; copies refer to the same routine. A default handle refers to none.
class Routine {
  public:
    Routine() = default;
    bool IsRunning() const;
    void Stop() const;

    struct State;

  private:
    friend Routine StartRoutine(std::unique_ptr<IEnumerator>, CancellationToken);
    explicit Routine(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

Routine StartRoutine(std::unique_ptr<IEnumerator> routine, CancellationToken owner = {});

}  // namespace engine
