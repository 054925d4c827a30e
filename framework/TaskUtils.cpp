/*
 * Brackets awaited tasks with cancellation checks and puts a time limit on a polled operation.
 */
#include "framework/TaskUtils.h"

#include "framework/LogUtils.h"

#include <fmt/format.h>

#include "engine/async/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void TaskUtils::Check(const engine::CancellationToken& self) {
    self.ThrowIfCancellationRequested();
}

engine::Task<void> TaskUtils::CheckToken(engine::Task<void> self, engine::CancellationToken token) {
    Check(token);
    co_await self;
    Check(token);
}

engine::Task<void> TaskUtils::Wait(std::shared_ptr<engine::AsyncOperation> request, float keepTime) {
    if (!request)
        co_return;
    float elapsed = 0;
    while (!request->isDone()) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        // Tested before isDone is polled again, so an operation finishing in the very frame that
        // reaches the limit still logs the timeout. Only the waiting ends; nothing here cancels
        // the operation.
        if (elapsed >= keepTime) {
            LogUtils::ErrorFormat("AsyncOperation 超时：{0}", request->priority());
            co_return;
        }
    }
}
