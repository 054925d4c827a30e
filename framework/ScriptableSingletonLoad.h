// The file reading of a configuration-asset singleton (framework/ScriptableSingleton.h). Included by
// the asset's own source, which instantiates the base once: `template class ScriptableSingleton<T>;`.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Files.h"
#include "engine/reflect/Describe.h"
#include "framework/ConfigAsset.h"
#include "framework/ScriptableSingleton.h"

template <class T>
std::unique_ptr<T> ScriptableSingleton<T>::LoadAsset(const std::string& path) {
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
