// Scans of described types by annotation (see engine/reflect/Describe.h): which fields carry an
// annotation, which registered types do, and the values of a class's static constants. The
// string-constant enumerations and the UI panel registry rest on these.
//
// "Fields" are the described static constants and instance fields of a type. A type with no
// description of either gives nothing (the scans answer std::nullopt). Results keep declaration order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/reflect/Describe.h"

class TypeUtils {
  public:
    // Each field that carries A, with its A; the callback, when given, sees them in field order.
    template <class A, class T>
    static std::optional<std::vector<std::pair<std::string_view, A>>> CheckFields(
        const std::function<void(std::string_view, const A&)>& callBack = {}) {
        if (!HasFields<T>())
            return std::nullopt;
        std::vector<std::pair<std::string_view, A>> found;
        auto visit = [&](const auto& entry) {
            if (auto a = engine::reflect::GetAttribute<A>(entry)) {
                if (callBack)
                    callBack(entry.name, *a);
                found.emplace_back(entry.name, *a);
            }
        };
        if constexpr (engine::reflect::Described<T>)
            engine::reflect::ForEachField<T>(visit);
        if constexpr (engine::reflect::ConstantsDescribed<T>)
            engine::reflect::ForEachConstant<T>(visit);
        return found;
    }

    // Each registered type that carries A, ordered by full name; nothing when no type is registered.
    template <class A>
    static std::optional<std::vector<std::pair<const engine::reflect::TypeEntry*, A>>> CheckTypes(
        const std::function<void(const engine::reflect::TypeEntry&, const A&)>& callBack = {}) {
        if (engine::reflect::TypeRegistry::All().empty())
            return std::nullopt;
        std::vector<std::pair<const engine::reflect::TypeEntry*, A>> found;
        for (const auto& [entry, a] : engine::reflect::TypesWithAttribute<A>()) {
            if (callBack)
                callBack(*entry, *a);
            found.emplace_back(entry, *a);
        }
        return found;
    }

    // The values of the constants declared exactly as V, each once; a repeated value logs a warning.
    template <class V, class T>
    static std::optional<std::vector<V>> CheckValues() {
        if (!HasFields<T>())
            return std::nullopt;
        std::vector<V> values;
        if constexpr (engine::reflect::ConstantsDescribed<T>) {
            engine::reflect::ForEachConstant<T>([&](const auto& c) {
                if constexpr (std::is_same_v<typename std::decay_t<decltype(c)>::Type, V>) {
                    const V& value = c.Get();
                    for (const V& known : values) {
                        if (Same(known, value)) {
                            engine::Log::Warning(fmt::format("数值重复：{0} {1} {2}", TypeName<T>(),
                                                             TypeName<V>(), Text(value)));
                            return;
                        }
                    }
                    values.push_back(value);
                }
            });
        }
        return values;
    }

    // For each constant that carries A, in declaration order: its value (as V) with its A. The callback,
    // when given, sees every such constant and may change the attribute before it is kept; a value seen
    // before keeps the attribute of its first constant.
    template <class V, class A, class T>
    static std::optional<std::vector<std::pair<V, A>>> CheckValues(
        const std::function<void(const V&, A&)>& callBack = {}) {
        if (!HasFields<T>())
            return std::nullopt;
        std::vector<std::pair<V, A>> found;
        if constexpr (engine::reflect::ConstantsDescribed<T>) {
            engine::reflect::ForEachConstant<T>([&](const auto& c) {
                if constexpr (std::is_convertible_v<typename std::decay_t<decltype(c)>::Type, V>) {
                    if (auto a = engine::reflect::GetAttribute<A>(c)) {
                        V value = c.Get();
                        if (callBack)
                            callBack(value, *a);
                        for (const auto& known : found) {
                            if (Same(known.first, value))
                                return;
                        }
                        found.emplace_back(value, *a);
                    }
                }
            });
        }
        return found;
    }

  private:
    template <class T>
    static constexpr bool HasFields() {
        std::size_t n = engine::reflect::ConstantCount<T>();
        if constexpr (engine::reflect::Described<T>)
            n += engine::reflect::FieldCount<T>();
        return n > 0;
    }
    // Texts compare by content, whatever form they are declared in.
    template <class V>
    static bool Same(const V& a, const V& b) {
        if constexpr (std::is_same_v<V, const char*>) {
            return std::string_view(a) == std::string_view(b);
        } else {
            return a == b;
        }
    }
    template <class V>
    static std::string Text(const V& v) {
        if constexpr (std::is_enum_v<V>) {
            return std::to_string(static_cast<long long>(v));
        } else {
            return fmt::format("{}", v);
        }
    }
    template <class T>
    static std::string TypeName() {
        if constexpr (engine::reflect::Described<T>) {
            return std::string(engine::reflect::Describe<T>::FullName);
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, std::string_view> ||
                             std::is_same_v<T, std::string>) {
            return "string";
        } else {
            return engine::ShortTypeName<T>();
        }
    }
};
