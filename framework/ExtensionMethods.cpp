#include "framework/ExtensionMethods.h"

#include "engine/async/Scheduler.h"

namespace {

engine::Task<void> WaitDone(std::shared_ptr<engine::AsyncOperation> asyncOp) {
    co_await engine::WaitUntil([asyncOp] { return !asyncOp || asyncOp->isDone(); });
}

}  // namespace

engine::Task<void>::Awaiter ExtensionMethods::GetAwaiter(std::shared_ptr<engine::AsyncOperation> asyncOp) {
    return WaitDone(std::move(asyncOp)).operator co_await();
}
