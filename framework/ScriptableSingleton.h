// The configuration-asset singleton base (ActorConfig, WeaponConfig, BuildConfig ...). Instance loads
// the asset named after the type on first use and keeps it for the run: the data file
// assets/config/<FileName>.json, read through T's type description (ConfigAsset.h), so a T without a
// description has no asset. Without a usable file it warns
// "No instance of " + FileName + " found, using default values" once and serves a default T (T's
// defaults) from then on. HandleEnable runs once on whichever instance is taken. The cache is dropped
// by RunReset::ResetForNewRun, so a new run reads the asset again. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/ConfigAsset.h"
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
    static std::unique_ptr<T> LoadAsset(const std::string& path) {
        if constexpr (engine::reflect::Described<T>) {
            const std::string file = ConfigAssetPath(path);
            std::optional<std::string> text = engine::ReadTextFile(file);
            if (!text)
                return nullptr;
            auto asset = std::make_unique<T>();
            if (!ReadConfigAsset(*asset, *text, file))
                return nullptr;
            return asset;
        } else {
            return nullptr;
        }
    }
};
