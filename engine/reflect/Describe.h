// Type descriptions of our own classes and enumerations: the run-time type information that tables,
// XML files, save records and settings read and write fields by name with.
//
// A class is described once, at global scope, right after its definition:
//
//     struct LevelRecordData { int levelId = 0; std::string name; };
//     TAVREL_DESCRIBE(LevelRecordData, "Game.LevelRecordData", levelId, name)
//
// The field list is in declaration order (save formats rely on that order). An enumeration:
//
//     enum class Quality { Low, Middle, High };
//     TAVREL_ENUM(Quality, "Game.Quality", Low, Middle, High)
//
// Descriptions are compile-time tuples of member pointers, so a reader or writer visits each field
// with its real C++ type; nothing is looked up by string unless the caller asks by name.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// ---- preprocessor for-each (up to 256 arguments) ----
#define TAVREL_PP_PARENS ()
#define TAVREL_PP_EXPAND(...) TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(__VA_ARGS__))))
#define TAVREL_PP_EXPAND4(...) TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(__VA_ARGS__))))
#define TAVREL_PP_EXPAND3(...) TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(__VA_ARGS__))))
#define TAVREL_PP_EXPAND2(...) TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(__VA_ARGS__))))
#define TAVREL_PP_EXPAND1(...) __VA_ARGS__
#define TAVREL_PP_FOR_EACH(macro, ...) __VA_OPT__(TAVREL_PP_EXPAND(TAVREL_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TAVREL_PP_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(TAVREL_PP_FOR_EACH_AGAIN TAVREL_PP_PARENS(macro, __VA_ARGS__))
#define TAVREL_PP_FOR_EACH_AGAIN() TAVREL_PP_FOR_EACH_HELPER

namespace engine::reflect {

// One described field: its name as the formats spell it and the member pointer.
template <class C, class M>
struct Field {
    using Class = C;
    using Type = M;
    std::string_view name;
    M C::*ptr;

    M& Get(C& obj) const { return obj.*ptr; }
    const M& Get(const C& obj) const { return obj.*ptr; }
};

template <class C, class M>
constexpr Field<C, M> MakeField(std::string_view name, M C::*ptr) {
    return {name, ptr};
}

// Specialised by TAVREL_DESCRIBE; FullName is the type's name with its namespace ("Game.ActorData").
template <class T>
struct Describe;

template <class T>
concept Described = requires {
    Describe<T>::FullName;
    Describe<T>::Fields();
};

// Calls fn(field) for every described field of T, in declaration order.
template <Described T, class Fn>
constexpr void ForEachField(Fn&& fn) {
    std::apply([&](const auto&... field) { (fn(field), ...); }, Describe<T>::Fields());
}

template <Described T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<decltype(Describe<T>::Fields())>;
}

// ---- enumerations ----
template <class E>
struct DescribeEnum;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires {
    DescribeEnum<E>::FullName;
    DescribeEnum<E>::Members();
};

template <class E>
struct EnumMember {
    std::string_view name;
    E value;
};

// The member's name as declared, or an empty view when the value names no member.
template <DescribedEnum E>
constexpr std::string_view EnumName(E value) {
    for (const auto& m : DescribeEnum<E>::Members()) {
        if (m.value == value) return m.name;
    }
    return {};
}

// The member of that exact name (ordinal comparison), or nothing.
template <DescribedEnum E>
constexpr std::optional<E> EnumParse(std::string_view name) {
    for (const auto& m : DescribeEnum<E>::Members()) {
        if (m.name == name) return m.value;
    }
    return std::nullopt;
}

}  // namespace engine::reflect


// Describes class Type under FullName with its fields in declaration order. Use at global scope.
#define TAVREL_DESCRIBE(Type, FullNameText, ...)                                                  \
    template <>                                                                                   \
    struct engine::reflect::Describe<Type> {                                                      \
        using Self = Type;                                                                        \
        static constexpr std::string_view FullName = FullNameText;                                \
        static constexpr auto Fields() {                                                          \
            return std::tuple_cat(std::tuple<>() TAVREL_PP_FOR_EACH(TAVREL_DESCRIBE_FIELD_T, __VA_ARGS__)); \
        }                                                                                         \
    };
#define TAVREL_DESCRIBE_FIELD_T(member) , std::make_tuple(::engine::reflect::MakeField(#member, &Self::member))

#define TAVREL_ENUM_MEMBER(member) ::engine::reflect::EnumMember<Self>{#member, Self::member},

// Describes enumeration E under FullName with its members. Use at global scope.
#define TAVREL_ENUM(E, FullNameText, ...)                                                         \
    template <>                                                                                   \
    struct engine::reflect::DescribeEnum<E> {                                                     \
        using Self = E;                                                                           \
        static constexpr std::string_view FullName = FullNameText;                                \
        static constexpr auto Members() {                                                         \
            return std::array{TAVREL_PP_FOR_EACH(TAVREL_ENUM_MEMBER, __VA_ARGS__)};               \
        }                                                                                         \
    };
