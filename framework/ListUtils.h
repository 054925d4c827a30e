// Safe element access and list building. Get answers the element type's empty value (null for
// pointers) instead of failing on a missing container or an index out of range.
#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>
#include <vector>

namespace list_utils_detail {
template <class T>
struct IsVectorPointer : std::false_type {};
template <class T>
struct IsVectorPointer<std::vector<T>*> : std::true_type {};
template <class T>
struct IsVectorPointer<const std::vector<T>*> : std::true_type {};
}  // namespace list_utils_detail

class ListUtils {
  public:
    template <class T>
    static T Get(const std::vector<T>* list, int index) {
        if (!list || index < 0 || static_cast<std::size_t>(index) >= list->size())
            return T{};
        return (*list)[static_cast<std::size_t>(index)];
    }
    template <class T>
    static T Get(const std::vector<T>& list, int index) {
        return Get(&list, index);
    }
    template <class T, std::size_t N>
    static T Get(const T (&array)[N], int index) {
        return (index < 0 || static_cast<std::size_t>(index) >= N) ? T{} : array[index];
    }

    // self followed by items; nothing when self is a null pointer.
    template <class T, class... U>
    requires(!list_utils_detail::IsVectorPointer<T>::value) static std::optional<std::vector<T>> ToList(
        const T& self, const U&... items) {
        if constexpr (std::is_pointer_v<T>) {
            if (self == nullptr)
                return std::nullopt;
        }
        return std::vector<T>{self, static_cast<T>(items)...};
    }
    // The array's elements followed by items; nothing for a null array.
    template <class T, class... U>
    static std::optional<std::vector<T>> ToList(const std::vector<T>* array, const U&... items) {
        if (!array)
            return std::nullopt;
        std::vector<T> out(*array);
        (out.push_back(static_cast<T>(items)), ...);
        return out;
    }
};
