#include "framework/ExtensionMethods.h"

#include "engine/async/Scheduler.h"

namespace {

// The parameter keeps the operation alive; the condition holds a plain pointer, since g++ 12 may
// destroy a temporary of a co_await operand twice.
engine::Task<void> WaitDone(std::shared_ptr<engine::AsyncOperation> asyncOp) {
    const engine::AsyncOperation* op = asyncOp.get();
    co_await engine::WaitUntil([op] { return !op || op->isDone(); });
}

}  // namespace

engine::Task<void>::Awaiter ExtensionMethods::GetAwaiter(std::shared_ptr<engine::AsyncOperation> asyncOp) {
    return WaitDone(std::move(asyncOp)).operator co_await();
}
