// The grid test scene "NodeTest": a canvas holding the board (its cell template and markers), the
// five tool toggles and the controller, which reads the level named by LevelName when it starts.
// Outside the game's scene flow; app/tools/nodetest and the tests open it. Main thread only.
#pragma once

#include <string>

class NodeTestScene {
  public:
    static constexpr const char* kSceneName = "NodeTest";
    // Pixels per cell of the board; a 24 × 18 map fits the 1280 × 720 reference.
    static constexpr int kCellSize = 36;
    // The level the next build shows: a file of the content root's levels, or a path holding a '/'.
    static inline std::string LevelName = "002";

    static void Register();
};
