// The one reset of all static game state, for a new run inside the same process: tests that start
// the game again and tests that must pass in any order call RunReset::ResetForNewRun() first.
//
// It resets the engine (objects, waits, scenes, time, addressable loads, the built-in resource
// store; registered builders, templates and the catalog stay), then runs every reset hook in the
// order the hooks were added. Each owner of static state adds its own hook, so that this layer
// resets the layers above it without including them: a static registrar in the owner's .cpp
// (`const bool registered = RunReset::Add(...)`), or, for state made on first use (a configuration
// asset's cache), when the state is first made. State of a file a program does not link is state that
// program never has. Main thread only.
#pragma once

#include <functional>

class RunReset {
  public:
    // Adds a hook; true, so that a namespace-scope registrar can hold the answer.
    static bool Add(std::function<void()> hook);
    static void ResetForNewRun();
};
