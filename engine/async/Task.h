// C++20 coroutine tasks of the frame scheduler.
//
// Task<T> is eager: calling a coroutine runs its body at once up to its first real wait, as the
// asynchronous operations the game is written against do (a load started in a callback has already
// begun when the callback returns; a task that is never awaited still runs). The frame of a running
// coroutine keeps itself alive until it finishes; a Task<T> is a shared view of its result, so it can
// be copied, awaited by several coroutines, or dropped. When a task finishes, its awaiting
// coroutines resume inline, in the order they began to wait, and then its completion callbacks run;
// everything happens on the main thread inside a frame step or inside the call that completed it.
//
// Cancellation is ambient: every wait (NextFrame, Delay, awaiting a task ...) remembers the token that
// was current when it began and, on resuming, throws OperationCanceledException when that token or
// the wait's own token was cancelled. A coroutine inherits the current token from whoever called it,
// so a task started inside a TokenScope (Behaviour::StartTask binds the component's destroy token)
// and everything it calls stop at their next wait once the component is destroyed, instead of
// touching freed memory. A cancelled wait resumes at the next frame step, never inside Cancel().
// A coroutine lambda keeps its captures in the closure object, not in the coroutine frame: name the
// lambda so it outlives the task, or pass what it needs as parameters. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/Cancellation.h"

namespace engine {

template <class T = void>
class Task;

// Makes `token` the current token for the code run while it lives; restores the previous one after.
class TokenScope {
  public:
    explicit TokenScope(CancellationToken token);
    ~TokenScope();
    TokenScope(const TokenScope&) = delete;
    TokenScope& operator=(const TokenScope&) = delete;

  private:
    CancellationToken previous_;
};

// The token current on the main thread (a default token outside every scope).
const CancellationToken& CurrentToken();

namespace detail {

// Every live coroutine frame of a Task, so that Scheduler::Reset can destroy the suspended ones and a
// late resumption of a destroyed frame is refused.
std::uint64_t RegisterFrame(std::coroutine_handle<> frame);
void UnregisterFrame(std::coroutine_handle<> frame);
bool IsFrameLive(std::coroutine_handle<> frame, std::uint64_t serial);
void DestroyAllFrames();

// A suspended coroutine and the current token it left; resumed with that token current again.
struct Continuation {
    std::coroutine_handle<> handle;
    std::uint64_t serial = 0;
    CancellationToken token;
    void Resume() const;
};
Continuation MakeContinuation(std::coroutine_handle<> handle);

// Which failed task an exception was last rethrown from, to build the chain of task names.
void NoteRethrow(std::exception_ptr error, const std::vector<std::string>& chain);
std::vector<std::string> ChainFor(std::exception_ptr error);

struct TaskStateBase {
    enum class Status { Running, Succeeded, Faulted };
    Status status = Status::Running;
    std::exception_ptr error;
    std::string name;
    // Names of the failed tasks the error travelled through, innermost first.
    std::vector<std::string> chain;
    std::vector<Continuation> continuations;
    std::vector<std::function<void(const TaskStateBase&)>> callbacks;

    bool Done() const { return status != Status::Running; }
    void Fail(std::exception_ptr e) {
        error = e;
        chain = ChainFor(e);
        if (!name.empty())
            chain.push_back(name);
        status = Status::Faulted;
    }
    // Resumes the awaiting coroutines, then runs the callbacks.
    // A callback that throws is logged; the others still run.
    void Finish();
    bool IsCanceled() const;
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::uint64_t serial = 0;

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            auto s = h.promise().state;
            h.destroy();
            s->Finish();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->Fail(std::current_exception()); }
};

template <class T>
struct Promise : PromiseBase<T> {
    Promise() { this->serial = RegisterFrame(std::coroutine_handle<Promise>::from_promise(*this)); }
    ~Promise() { UnregisterFrame(std::coroutine_handle<Promise>::from_promise(*this)); }
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        this->state->value.emplace(std::forward<U>(v));
        this->state->status = TaskStateBase::Status::Succeeded;
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Promise() { serial = RegisterFrame(std::coroutine_handle<Promise>::from_promise(*this)); }
    ~Promise() { UnregisterFrame(std::coroutine_handle<Promise>::from_promise(*this)); }
    Task<void> get_return_object();
    void return_void() { state->status = TaskStateBase::Status::Succeeded; }
};

}  // namespace detail

