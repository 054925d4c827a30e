/*
 * Keeps suspended coroutines in two timer heaps and a list of polled conditions, and resumes them
 * from Tick. An awaiter's Begin makes a record that ties the coroutine to its own token and the
 * ambient one; the queues share that record. Cancelling a token only lists the record for the next
 * Tick, and Fire then resumes it at most once. Sequence numbers break ties and mark which waits
 * began too late for the running Tick.
 */
#include "engine/async/Scheduler.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Timers a hair early still count as due, so that sixty steps of 1/60 s end a one-second wait.
constexpr double kDueSlack = 1e-9;

struct Timer {
    double due;
    std::uint64_t seq;
    std::shared_ptr<detail::WaitRecord> record;
};

struct Later {
    bool operator()(const Timer& a, const Timer& b) const {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
};

struct Poll {
    std::uint64_t seq;
    std::function<bool()> pred;
    std::shared_ptr<detail::WaitRecord> record;
};

struct SchedulerState {
    std::uint64_t nextSeq = 1;
    std::priority_queue<Timer, std::vector<Timer>, Later> real;
    std::priority_queue<Timer, std::vector<Timer>, Later> game;
    std::vector<Poll> polls;
    std::vector<std::shared_ptr<detail::WaitRecord>> cancelled;
};

SchedulerState& S() {
    static SchedulerState state;
    return state;
}

double Now(detail::WaitClock clock) {
    return clock == detail::WaitClock::Real ? Time::realtimeSinceStartup() : Time::time();
}

// A cancelled wait can be listed twice, once per token, and its timer stays in the heap until due.
// The done flag, set before resuming, makes those later visits do nothing.
void Fire(const std::shared_ptr<detail::WaitRecord>& record) {
    if (record->done)
        return;
    record->done = true;
    record->own.Unregister(record->ownRegistration);
    record->continuation.token.Unregister(record->ambientRegistration);
    record->continuation.Resume();
}

// Resumes due timers numbered below limit. With limit 7, a timer numbered 7 that a resumed
// coroutine has just pushed is set aside even if it is already due.
void RunTimers(std::priority_queue<Timer, std::vector<Timer>, Later>& queue, double now,
               std::uint64_t limit) {
    std::vector<Timer> later;
    while (!queue.empty() && queue.top().due <= now + kDueSlack) {
        Timer t = queue.top();
        queue.pop();
        if (t.seq >= limit) {
            later.push_back(std::move(t));
            continue;
        }
        Fire(t.record);
    }
    // Put back only after the loop; pushed back inside it, a due timer would be popped again
    // without end.
    for (Timer& t : later)
        queue.push(std::move(t));
}

}  // namespace

