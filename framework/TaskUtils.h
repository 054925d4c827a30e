// The global load token and the checked waits of the framework's asset loads. Loads of store entries
// and pooled instances await through CheckLoad, so the one cancellation (CheckCancel, from Game.Exit)
// ends every such load still in flight: the awaiting side gets OperationCanceledException, before or
// after the load, even when the load itself succeeded. The token is cancelled once and stays so for
// the run. Main thread only.
#pragma once

#include <memory>

#include "engine/async/AsyncOperation.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

class TaskUtils {
  public:
    static engine::CancellationToken Token_Load() { return CTS_Load().Token(); }

    // Throws OperationCanceledException when cancellation was requested on `self`.
    static void Check(const engine::CancellationToken& self);

    // Check(token), await `self`, Check(token) again; the typed form gives the task's result.
    static engine::Task<void> CheckToken(engine::Task<void> self, engine::CancellationToken token);
    template <class T>
    static engine::Task<T> CheckToken(engine::Task<T> self, engine::CancellationToken token) {
        Check(token);
        T result = co_await self;
        Check(token);
        co_return result;
    }
    static engine::Task<void> CheckLoad(engine::Task<void> self) {
        return CheckToken(std::move(self), Token_Load());
    }
    template <class T>
    static engine::Task<T> CheckLoad(engine::Task<T> self) {
        return CheckToken(std::move(self), Token_Load());
    }

    static void CheckCancel() { CTS_Load().Cancel(); }
    // A fresh, uncancelled load token, as a new run starts; for tests that run the game several times
    // in one process. The game itself never replaces it.
    static void ResetForNewRun() { CTS_Load() = engine::CancellationTokenSource(); }

    // Polls `request` once per frame until it is done; after `keepTime` seconds of scaled frame time
    // it logs "AsyncOperation 超时：{0}" with the operation's priority and finishes normally.
    static engine::Task<void> Wait(std::shared_ptr<engine::AsyncOperation> request, float keepTime);

  private:
    static engine::CancellationTokenSource& CTS_Load() {
        static engine::CancellationTokenSource source;
        return source;
    }
};
