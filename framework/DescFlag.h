// Display texts of enumeration members, given by a DescFlagAttribute on the member in the enumeration's
// description (TAVREL_ENUM). The lookup is a compile-time table, so nothing needs caching.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "engine/reflect/Describe.h"
#include "framework/EnumAttributes.h"

class DescFlag {
  public:
    // The member's description, or "Can not found such desc for field `{0}` in type `{1}`" with the
    // value's text (its member name, else its number) and the type's simple name.
    template <engine::reflect::DescribedEnum E>
    static std::string Get(E p) {
        if (auto desc = engine::reflect::EnumAttribute<DescFlagAttribute>(p))
            return std::string(desc->Name);
        std::string_view name = engine::reflect::EnumName(p);
        std::string text = name.empty() ? std::to_string(static_cast<long long>(p)) : std::string(name);
        std::string_view type = engine::reflect::DescribeEnum<E>::FullName;
        if (auto dot = type.rfind('.'); dot != std::string_view::npos)
            type.remove_prefix(dot + 1);
        return fmt::format("Can not found such desc for field `{0}` in type `{1}`", text, type);
    }
};
