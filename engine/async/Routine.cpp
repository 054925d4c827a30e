/*
 * Drives an enumerator from a coroutine that turns each yielded instruction into a scheduler wait.
 * The handle and the coroutine share one State, so Stop can dispose the routine at once while the
 * suspended coroutine only unwinds at a later step.
 */
#include "engine/async/Routine.h"

#include "engine/async/Scheduler.h"

namespace engine {

struct Routine::State {
    std::unique_ptr<IEnumerator> routine;
    CancellationTokenSource stop;
    CancellationToken owner;
    bool running = true;

    void End() {
        if (!running)
            return;
        // Cleared before Dispose, so a second End, from Stop or from the unwinding Drive, does
        // nothing.
        running = false;
        routine->Dispose();
    }
};

namespace {

Task<void> Drive(std::shared_ptr<Routine::State> state) {
    try {
        while (!state->stop.IsCancellationRequested() && state->routine->MoveNext()) {
            const YieldInstruction wait = state->routine->Current();
            const CancellationToken token = state->stop.Token();
            switch (wait.kind) {
                case YieldInstruction::Kind::NextFrame:
                    co_await NextFrame(token);
                    break;
                case YieldInstruction::Kind::Seconds:
                    co_await DelayGameTime(wait.seconds, token);
                    break;
                case YieldInstruction::Kind::SecondsRealtime:
                    if (wait.seconds > 0) {
                        co_await DelayRealtime(wait.seconds, token);
                    } else {
                        // DelayRealtime would finish at once for zero or less, and a routine
                        // yielding that repeatedly would loop within one frame.
                        co_await NextFrame(token);
                    }
                    break;
            }
        }
    } catch (const OperationCanceledException&) {
        state->End();
        co_return;
    } catch (...) {
        state->End();
        throw;
    }
    state->End();
}

}  // namespace

bool Routine::IsRunning() const {
    return state_ && state_->running && !state_->stop.IsCancellationRequested() &&
           !state_->owner.IsCancellationRequested();
}

void Routine::Stop() const {
    if (!state_)
        return;
    state_->stop.Cancel();
    state_->End();
}

Routine StartRoutine(std::unique_ptr<IEnumerator> routine, CancellationToken owner) {
    if (!routine)
        return Routine();
    auto state = std::make_shared<Routine::State>();
    state->routine = std::move(routine);
    state->owner = owner;
    // Drive runs up to its first wait inside this scope, and that wait remembers the owner token
    // and restores it on resuming, so the scope can end here.
    TokenScope scope(std::move(owner));
    Start(Drive(state), "Routine");
    return Routine(state);
}

}  // namespace engine
