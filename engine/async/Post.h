// Runs a callable at the next frame step, on the main thread. The callbacks that the game promises
// "on a later frame" (list loads, record reads) go through here.
#pragma once

#include <functional>

namespace engine {

void PostNextFrame(std::function<void()> fn);

}  // namespace engine
