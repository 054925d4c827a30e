// Configuration assets as data files: assets/config/<Name>.json holds one JSON object whose members
// are the described fields of the asset's class, by name. Values are read by their kind (the type
// descriptions' value visitor, which the XML binding and the table cells share): numbers, flags, texts,
// enumerations (by member name or number), lists as arrays, described classes as objects (by field
// name, recursively), optionals as their value or null. A member the class does not describe is
// ignored and a field the file leaves out keeps the class's default. A field of the wrong kind
// anywhere inside it (an integer out of its type's range counts) logs an error line naming the file and
// the field's path, e.g. "actorGrowInfo[2].min", and keeps its default; the other fields load. A file
// that is not a JSON object is refused whole. Main thread only.
#pragma once

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/reflect/Describe.h"

namespace config_asset_detail {

// Reads one JSON value into a value of its kind. On failure (value unchanged) `where` holds the path of
// the part that failed, relative to this value ("" for the value itself, "[2].min" inside a list).
struct JsonValueReader {
    const nlohmann::json& j;
    std::string& where;

    bool Bool(bool& out) const {
        if (!j.is_boolean())
            return false;
        out = j.get<bool>();
        return true;
    }
    template <class N>
    bool Integer(N& out) const {
        if (j.is_number_unsigned()) {
            const auto v = j.get<unsigned long long>();
            if (v > static_cast<unsigned long long>(std::numeric_limits<N>::max()))
                return false;
            out = static_cast<N>(v);
            return true;
        }
        if (!j.is_number_integer())
            return false;
        const auto v = j.get<long long>();
        if constexpr (std::is_unsigned_v<N>) {
            if (v < 0 || static_cast<unsigned long long>(v) > std::numeric_limits<N>::max())
                return false;
        } else {
            if (v < std::numeric_limits<N>::min() || v > std::numeric_limits<N>::max())
                return false;
        }
        out = static_cast<N>(v);
        return true;
    }
    template <class N>
    bool Float(N& out) const {
        if (!j.is_number())
            return false;
        out = j.get<N>();
        return true;
    }
    bool String(std::string& out) const {
        if (!j.is_string())
            return false;
        out = j.get<std::string>();
        return true;
    }
    template <class E>
    bool Enum(E& out) const {
        if (j.is_string())
            return engine::reflect::TextValueReader(j.get_ref<const std::string&>()).Enum(out);
        std::underlying_type_t<E> number{};
        if (!Integer(number))
            return false;
        out = static_cast<E>(number);
        return true;
    }
    template <class Item>
    bool List(std::vector<Item>& out) const {
        if (!j.is_array())
            return false;
        std::vector<Item> read;
        read.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            Item item{};
            if (!engine::reflect::VisitValue(item, JsonValueReader{j[i], where})) {
                where = "[" + std::to_string(i) + "]" + where;
                return false;
            }
            read.push_back(std::move(item));
        }
        out = std::move(read);
        return true;
    }
    template <class T>
    bool Struct(T& out) const {
        if (!j.is_object())
            return false;
        T read = out;
        bool ok = true;
        engine::reflect::ForEachField<T>([&](const auto& field) {
            auto it = j.find(std::string(field.name));
            if (!ok || it == j.end())
                return;
            if (!engine::reflect::VisitValue(field.Get(read), JsonValueReader{*it, where})) {
                where = "." + std::string(field.name) + where;
                ok = false;
            }
        });
        if (ok)
            out = std::move(read);
        return ok;
    }
    template <class T>
    bool Optional(std::optional<T>& out) const {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T inner = out ? *out : T{};
        if (!engine::reflect::VisitValue(inner, *this))
            return false;
        out = std::move(inner);
        return true;
    }
    template <class T>
    bool Other(T&) const {
        return false;
    }
};

}  // namespace config_asset_detail

// Fills `asset` from the JSON text; false (asset unchanged) when the text is not a JSON object.
template <engine::reflect::Described T>
bool ReadConfigAsset(T& asset, std::string_view text, std::string_view origin) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("Config " + std::string(origin) + ": not a JSON object");
        return false;
    }
    engine::reflect::ForEachField<T>([&](const auto& field) {
        auto it = doc.find(std::string(field.name));
        if (it == doc.end())
            return;
        std::string where;
        if (!engine::reflect::VisitValue(field.Get(asset),
                                         config_asset_detail::JsonValueReader{*it, where})) {
            engine::Log::Error("Config " + std::string(origin) + ": field " + std::string(field.name) +
                               where + " has a value of the wrong kind, keeping its default");
        }
    });
    return true;
}

// The path of a configuration asset's file.
inline std::string ConfigAssetPath(std::string_view name) {
    return engine::Paths::ConfigPath() + "/" + std::string(name) + ".json";
}
