// The configuration-asset singleton base (ActorConfig, WeaponConfig, BuildConfig ...). Instance loads
// the asset named after the type on first use and keeps it for the run: the data file
// assets/config/<FileName>.json, read through T's type description (ConfigAsset.h), so a T without a
// description has no asset. Without a usable file it warns
// "No instance of " + FileName + " found, using default values" once and serves a default T (T's
// defaults) from then on. HandleEnable runs once on whichever instance is taken. The cache is dropped
// by RunReset::ResetForNewRun, so a new run reads the asset again. Main thread only.
//
// The file's reading (the JSON reader and the walk over T's description) is defined in
// framework/ScriptableSingletonLoad.h, which T's own source includes to instantiate the base there
// once (`template class ScriptableSingleton<T>;`): a unit that merely asks for T::Instance() does not
// compile the reader again.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/RunReset.h"

template <class T>
class ScriptableSingleton {
  public:
    virtual ~ScriptableSingleton() = default;

    // The short type name of T, without namespace.
    static std::string FileName() { return engine::ShortTypeName<T>(); }
    static std::string ResourcePath() { return FileName(); }

    static T* Instance() {
        if (!cachedInstance) {
            static const bool resetRegistered = RunReset::Add([] { cachedInstance.reset(); });
            (void)resetRegistered;
            cachedInstance = LoadAsset(ResourcePath());
            if (cachedInstance)
                cachedInstance->HandleEnable();
        }
        if (!cachedInstance) {
            engine::Log::Warning("No instance of " + FileName() + " found, using default values");
            cachedInstance = std::make_unique<T>();
            cachedInstance->HandleEnable();
        }
        return cachedInstance.get();
    }

    virtual void HandleEnable() {}

  protected:
    static inline std::unique_ptr<T> cachedInstance;

  private:
    // The asset read from its file, or null without a usable file (or a description of T).
    static std::unique_ptr<T> LoadAsset(const std::string& path);
};