template <class T>
class Task {
  public:
    using promise_type = detail::Promise<T>;

    Task() = default;

    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->Done(); }
    bool IsCompletedSuccessfully() const {
        return state_ && state_->status == detail::TaskStateBase::Status::Succeeded;
    }
    bool IsFaulted() const { return state_ && state_->status == detail::TaskStateBase::Status::Faulted; }
    // Faulted with OperationCanceledException.
    bool IsCanceled() const { return state_ && state_->IsCanceled(); }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }
    const std::string& Name() const { return state_->name; }
    // Names the task in the log lines of its failures.
    Task& SetName(std::string name) {
        state_->name = std::move(name);
        return *this;
    }

    // The result; rethrows the task's exception; throws std::logic_error while it is running.
    decltype(auto) Result() const {
        if (!IsCompleted())
            throw std::logic_error("Task result read before completion");
        if (state_->error)
            std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>)
            return static_cast<const T&>(*state_->value);
    }

    // Runs `callback` once the task has finished (at once when it already has).
    const Task& OnCompleted(std::function<void()> callback) const {
        return OnFinished([callback = std::move(callback)](const detail::TaskStateBase&) { callback(); });
    }
    // As OnCompleted, handing the finished state over; for the scheduler's own reporting.
    const Task& OnFinished(std::function<void(const detail::TaskStateBase&)> callback) const {
        if (state_->Done()) {
            callback(*state_);
        } else {
            state_->callbacks.push_back(std::move(callback));
        }
        return *this;
    }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const { return state->Done() || CurrentToken().IsCancellationRequested(); }
        void await_suspend(std::coroutine_handle<> h) {
            state->continuations.push_back(detail::MakeContinuation(h));
        }
        T await_resume() const {
            CurrentToken().ThrowIfCancellationRequested();
            if (state->error) {
                detail::NoteRethrow(state->error, state->chain);
                std::rethrow_exception(state->error);
            }
            if constexpr (!std::is_void_v<T>)
                return *state->value;
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    template <class>
    friend struct detail::Promise;
    template <class>
    friend class TaskCompletionSource;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> Promise<void>::get_return_object() {
    return Task<void>(state);
}
// WhenAll's catch-all handler: a cancellation of WhenAll's own token goes on up at once; any other
// failure is kept in `first` when it is the first.
void KeepFirstFailure(std::exception_ptr& first);
}  // namespace detail

// A task finished by hand: the bridge from completion callbacks to awaitable tasks.
template <class T = void>
class TaskCompletionSource {
  public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }
    // Each returns false, changing nothing, once the task has finished.
    template <class U = T>
    requires(!std::is_void_v<U>) bool SetResult(U value) {
        if (state_->Done())
            return false;
        state_->value.emplace(std::move(value));
        return Succeed();
    }
    bool SetResult() requires std::is_void_v<T> {
        if (state_->Done())
            return false;
        return Succeed();
    }
    bool SetException(std::exception_ptr error) {
        if (state_->Done())
            return false;
        state_->Fail(error);
        state_->Finish();
        return true;
    }
    bool SetCanceled() { return SetException(std::make_exception_ptr(OperationCanceledException())); }

  private:
    bool Succeed() {
        state_->status = detail::TaskStateBase::Status::Succeeded;
        state_->Finish();
        return true;
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

// A task that has already finished.
Task<void> CompletedTask();
template <class T>
Task<T> FromResult(T value) {
    co_return value;
}

// Finishes when every task has; the results in the order of `tasks`. Fails with the first failure
// in that order, after every task has finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            detail::KeepFirstFailure(first);
        }
    }
    if (first)
        std::rethrow_exception(first);
    co_return results;
}

}  // namespace engine
