// The frame scheduler: every wait of the game ends here and is resumed by a frame step.
//
// Engine::Step advances Time and then calls Scheduler::Tick, which resumes, in this order: waits whose
// token was cancelled (they throw OperationCanceledException), due timers of the real clock in due
// order (first in, first out on ties; NextFrame waits count as due at the time they began), due timers
// of the game clock in the same way, and WaitUntil waits whose condition holds, in the order they
// began. A wait that begins during a Tick is first looked at in the next one, so a step never runs a
// coroutine twice and nothing pumps frames from inside a frame.
//
// Kinds of timed wait:
//   Delay(s)          s divided by the time scale current when the wait begins, measured on the real
//                     clock (a later change of the time scale does not stretch it; at time scale 0 it
//                     never ends unless cancelled); s <= 0 finishes at once without yielding.
//   DelayRealtime(s)  s real seconds, whatever the time scale; s <= 0 finishes at once.
//   DelayGameTime(s)  s seconds of the scaled game clock (Time::time); always yields at least once.
//
// Start(task, name) fires a task and forgets it: when it fails, the log gets "[Exception]" + name +
// " ex:" + message and a line with the names of the tasks the error came through. A task that ends
// by cancellation is not an error and logs nothing. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/async/Task.h"

namespace engine {

class Scheduler {
  public:
    // Resumes what is due. Called by Engine::Step after Time has advanced.
    static void Tick();
    // Drops every wait and destroys every suspended coroutine frame; for tests and shutdown.
    static void Reset();
    // Waits not yet resumed (timers, next-frame and condition waits).
    static std::size_t PendingCount();
};

namespace detail {

enum class WaitClock { Real, Game };

struct WaitRecord {
    Continuation continuation;
    CancellationToken own;
    int ownRegistration = 0;
    int ambientRegistration = 0;
    bool done = false;
    // What a WaitUntil condition threw; the waiting coroutine gets it.
    std::exception_ptr error;
};

class WaitAwaiterBase {
  public:
    explicit WaitAwaiterBase(CancellationToken token) : token_(std::move(token)) {}
    void await_resume();

  protected:
    bool Cancelled() const {
        return token_.IsCancellationRequested() || CurrentToken().IsCancellationRequested();
    }
    std::shared_ptr<WaitRecord> Begin(std::coroutine_handle<> h);

    CancellationToken token_;
    std::shared_ptr<WaitRecord> record_;
};

class TimerAwaiter : public WaitAwaiterBase {
  public:
    // `due` is computed from the clock when the awaiter is made.
    TimerAwaiter(WaitClock clock, double due, bool yieldAlways, CancellationToken token)
        : WaitAwaiterBase(std::move(token)), clock_(clock), due_(due), yieldAlways_(yieldAlways) {}
    bool await_ready() const;
    void await_suspend(std::coroutine_handle<> h);

  private:
    WaitClock clock_;
    double due_;
    bool yieldAlways_;
};

class UntilAwaiter : public WaitAwaiterBase {
  public:
    UntilAwaiter(std::function<bool()> pred, CancellationToken token)
        : WaitAwaiterBase(std::move(token)), pred_(std::move(pred)) {}
    bool await_ready() const { return Cancelled() || pred_(); }
    void await_suspend(std::coroutine_handle<> h);

  private:
    std::function<bool()> pred_;
};

// Logs a failed started task; cancellation is no failure.
void ReportFailure(const TaskStateBase& state);

}  // namespace detail

// Resumes at the next frame step.
detail::TimerAwaiter NextFrame(CancellationToken token = {});
detail::TimerAwaiter Delay(double seconds, CancellationToken token = {});
detail::TimerAwaiter DelayRealtime(double seconds, CancellationToken token = {});
detail::TimerAwaiter DelayGameTime(double seconds, CancellationToken token = {});
// Finishes at once when `pred` already holds; otherwise tests it at each step. What `pred` throws
// comes out of the wait.
detail::UntilAwaiter WaitUntil(std::function<bool()> pred, CancellationToken token = {});

// Fire and forget (see the header's opening). The task runs on whether or not anyone keeps it.
template <class T>
void Start(Task<T> task, std::string name = {}) {
    if (!task.Valid())
        return;
    if (!name.empty())
        task.SetName(std::move(name));
    task.OnFinished(&detail::ReportFailure);
}

}  // namespace engine
