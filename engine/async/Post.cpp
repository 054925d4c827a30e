/*
 * Defers a callable by passing it to a small coroutine, whose frame owns it until the next step
 * calls it.
 */
#include "engine/async/Post.h"

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"

namespace engine {
namespace {

Task<void> RunNextFrame(std::function<void()> fn) {
    co_await NextFrame();
    fn();
}

}  // namespace

void PostNextFrame(std::function<void()> fn, std::string name) {
    if (fn)
        Start(RunNextFrame(std::move(fn)), std::move(name));
}

}  // namespace engine
