/*
 * Holds the shared state behind tasks: the ambient token, the registry of live frames and the last
 * error rethrown by an await. A suspended coroutine is stored as a Continuation, which checks the
 * registry and swaps in the remembered token before resuming. Finish hands a completed task on to
 * its waiters and callbacks, while the rethrow note lets each failing task extend the chain of
 * names.
 */
#include "engine/async/Task.h"

#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

CancellationToken& Current() {
    static CancellationToken token;
    return token;
}

// Maps a frame's address to its serial. The allocator may reuse an address, so a continuation is
// live only if its serial matches as well.
struct FrameRegistry {
    std::uint64_t nextSerial = 1;
    std::unordered_map<void*, std::uint64_t> live;
};

FrameRegistry& Frames() {
    static FrameRegistry registry;
    return registry;
}

struct LastRethrow {
    std::exception_ptr error;
    std::vector<std::string> chain;
};

LastRethrow& Rethrown() {
    static LastRethrow last;
    return last;
}

}  // namespace

// previous_ is copied before the body replaces the token; nested scopes must end in reverse order
// to restore the right one.
TokenScope::TokenScope(CancellationToken token) : previous_(Current()) {
    Current() = std::move(token);
}
TokenScope::~TokenScope() {
    Current() = std::move(previous_);
}

const CancellationToken& CurrentToken() {
    return Current();
}

namespace detail {

std::uint64_t RegisterFrame(std::coroutine_handle<> frame) {
    std::uint64_t serial = Frames().nextSerial++;
    Frames().live[frame.address()] = serial;
    return serial;
}

void UnregisterFrame(std::coroutine_handle<> frame) {
    Frames().live.erase(frame.address());
}

bool IsFrameLive(std::coroutine_handle<> frame, std::uint64_t serial) {
    auto it = Frames().live.find(frame.address());
    return it != Frames().live.end() && it->second == serial;
}

void DestroyAllFrames() {
    // Destroying a frame can destroy others (a task it held finishes nobody), so take one at a time.
    while (!Frames().live.empty()) {
        void* address = Frames().live.begin()->first;
        // Removed before destroy, so code run by the destruction already sees this frame as dead
        // and cannot resume it.
        Frames().live.erase(Frames().live.begin());
        std::coroutine_handle<>::from_address(address).destroy();
    }
    Rethrown() = {};
}

void Continuation::Resume() const {
    if (!IsFrameLive(handle, serial))
        return;
    CancellationToken previous = Current();
    Current() = token;
    handle.resume();
    Current() = std::move(previous);
}

// Serials start at 1, so the 0 given to an unregistered frame never matches and Resume ignores it.
Continuation MakeContinuation(std::coroutine_handle<> handle) {
    auto it = Frames().live.find(handle.address());
    return Continuation{handle, it == Frames().live.end() ? 0 : it->second, Current()};
}

void NoteRethrow(std::exception_ptr error, const std::vector<std::string>& chain) {
    Rethrown().error = error;
    Rethrown().chain = chain;
}

// Compares exception identity: a coroutine that lets an awaited error through inherits its chain,
// while one that throws a new exception starts an empty chain.
std::vector<std::string> ChainFor(std::exception_ptr error) {
    if (error && error == Rethrown().error)
        return Rethrown().chain;
    return {};
}

// The status must be final before this call; an await or OnFinished made by resumed code then
// completes at once instead of joining the lists taken here.
void TaskStateBase::Finish() {
    auto waiting = std::move(continuations);
    continuations.clear();
    for (const Continuation& c : waiting)
        c.Resume();
    auto calls = std::move(callbacks);
    callbacks.clear();
    for (auto& call : calls) {
        try {
            call(*this);
        } catch (const std::exception& e) {
            Log::Write(LogType::Exception, "[Exception]" + name + ".OnCompleted ex:" + e.what());
        } catch (...) {
            Log::Write(LogType::Exception, "[Exception]" + name + ".OnCompleted ex:unknown");
        }
    }
}

// Must be called inside a catch block, since it rethrows the current exception to learn its type.
void KeepFirstFailure(std::exception_ptr& first) {
    const std::exception_ptr failure = std::current_exception();
    try {
        throw;
    } catch (const OperationCanceledException&) {
        if (CurrentToken().IsCancellationRequested())
            throw;
    } catch (...) {
    }
    if (!first)
        first = failure;
}

bool TaskStateBase::IsCanceled() const {
    if (status != Status::Faulted || !error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace detail

Task<void> CompletedTask() {
    co_return;
}

// Awaits in list order, though the tasks are already under way. If the second fails at frame 9 and
// the third at frame 3, the second's error is thrown.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            detail::KeepFirstFailure(first);
        }
    }
    if (first)
        std::rethrow_exception(first);
}

}  // namespace engine
