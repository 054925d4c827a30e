// Rendering quality knobs that game settings write. They are stored values: the 2D renderer has no
// quality tiers yet, and materials read the shader level-of-detail limit when they choose a variant.
// Main thread only.
#pragma once

#include <climits>
#include <string>
#include <string_view>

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

// A shader is a named stand-in: the renderer knows three ways of drawing ("Unlit/Texture" plain,
// "Unlit/Gray" grey, "Kestov/CloudOut" alpha fade); Find gives the registered one of a name.
class Shader {
  public:
    enum class Look { Plain, Grey, AlphaFade };

    // Null, with a warning, for a name that is not registered.
    static const Shader* Find(std::string_view name);
    const std::string& name() const { return name_; }
    Look look() const { return look_; }

    // Shaders above this level of detail are not used; unlimited at start.
    static int globalMaximumLOD() { return globalMaximumLOD_; }
    static void setGlobalMaximumLOD(int lod) { globalMaximumLOD_ = lod; }
    static void Reset() { globalMaximumLOD_ = INT_MAX; }

    Shader(std::string name, Look look) : name_(std::move(name)), look_(look) {}

  private:
    static inline int globalMaximumLOD_ = INT_MAX;
    std::string name_;
    Look look_ = Look::Plain;
};

}  // namespace engine
