// Rendering quality knobs that game settings write. They are stored values: the 2D renderer has no
// quality tiers yet, and materials read the shader level-of-detail limit when they choose a variant.
// Main thread only.
#pragma once

#include <climits>

namespace engine {

class QualitySettings {
  public:
    static int GetQualityLevel() { return level_; }
    static void SetQualityLevel(int level) { level_ = level; }
    static void Reset() { level_ = kDefaultLevel; }

    static constexpr int kDefaultLevel = 1;

  private:
    static inline int level_ = kDefaultLevel;
};

class Shader {
  public:
    // Shaders above this level of detail are not used; unlimited at start.
    static int globalMaximumLOD() { return globalMaximumLOD_; }
    static void setGlobalMaximumLOD(int lod) { globalMaximumLOD_ = lod; }
    static void Reset() { globalMaximumLOD_ = INT_MAX; }

  private:
    static inline int globalMaximumLOD_ = INT_MAX;
};

}  // namespace engine
