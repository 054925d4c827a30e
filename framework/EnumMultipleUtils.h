// Flag tests on enumeration values and masks: both sides as 32-bit integers, true when they share a bit.
#pragma once

#include <cstdint>
#include <type_traits>

class EnumMultipleUtils {
  public:
    template <class E>
    requires std::is_enum_v<E>
    static bool EnumContain(E self, E compare) {
        return EnumContain(static_cast<int>(self), static_cast<int>(compare));
    }
    template <class E>
    requires std::is_enum_v<E>
    static bool EnumContain(int self, E compare) { return EnumContain(self, static_cast<int>(compare)); }
    static bool EnumContain(int self, int compare) {
        return (static_cast<std::int32_t>(self) & static_cast<std::int32_t>(compare)) != 0;
    }
};
