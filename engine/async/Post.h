// Runs a callable at the next frame step, on the main thread. The callbacks that the game promises
// "on a later frame" (list loads, record reads, the stand-ins' and panels' completions) go through
// here. An empty callable posts nothing; `name` names the task in the line of an exception it throws.
#pragma once

#include <functional>
#include <string>

namespace engine {

void PostNextFrame(std::function<void()> fn, std::string name = "PostNextFrame");

}  // namespace engine
