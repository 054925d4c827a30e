// Configuration assets as data files: assets/config/<Name>.json holds one JSON object whose members
// are the described fields of the asset's class, by name. Numbers, flags, texts and enumerations (by
// member name or number) are read; a member the class does not describe is ignored and a field the
// file leaves out keeps the class's default. A file that is not a JSON object, or a member of the
// wrong kind, refuses the whole file with an error line naming the file and the field. Main thread
// only.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/reflect/Describe.h"

namespace config_asset_detail {

template <class M>
bool ReadValue(const nlohmann::json& j, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean())
            return false;
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<M>) {
        if (j.is_string()) {
            auto value = engine::reflect::ParseText<M>(j.get<std::string>());
            if (!value)
                return false;
            out = *value;
        } else if (j.is_number_integer()) {
            out = static_cast<M>(j.get<long long>());
        } else {
            return false;
        }
    } else if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer())
            return false;
        out = j.get<M>();
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number())
            return false;
        out = j.get<M>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string())
            return false;
        out = j.get<std::string>();
    } else {
        return false;
    }
    return true;
}

}  // namespace config_asset_detail

// Fills `asset` from the JSON text; false (asset unchanged) when the text is refused.
template <engine::reflect::Described T>
bool ReadConfigAsset(T& asset, std::string_view text, std::string_view origin) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Config " + std::string(origin) + ": not a JSON object");
        return false;
    }
    T read = asset;
    bool ok = true;
    engine::reflect::ForEachField<T>([&](const auto& field) {
        auto it = doc.find(std::string(field.name));
        if (it == doc.end() || !ok)
            return;
        if (!config_asset_detail::ReadValue(*it, field.Get(read))) {
            engine::Log::Error("Config " + std::string(origin) + ": field " + std::string(field.name) +
                               " has a value of the wrong kind");
            ok = false;
        }
    });
    if (ok)
        asset = std::move(read);
    return ok;
}

// The path of a configuration asset's file.
inline std::string ConfigAssetPath(std::string_view name) {
    return engine::Paths::ConfigPath() + "/" + std::string(name) + ".json";
}
