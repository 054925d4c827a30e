// The battle controller as the scene switch calls it when it finishes the "Fight" group.
// not yet complete: the battle controller comes with the battle engine; until then Run logs the level
// it would play (the next level, else the test level) and finishes a frame later. Main thread only.
#pragma once

#include <string>

#include "engine/async/Task.h"

class GameFight {
  public:
    static engine::Task<void> Run(std::string testName);
    // The level the last Run would play; for tests.
    static inline std::string lastLevel;
};
