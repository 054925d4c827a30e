// JsonUtils: an object of a described type (engine/reflect/Describe.h) written to a JSON file and read
// back, as tasks. The JSON is one object whose members are the described fields by name: numbers,
// flags, texts, enumerations (as their numbers), lists, optional values, shared objects (null when
// empty) and nested described records. Members a file lacks keep the type's defaults; a member of
// the wrong kind fails the read. The file is replaced atomically, so a failed write leaves the old
// one. Both tasks complete before they return (the files are local and small); file-system and JSON
// errors fault the task, a missing file in Reader gives null and creates nothing. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Files.h"
#include "engine/reflect/Describe.h"
#include "framework/LogUtils.h"
#include "framework/PathUtils.h"

namespace TavrelFrame {

namespace json_detail {

template <class X>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};
template <class X>
struct IsOptional : std::false_type {};
template <class X>
struct IsOptional<std::optional<X>> : std::true_type {};
template <class X>
struct IsShared : std::false_type {};
template <class X>
struct IsShared<std::shared_ptr<X>> : std::true_type {};

template <class M>
nlohmann::json ToJson(const M& value);
template <class M>
void FromJson(const nlohmann::json& j, M& out, const std::string& where);

template <engine::reflect::Described T>
nlohmann::json ObjectToJson(const T& obj) {
    nlohmann::json j = nlohmann::json::object();
    engine::reflect::ForEachField<T>([&](const auto& field) {
        if (engine::reflect::HasAttribute<engine::reflect::NonSerialized>(field))
            return;
        j[std::string(field.name)] = ToJson(field.Get(obj));
    });
    return j;
}

template <engine::reflect::Described T>
void ObjectFromJson(const nlohmann::json& j, T& obj, const std::string& where) {
    if (!j.is_object())
        throw std::runtime_error("JSON " + where + ": an object expected");
    engine::reflect::ForEachField<T>([&](const auto& field) {
        if (engine::reflect::HasAttribute<engine::reflect::NonSerialized>(field))
            return;
        auto it = j.find(std::string(field.name));
        if (it != j.end())
            FromJson(*it, field.Get(obj), where + "." + std::string(field.name));
    });
}

template <class M>
nlohmann::json ToJson(const M& value) {
    if constexpr (std::is_same_v<M, bool> || std::is_arithmetic_v<M> || std::is_same_v<M, std::string>) {
        return value;
    } else if constexpr (std::is_enum_v<M>) {
        return static_cast<std::underlying_type_t<M>>(value);
    } else if constexpr (IsOptional<M>::value) {
        return value ? ToJson(*value) : nlohmann::json();
    } else if constexpr (IsShared<M>::value) {
        return value ? ToJson(*value) : nlohmann::json();
    } else if constexpr (IsVector<M>::value) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& item : value)
            list.push_back(ToJson(item));
        return list;
    } else {
        static_assert(engine::reflect::Described<M>, "JSON files hold described types");
        return ObjectToJson(value);
    }
}

template <class M>
void FromJson(const nlohmann::json& j, M& out, const std::string& where) {
    auto wrongKind = [&] { return std::runtime_error("JSON " + where + ": a value of the wrong kind"); };
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean())
            throw wrongKind();
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer())
            throw wrongKind();
        out = j.get<M>();
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number())
            throw wrongKind();
        out = j.get<M>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string())
            throw wrongKind();
        out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<M>) {
        if (!j.is_number_integer())
            throw wrongKind();
        out = static_cast<M>(j.get<std::underlying_type_t<M>>());
    } else if constexpr (IsOptional<M>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename M::value_type value{};
            FromJson(j, value, where);
            out = std::move(value);
        }
    } else if constexpr (IsShared<M>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            auto value = std::make_shared<typename M::element_type>();
            FromJson(j, *value, where);
            out = std::move(value);
        }
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array())
            throw wrongKind();
        M list;
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename M::value_type item{};
            FromJson(j[i], item, where + "[" + std::to_string(i) + "]");
            list.push_back(std::move(item));
        }
        out = std::move(list);
    } else {
        ObjectFromJson(j, out, where);
    }
}

}  // namespace json_detail

class JsonUtils {
  public:
    // The compact JSON text of `data`.
    template <engine::reflect::Described D>
    static std::string ToJson(const D& data) {
        return json_detail::ObjectToJson(data).dump();
    }
    // The object the text holds; throws std::runtime_error when it is not JSON or a member has the
    // wrong kind.
    template <engine::reflect::Described D>
    static std::shared_ptr<D> FromJson(std::string_view text, const std::string& origin) {
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded())
            throw std::runtime_error("JSON " + origin + ": not JSON text");
        auto data = std::make_shared<D>();
        json_detail::ObjectFromJson(j, *data, origin);
        return data;
    }

    template <engine::reflect::Described D>
    static engine::Task<void> Writer(std::string folder, std::string name, D data, std::string suffix) {
        const std::string path = PathUtils::CombineFile(folder, name, suffix);
        LogUtils::Editor(path);
        if (!engine::WriteFileAtomic(path, ToJson(data)))
            throw std::runtime_error("JsonUtils.Writer: cannot write " + path);
        co_return;
    }

    template <engine::reflect::Described D>
    static engine::Task<std::shared_ptr<D>> Reader(std::string folder, std::string name, std::string suffix) {
        const std::string path = PathUtils::CombineFile(folder, name, suffix);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            co_return nullptr;
        LogUtils::Editor(path);
        auto text = engine::ReadTextFile(path);
        if (!text)
            throw std::runtime_error("JsonUtils.Reader: cannot read " + path);
        co_return FromJson<D>(*text, path);
    }
};

}  // namespace TavrelFrame
