// The build configuration asset: no fields of its own; it answers the application's version, which the
// platform services report as the game's build version.
#pragma once

#include <string>

#include "framework/ScriptableSingleton.h"

class BuildConfig : public ScriptableSingleton<BuildConfig> {
  public:
    // The version set for this build (the project's version in CMakeLists.txt).
    std::string BuildVersion() const;
};
