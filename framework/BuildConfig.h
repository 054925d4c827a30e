// The build configuration asset: no fields of its own; it answers the application's version, which the
// platform services report as the game's build version.
// not yet complete: derives from the configuration-asset singleton base (ScriptableSingleton) once that
// base lands, and reads the version from the platform layer once it reports one.
#pragma once

#include <string>

class BuildConfig {
  public:
    // The version set for this build.
    std::string BuildVersion() const;
};
