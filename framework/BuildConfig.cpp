#include "framework/BuildConfig.h"

#include "framework/ScriptableSingletonLoad.h"

template class ScriptableSingleton<BuildConfig>;

// The build may pass the project's version; the fallback is the version the project declares.
#ifndef TAVREL_APP_VERSION
#define TAVREL_APP_VERSION "0.1.0"
#endif

std::string BuildConfig::BuildVersion() const {
    return TAVREL_APP_VERSION;
}
