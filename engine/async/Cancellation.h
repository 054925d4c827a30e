// Cancellation of waits and tasks. A CancellationTokenSource owns the flag; the tokens it hands out
// are cheap shared views of it. Cancel() sets the flag once and for all and calls the registered
// callbacks at once, in registration order; the scheduler's callbacks only mark waits to be resumed
// on the next frame step, so no coroutine resumes inside Cancel(). A default token never cancels.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Thrown out of a wait whose token was cancelled.
class OperationCanceledException : public std::runtime_error {
  public:
    OperationCanceledException() : std::runtime_error("operation cancelled") {}
};

namespace detail {
struct CancelState {
    bool cancelled = false;
    int nextId = 1;
    std::vector<std::pair<int, std::function<void()>>> callbacks;
};
}  // namespace detail

class CancellationToken {
  public:
    CancellationToken() = default;

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    // Throws OperationCanceledException when cancelled.
    void ThrowIfCancellationRequested() const;

    // Calls `callback` on cancellation (at once when already cancelled, and then returns 0).
    // Returns an id for Unregister.
    int Register(std::function<void()> callback) const;
    void Unregister(int id) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) {
        return a.state_ == b.state_;
    }

  private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
  public:
    CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    // Second and later calls do nothing.
    void Cancel();

  private:
    std::shared_ptr<detail::CancelState> state_;
};

}  // namespace engine