void Scheduler::Tick() {
    SchedulerState& s = S();
    const std::uint64_t limit = s.nextSeq;
    // Taken out of the state first, so cancellations made by the coroutines resumed here collect
    // in the emptied list for the next Tick.
    auto cancelled = std::move(s.cancelled);
    s.cancelled.clear();
    for (auto& record : cancelled)
        Fire(record);
    RunTimers(s.real, Time::realtimeSinceStartup(), limit);
    RunTimers(s.game, Time::time(), limit);
    // A resumed coroutine may add polls, so walk by index over those that were there before.
    for (std::size_t i = 0; i < s.polls.size();) {
        // Polls are appended with rising numbers, so the first one at the limit means the rest are
        // new too.
        if (s.polls[i].seq >= limit)
            break;
        // Already resumed through cancellation; its condition must not be tested again.
        if (s.polls[i].record->done) {
            s.polls.erase(s.polls.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        bool holds = false;
        std::exception_ptr error;
        try {
            holds = s.polls[i].pred();
        } catch (...) {
            error = std::current_exception();
        }
        if (!holds && !error) {
            ++i;
            continue;
        }
        // The record is copied and the entry erased before Fire, because the resumed coroutine may
        // append to polls and move its elements.
        auto record = s.polls[i].record;
        record->error = error;
        s.polls.erase(s.polls.begin() + static_cast<std::ptrdiff_t>(i));
        Fire(record);
    }
}

void Scheduler::Reset() {
    S() = SchedulerState{};
    detail::DestroyAllFrames();
    // Destroying frames runs the destructors of their locals, which may cancel tokens or begin
    // waits; this second clearing drops what they queued.
    S() = SchedulerState{};
}

std::size_t Scheduler::PendingCount() {
    const SchedulerState& s = S();
    std::size_t n = s.real.size() + s.game.size() + s.polls.size() + s.cancelled.size();
    return n;
}

namespace detail {

// Registers the same callback with both tokens. It holds the record weakly, so a long-lived token
// does not keep a finished wait alive, and it only queues the record, which keeps coroutines from
// resuming inside the cancelling call.
std::shared_ptr<WaitRecord> WaitAwaiterBase::Begin(std::coroutine_handle<> h) {
    auto record = std::make_shared<WaitRecord>();
    record->continuation = MakeContinuation(h);
    record->own = token_;
    std::weak_ptr<WaitRecord> weak = record;
    auto onCancel = [weak] {
        if (auto r = weak.lock(); r && !r->done)
            S().cancelled.push_back(r);
    };
    record->ownRegistration = token_.Register(onCancel);
    record->ambientRegistration = record->continuation.token.Register(onCancel);
    record_ = record;
    return record;
}

// Also runs when the wait never suspended; record_ is then null and only the tokens are checked.
// An error from a condition takes precedence over cancellation.
void WaitAwaiterBase::await_resume() {
    if (record_ && record_->error)
        std::rethrow_exception(record_->error);
    token_.ThrowIfCancellationRequested();
    CurrentToken().ThrowIfCancellationRequested();
}

// A cancelled wait counts as ready, so the coroutine goes straight to await_resume, which throws.
bool TimerAwaiter::await_ready() const {
    if (Cancelled())
        return true;
    return !yieldAlways_ && due_ <= Now(clock_);
}

void TimerAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto record = Begin(h);
    auto& queue = clock_ == WaitClock::Real ? S().real : S().game;
    queue.push(Timer{due_, S().nextSeq++, std::move(record)});
}

// The condition can be moved out because await_ready has already made its only call to it.
void UntilAwaiter::await_suspend(std::coroutine_handle<> h) {
    auto record = Begin(h);
    S().polls.push_back(Poll{S().nextSeq++, std::move(pred_), std::move(record)});
}

// If task Menu awaits Load and Load fails, the second line reads "  at Load Menu".
void ReportFailure(const TaskStateBase& state) {
    if (state.status != TaskStateBase::Status::Faulted || state.IsCanceled())
        return;
    std::string message = "unknown exception";
    try {
        std::rethrow_exception(state.error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    Log::Write(LogType::Exception, "[Exception]" + state.name + " ex:" + message);
    std::string stack = "  at";
    for (const std::string& name : state.chain)
        stack += " " + name;
    // A task that fails before its first wait has built its chain before Start names it, so the
    // name is taken from the state here.
    if (state.chain.empty())
        stack += " " + (state.name.empty() ? std::string("<task>") : state.name);
    Log::Write(LogType::Exception, stack);
}

}  // namespace detail

detail::TimerAwaiter NextFrame(CancellationToken token) {
    return detail::TimerAwaiter(detail::WaitClock::Real, Time::realtimeSinceStartup(), true,
                                std::move(token));
}

// Begun at real time 10 with a time scale of 0.5, a delay of 2 is due at 10 + 2 / 0.5 = 14.
detail::TimerAwaiter Delay(double seconds, CancellationToken token) {
    const double scale = Time::timeScale();
    double due = Time::realtimeSinceStartup();
    if (seconds > 0)
        due += scale > 0 ? seconds / scale : std::numeric_limits<double>::infinity();
    return detail::TimerAwaiter(detail::WaitClock::Real, due, false, std::move(token));
}

detail::TimerAwaiter DelayRealtime(double seconds, CancellationToken token) {
    return detail::TimerAwaiter(detail::WaitClock::Real,
                                Time::realtimeSinceStartup() + std::max(0.0, seconds), false,
                                std::move(token));
}

detail::TimerAwaiter DelayGameTime(double seconds, CancellationToken token) {
    return detail::TimerAwaiter(detail::WaitClock::Game, Time::time() + std::max(0.0, seconds), true,
                                std::move(token));
}

detail::UntilAwaiter WaitUntil(std::function<bool()> pred, CancellationToken token) {
    return detail::UntilAwaiter(std::move(pred), std::move(token));
}

}  // namespace engine
