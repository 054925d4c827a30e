/*
 * Runs callbacks when a shared flag is set, or at once if it already was; tokens and sources meet
 * in one CancelState.
 */
#include "engine/async/Cancellation.h"

#include <algorithm>

namespace engine {

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested())
        throw OperationCanceledException();
}

int CancellationToken::Register(std::function<void()> callback) const {
    if (!state_)
        return 0;
    // The callback runs inside Register and is not stored. Real ids start at 1, so Unregister
    // ignores the 0 returned here.
    if (state_->cancelled) {
        callback();
        return 0;
    }
    int id = state_->nextId++;
    state_->callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancellationToken::Unregister(int id) const {
    if (!state_ || id == 0)
        return;
    auto& list = state_->callbacks;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}

void CancellationTokenSource::Cancel() {
    if (state_->cancelled)
        return;
    // Set before the callbacks run, so a nested Cancel returns at once and a nested Register calls
    // its callback immediately.
    state_->cancelled = true;
    // Keep the state alive and take the list: a callback may drop the last source or register more.
    auto keep = state_;
    // Once the list is taken, Unregister no longer reaches it, so callbacks still waiting their
    // turn run anyway.
    auto callbacks = std::move(keep->callbacks);
    keep->callbacks.clear();
    for (auto& [id, callback] : callbacks)
        callback();
}

}  // namespace engine
