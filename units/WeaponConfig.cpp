#include "units/WeaponConfig.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

WeaponConfig& WeaponConfig::Instance() {
    static std::unique_ptr<WeaponConfig> cachedInstance;
    if (!cachedInstance) {
        auto loaded = std::make_unique<WeaponConfig>();
        const std::string path = engine::Paths::ConfigPath() + "/WeaponConfig.json";
        std::optional<std::string> text = engine::ReadTextFile(path);
        if (!text || !loaded->LoadFromJson(*text)) {
            engine::Log::Warning("No instance of WeaponConfig found, using default values");
            loaded = std::make_unique<WeaponConfig>();
        }
        cachedInstance = std::move(loaded);
    }
    return *cachedInstance;
}

bool WeaponConfig::LoadFromJson(std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("WeaponConfig: not a JSON object");
        return false;
    }
    WeaponConfig read = *this;
    bool ok = true;
    engine::reflect::ForEachField<WeaponConfig>([&](const auto& field) {
        auto it = doc.find(std::string(field.name));
        if (it == doc.end())
            return;
        if (!it->is_number_integer()) {
            engine::Log::Error("WeaponConfig: field " + std::string(field.name) + " is not an integer");
            ok = false;
            return;
        }
        field.Get(read) = it->template get<int>();
    });
    if (ok)
        *this = read;
    return ok;
}
