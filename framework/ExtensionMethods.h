// ExtensionMethods::GetAwaiter: an engine asynchronous operation as something a task can co_await,
// for code written against completion events. The wait resumes at the frame step that first finds
// the operation done (at once when it already is); a failed operation simply completes, since an
// AsyncOperation carries no error. The wait holds the operation, so it outlives its loader. Main
// thread only.
#pragma once

#include <memory>

#include "engine/async/AsyncOperation.h"
#include "engine/async/Task.h"

class ExtensionMethods {
  public:
    static engine::Task<void>::Awaiter GetAwaiter(std::shared_ptr<engine::AsyncOperation> asyncOp);
};
