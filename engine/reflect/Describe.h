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
//
// Annotations ride along in parentheses: `(mCache, engine::reflect::NonSerialized{})` for a field,
// `(KYKW, DescFlagAttribute("..."))` for an enumeration member. Static constants of a class are
// described with TAVREL_CONSTANTS, and TAVREL_REGISTER_TYPE puts a type with its annotations into the
// program's type registry, which scans list by annotation. A description whose list leaves out a field
// of the type refuses to compile wherever its fields are visited; docs/reflection.md has the whole
// picture.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Text.h"

// ---- preprocessor for-each (up to 256 arguments) ----
#define TAVREL_PP_PARENS ()
#define TAVREL_PP_EXPAND(...) \
    TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(TAVREL_PP_EXPAND4(__VA_ARGS__))))
#define TAVREL_PP_EXPAND4(...) \
    TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(TAVREL_PP_EXPAND3(__VA_ARGS__))))
#define TAVREL_PP_EXPAND3(...) \
    TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(TAVREL_PP_EXPAND2(__VA_ARGS__))))
#define TAVREL_PP_EXPAND2(...) \
    TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(TAVREL_PP_EXPAND1(__VA_ARGS__))))
#define TAVREL_PP_EXPAND1(...) __VA_ARGS__
#define TAVREL_PP_FOR_EACH(macro, ...) \
    __VA_OPT__(TAVREL_PP_EXPAND(TAVREL_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TAVREL_PP_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(TAVREL_PP_FOR_EACH_AGAIN TAVREL_PP_PARENS(macro, __VA_ARGS__))
#define TAVREL_PP_FOR_EACH_AGAIN() TAVREL_PP_FOR_EACH_HELPER

// An argument in parentheses is an entry with annotations: (name, annotations...).
#define TAVREL_PP_CAT(a, b) TAVREL_PP_CAT_I(a, b)
#define TAVREL_PP_CAT_I(a, b) a##b
#define TAVREL_PP_CHECK_N(x, n, ...) n
#define TAVREL_PP_CHECK(...) TAVREL_PP_CHECK_N(__VA_ARGS__, 0, )
#define TAVREL_PP_PROBE_PAREN(...) ~, 1,
#define TAVREL_PP_IS_PAREN(x) TAVREL_PP_CHECK(TAVREL_PP_PROBE_PAREN x)
#define TAVREL_PP_HEAD_I(x, ...) x
#define TAVREL_PP_HEAD(group) TAVREL_PP_HEAD_I group
#define TAVREL_PP_ENTRY_NAME(x) TAVREL_PP_CAT(TAVREL_PP_ENTRY_NAME_, TAVREL_PP_IS_PAREN(x))(x)
#define TAVREL_PP_ENTRY_NAME_0(x) x
#define TAVREL_PP_ENTRY_NAME_1(x) TAVREL_PP_HEAD(x)
#define TAVREL_PP_ENTRY_ATTRS(x) TAVREL_PP_CAT(TAVREL_PP_ENTRY_ATTRS_, TAVREL_PP_IS_PAREN(x))(x)
#define TAVREL_PP_ENTRY_ATTRS_0(x) std::tuple<>()
#define TAVREL_PP_ENTRY_ATTRS_1(x) TAVREL_PP_ENTRY_ATTRS_TAIL x
#define TAVREL_PP_ENTRY_ATTRS_TAIL(x, ...) std::make_tuple(__VA_ARGS__)

namespace engine::reflect {

// One described field: its name as the formats spell it, the member pointer and its annotations.
template <class C, class M, class Attrs = std::tuple<>>
struct Field {
    using Class = C;
    using Type = M;
    std::string_view name;
    M C::*ptr;
    Attrs attrs;

    M& Get(C& obj) const { return obj.*ptr; }
    const M& Get(const C& obj) const { return obj.*ptr; }
};

template <class C, class M>
constexpr Field<C, M> MakeField(std::string_view name, M C::*ptr) {
    return {name, ptr, {}};
}

template <class C, class M, class... A>
constexpr Field<C, M, std::tuple<A...>> MakeField(std::string_view name, M C::*ptr, std::tuple<A...> attrs) {
    return {name, ptr, std::move(attrs)};
}

// ---- annotations ----
// An annotation is any copyable value; a lookup for A also finds annotations of a class derived from A,
// and the first match wins.

// Marks a field that the save and file writers skip.
struct NonSerialized {};

template <class A, class... T>
constexpr std::optional<A> FindAttribute(const std::tuple<T...>& attrs) {
    std::optional<A> found;
    std::apply(
        [&](const auto&... attr) {
            auto take = [&](const auto& a) {
                if constexpr (std::is_base_of_v<A, std::decay_t<decltype(a)>>) {
                    if (!found)
                        found.emplace(static_cast<const A&>(a));
                }
            };
            (void)take;
            (take(attr), ...);
        },
        attrs);
    return found;
}

template <class A, class... T>
constexpr bool HasAttribute(const std::tuple<T...>&) {
    return (std::is_base_of_v<A, T> || ...);
}

// The annotation A of a described field (or constant), or nothing.
template <class A, class Entry>
constexpr std::optional<A> GetAttribute(const Entry& entry) {
    return FindAttribute<A>(entry.attrs);
}
template <class A, class Entry>
constexpr bool HasAttribute(const Entry& entry) {
    return HasAttribute<A>(entry.attrs);
}

// Specialised by TAVREL_DESCRIBE; FullName is the type's name with its namespace ("Game.ActorData").
template <class T>
struct Describe;

template <class T>
concept Described = requires {
    Describe<T>::FullName;
    Describe<T>::Fields();
};

namespace detail {
template <class T>
constexpr bool DescriptionCoversType();
// ForEachField without the drift check, for the check itself.
template <class T, class Fn>
constexpr void ForEachListedField(Fn&& fn) {
    std::apply([&](const auto&... field) { (fn(field), ...); }, Describe<T>::Fields());
}
}  // namespace detail

// Calls fn(field) for every described field of T, in declaration order. Refuses to compile when the
// description leaves out a field of T (see "drift check" below): the check runs where a description
// is used, so that a unit that merely includes one compiles neither its field tuple nor the check.
template <Described T, class Fn>
constexpr void ForEachField(Fn&& fn) {
    static_assert(detail::DescriptionCoversType<T>(),
                  "the TAVREL_DESCRIBE of this type does not list every field of the type (C arrays count "
                  "per element)");
    detail::ForEachListedField<T>(fn);
}

template <Described T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<decltype(Describe<T>::Fields())>;
}

// Position of the field called `name` (ordinal comparison), or -1.
template <Described T>
constexpr int FieldIndex(std::string_view name) {
    int index = -1, i = 0;
    ForEachField<T>([&](const auto& field) {
        if (index < 0 && field.name == name)
            index = i;
        ++i;
    });
    return index;
}

// Calls fn(field) for the field called `name`; false when T has no such field.
template <Described T, class Fn>
constexpr bool VisitField(std::string_view name, Fn&& fn) {
    bool found = false;
    ForEachField<T>([&](const auto& field) {
        if (!found && field.name == name) {
            found = true;
            fn(field);
        }
    });
    return found;
}

// ---- static constants of a class ----
// One described static member: its name, the address of its value and its annotations.
template <class C, class V, class Attrs = std::tuple<>>
struct Constant {
    using Class = C;
    using Type = V;
    std::string_view name;
    const V* ptr;
    // No default initialiser: clang 14 would then need every annotation to be default-constructible.
    Attrs attrs;

    const V& Get() const { return *ptr; }
};

template <class C, class V, class... A>
constexpr Constant<C, V, std::tuple<A...>> MakeConstant(std::string_view name, const V* ptr,
                                                        std::tuple<A...> attrs) {
    return {name, ptr, std::move(attrs)};
}

// Specialised by TAVREL_CONSTANTS.
template <class T>
struct DescribeConstants;

template <class T>
concept ConstantsDescribed = requires {
    DescribeConstants<T>::Constants();
};

// Calls fn(constant) for every described constant of T, in declaration order.
template <ConstantsDescribed T, class Fn>
constexpr void ForEachConstant(Fn&& fn) {
    std::apply([&](const auto&... constant) { (fn(constant), ...); }, DescribeConstants<T>::Constants());
}

template <class T>
constexpr std::size_t ConstantCount() {
    if constexpr (ConstantsDescribed<T>) {
        return std::tuple_size_v<decltype(DescribeConstants<T>::Constants())>;
    } else {
        return 0;
    }
}

// ---- values from text ----
namespace detail {
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
template <class N>
std::optional<N> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
}  // namespace detail

// The value of type M that `text` writes (TextValueReader's rules), or nothing when the text does not
// parse or M's kind has no text form.
template <class M>
std::optional<M> ParseText(std::string_view text);

// Sets the field called `name` from `text` (ParseText's rules). False, and the object unchanged, when
// there is no such field or the text does not parse as its type.
template <Described T>
bool SetField(T& obj, std::string_view name, std::string_view text) {
    bool ok = false;
    VisitField<T>(name, [&](const auto& field) {
        using M = typename std::decay_t<decltype(field)>::Type;
        if (std::optional<M> value = ParseText<M>(text)) {
            field.Get(obj) = std::move(*value);
            ok = true;
        }
    });
    return ok;
}

// ---- drift check ----
namespace detail {
struct AnyInit {
    template <class U>
    operator U() const;  // never defined: only named in unevaluated checks
};
template <class T, std::size_t... I>
constexpr bool InitialisableWith(std::index_sequence<I...>) {
    return requires {
        T{((void)I, AnyInit{})...};
    };
}
// The size the described fields take when laid out in order; for a standard-layout class it equals
// sizeof(T) unless a field is missing.
template <class T>
constexpr std::size_t LaidOutSize() {
    std::size_t end = 0, align = 1;
    ForEachListedField<T>([&](const auto& field) {
        using M = typename std::decay_t<decltype(field)>::Type;
        end = (end + alignof(M) - 1) / alignof(M) * alignof(M) + sizeof(M);
        align = std::max(align, alignof(M));
    });
    end = (end + align - 1) / align * align;
    return end == 0 ? 1 : end;
}
// Converts only to a base class of T: counts the base subobjects that lead an aggregate's initialisers.
template <class T>
struct AnyBase {
    template <class U>
    requires(std::is_base_of_v<U, T> && !std::is_same_v<U, T>) operator U() const;
};
template <class T, std::size_t... I>
constexpr bool BaseInitialisableWith(std::index_sequence<I...>) {
    return requires {
        T{((void)I, AnyBase<T>{})...};
    };
}
template <class T, std::size_t N = 0>
constexpr std::size_t AggregateBaseCount() {
    if constexpr (N > 16 || !BaseInitialisableWith<T>(std::make_index_sequence<N + 1>{})) {
        return N;
    } else {
        return AggregateBaseCount<T, N + 1>();
    }
}
// Fields declared in T itself (an inherited field is described with its base).
template <class T>
constexpr std::size_t OwnFieldCount() {
    std::size_t n = 0;
    ForEachListedField<T>([&](const auto& field) {
        if constexpr (std::is_same_v<typename std::decay_t<decltype(field)>::Class, T>)
            ++n;
    });
    return n;
}
// True when an aggregate takes exactly N initialisers, one per field (a C array counts per element): N
// of them compile and N + 1 do not. Two trials rather than a count from zero, which would compile a
// number of conversions quadratic in the fields in every unit that includes a description.
template <class T, std::size_t N>
constexpr bool TakesExactly() {
    return InitialisableWith<T>(std::make_index_sequence<N>{}) &&
           !InitialisableWith<T>(std::make_index_sequence<N + 1>{});
}
template <class T>
constexpr bool DescriptionCoversType() {
    if constexpr (std::is_aggregate_v<T>) {
        return TakesExactly<T, AggregateBaseCount<T>() + OwnFieldCount<T>()>();
    } else if constexpr (std::is_standard_layout_v<T> && !std::is_polymorphic_v<T>) {
        return LaidOutSize<T>() == sizeof(T);
    } else {
        return true;
    }
}
}  // namespace detail

// For classes the compile-time check cannot measure (virtual functions, fields spread over bases): on
// a default-constructed object, true when the described fields follow each other without room for
// another field between them and the last one ends the object. A field missing before the first
// described one is not seen. Meant for a test beside such a class.
template <Described T>
bool FieldsFillObject() {
    const T obj{};
    const auto* base = reinterpret_cast<const unsigned char*>(&obj);
    std::size_t end = 0;
    bool first = true, ok = true;
    ForEachField<T>([&](const auto& field) {
        using M = typename std::decay_t<decltype(field)>::Type;
        auto at = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&field.Get(obj)) - base);
        if (!first && at != (end + alignof(M) - 1) / alignof(M) * alignof(M))
            ok = false;
        first = false;
        end = at + sizeof(M);
    });
    return ok && (end + alignof(T) - 1) / alignof(T) * alignof(T) == sizeof(T);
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
        if (m.value == value)
            return m.name;
    }
    return {};
}

// The member of that exact name (ordinal comparison), or nothing.
template <DescribedEnum E>
constexpr std::optional<E> EnumParse(std::string_view name) {
    for (const auto& m : DescribeEnum<E>::Members()) {
        if (m.name == name)
            return m.value;
    }
    return std::nullopt;
}

// The annotation A of an enumeration member, or nothing (also for a value that names no member).
template <class A, DescribedEnum E>
std::optional<A> EnumAttribute(E value) {
    std::optional<A> found;
    if constexpr (requires { DescribeEnum<E>::MemberAttributes(); }) {
        constexpr auto members = DescribeEnum<E>::Members();
        std::apply(
            [&](const auto&... attrs) {
                std::size_t i = 0;
                auto visit = [&](const auto& a) {
                    if (!found && members[i].value == value)
                        found = FindAttribute<A>(a);
                    ++i;
                };
                (visit(attrs), ...);
            },
            DescribeEnum<E>::MemberAttributes());
    }
    return found;
}

// ---- value kinds ----
// The kinds of value that described fields hold, as the text-shaped formats see them. The XML binding,
// the configuration assets and the table cell readers each read (and the XML binding writes) a value by
// visiting its kind, so a type that one of them takes the others take alike; each keeps its own
// spelling of the scalars where its files need one (table cells have their own number style).
enum class ValueKind { Bool, Integer, Float, String, Enum, List, Struct, Optional, Pointer, Other };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class M>
constexpr ValueKind KindOf() {
    using T = std::remove_const_t<M>;
    if constexpr (std::is_same_v<T, bool>) {
        return ValueKind::Bool;
    } else if constexpr (std::is_integral_v<T>) {
        return ValueKind::Integer;
    } else if constexpr (std::is_floating_point_v<T>) {
        return ValueKind::Float;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ValueKind::String;
    } else if constexpr (std::is_enum_v<T>) {
        return ValueKind::Enum;
    } else if constexpr (IsVector<T>::value) {
        return ValueKind::List;
    } else if constexpr (IsOptional<T>::value) {
        return ValueKind::Optional;
    } else if constexpr (IsSharedPtr<T>::value) {
        return ValueKind::Pointer;
    } else if constexpr (Described<T>) {
        return ValueKind::Struct;
    } else {
        return ValueKind::Other;
    }
}

// Calls the visitor's member for the kind of `value`: Bool, Integer, Float, String, Enum, List (a
// std::vector), Struct (a described class), Optional (a std::optional), Pointer (a std::shared_ptr), each
// with the value itself; Other(value) for any other type and for a kind the visitor has no member for.
// `value` may be const (writers). Gives what the member gives.
template <class M, class V>
decltype(auto) VisitValue(M& value, V&& visitor) {
    constexpr ValueKind kind = KindOf<M>();
    if constexpr (kind == ValueKind::Bool && requires { visitor.Bool(value); }) {
        return visitor.Bool(value);
    } else if constexpr (kind == ValueKind::Integer && requires { visitor.Integer(value); }) {
        return visitor.Integer(value);
    } else if constexpr (kind == ValueKind::Float && requires { visitor.Float(value); }) {
        return visitor.Float(value);
    } else if constexpr (kind == ValueKind::String && requires { visitor.String(value); }) {
        return visitor.String(value);
    } else if constexpr (kind == ValueKind::Enum && requires { visitor.Enum(value); }) {
        return visitor.Enum(value);
    } else if constexpr (kind == ValueKind::List && requires { visitor.List(value); }) {
        return visitor.List(value);
    } else if constexpr (kind == ValueKind::Struct && requires { visitor.Struct(value); }) {
        return visitor.Struct(value);
    } else if constexpr (kind == ValueKind::Optional && requires { visitor.Optional(value); }) {
        return visitor.Optional(value);
    } else if constexpr (kind == ValueKind::Pointer && requires { visitor.Pointer(value); }) {
        return visitor.Pointer(value);
    } else {
        return visitor.Other(value);
    }
}

// The scalars of a text: numbers with blanks (space, tab, line breaks) around them and an optional "+",
// flags ("true"/"false" in any case, "1"/"0"), texts as they stand, enumerations by member name or by
// number, an optional as its value. Each member gives false, and leaves the value as it was, when the
// text does not parse; lists, classes and pointers have no text form.
class TextValueReader {
  public:
    explicit TextValueReader(std::string_view text) : text_(text) {}

    bool Bool(bool& value) const {
        std::string_view t = TrimBlanks(text_);
        if (detail::EqualsNoCase(t, "true") || t == "1") {
            value = true;
        } else if (detail::EqualsNoCase(t, "false") || t == "0") {
            value = false;
        } else {
            return false;
        }
        return true;
    }
    template <class N>
    bool Integer(N& value) const {
        return Number(value);
    }
    template <class N>
    bool Float(N& value) const {
        return Number(value);
    }
    bool String(std::string& value) const {
        value = std::string(text_);
        return true;
    }
    template <class E>
    bool Enum(E& value) const {
        if constexpr (DescribedEnum<E>) {
            if (auto named = EnumParse<E>(TrimBlanks(text_))) {
                value = *named;
                return true;
            }
        }
        std::underlying_type_t<E> number{};
        if (!Number(number))
            return false;
        value = static_cast<E>(number);
        return true;
    }
    template <class T>
    bool Optional(std::optional<T>& value) const {
        T inner{};
        if (!VisitValue(inner, *this))
            return false;
        value = std::move(inner);
        return true;
    }
    template <class T>
    bool Other(T&) const {
        return false;
    }

  private:
    template <class N>
    bool Number(N& value) const {
        auto parsed = detail::ParseNumber<N>(text_);
        if (parsed)
            value = *parsed;
        return parsed.has_value();
    }
    std::string_view text_;
};

template <class M>
std::optional<M> ParseText(std::string_view text) {
    if constexpr (std::is_default_constructible_v<M>) {
        M value{};
        if (VisitValue(value, TextValueReader(text)))
            return value;
    }
    return std::nullopt;
}

// ---- the type registry ----
// Types put themselves here with TAVREL_REGISTER_TYPE so that a scan can list every type that carries
// an annotation (the UI panel registry does). Filled during static initialisation; read afterwards.
struct TypeEntry {
    std::string_view fullName;
    const std::type_info* type;
    // The annotation of exactly this type on the registered type, or null.
    const void* (*findAttribute)(const std::type_info& attribute);
};

class TypeRegistry {
  public:
    static bool Add(const TypeEntry& entry) {
        auto& all = Entries();
        for (const TypeEntry& e : all) {
            if (*e.type == *entry.type)
                return false;
        }
        auto at = std::lower_bound(all.begin(), all.end(), entry, [](const TypeEntry& a, const TypeEntry& b) {
            return a.fullName < b.fullName;
        });
        all.insert(at, entry);
        return true;
    }
    // Every registered type, ordered by full name.
    static const std::vector<TypeEntry>& All() { return Entries(); }

  private:
    static std::vector<TypeEntry>& Entries() {
        static std::vector<TypeEntry> entries;
        return entries;
    }
};

// Specialised by TAVREL_REGISTER_TYPE.
template <class T>
struct TypeAttributes;

template <class T>
constexpr auto TypeAttributeTuple() {
    if constexpr (requires { TypeAttributes<T>::Attributes(); }) {
        return TypeAttributes<T>::Attributes();
    } else {
        return std::tuple<>();
    }
}

// The annotation A (or one derived from it) of type T, or nothing.
template <class A, class T>
std::optional<A> GetTypeAttribute() {
    return FindAttribute<A>(TypeAttributeTuple<T>());
}

namespace detail {
template <class T>
const void* FindTypeAttribute(const std::type_info& attribute) {
    static const auto attrs = TypeAttributeTuple<T>();
    const void* found = nullptr;
    std::apply(
        [&](const auto&... a) {
            ((found = (!found && typeid(a) == attribute) ? static_cast<const void*>(&a) : found), ...);
        },
        attrs);
    return found;
}
template <class T>
bool RegisterType(std::string_view fullName) {
    return TypeRegistry::Add({fullName, &typeid(T), &FindTypeAttribute<T>});
}
}  // namespace detail

// Every registered type that carries annotation A (of exactly that type), ordered by full name.
template <class A>
std::vector<std::pair<const TypeEntry*, const A*>> TypesWithAttribute() {
    std::vector<std::pair<const TypeEntry*, const A*>> result;
    for (const TypeEntry& entry : TypeRegistry::All()) {
        if (const void* a = entry.findAttribute(typeid(A)))
            result.emplace_back(&entry, static_cast<const A*>(a));
    }
    return result;
}

}  // namespace engine::reflect

// Describes class Type under FullName with its fields in declaration order. Use at global scope.
// Every field is listed (a field the formats skip carries NonSerialized): where the fields are visited,
// an aggregate whose field count differs from the list, or a standard-layout class whose size the
// listed fields do not fill, does not compile. Fields() is a template (S is always Type) so that its
// tuple is only built in the units that use it.
#define TAVREL_DESCRIBE(Type, FullNameText, ...)                                                     \
    template <>                                                                                      \
    struct engine::reflect::Describe<Type> {                                                         \
        using Self = Type;                                                                           \
        static constexpr std::string_view FullName = FullNameText;                                   \
        template <class S = Self>                                                                    \
        static constexpr auto Fields() {                                                             \
            return TAVREL_PP_TUPLE_TAIL(0 TAVREL_PP_FOR_EACH(TAVREL_DESCRIBE_FIELD_T, __VA_ARGS__)); \
        }                                                                                            \
    };
#define TAVREL_DESCRIBE_FIELD_T(member)                                         \
    , ::engine::reflect::MakeField(TAVREL_PP_STR(TAVREL_PP_ENTRY_NAME(member)), \
                                   &S::TAVREL_PP_ENTRY_NAME(member), TAVREL_PP_ENTRY_ATTRS(member))
#define TAVREL_PP_STR(x) TAVREL_PP_STR_I(x)
#define TAVREL_PP_STR_I(x) #x

#define TAVREL_ENUM_MEMBER(member)                                                   \
    ::engine::reflect::EnumMember<Self>{TAVREL_PP_STR(TAVREL_PP_ENTRY_NAME(member)), \
                                        Self::TAVREL_PP_ENTRY_NAME(member)},
#define TAVREL_ENUM_ATTRS(member) , TAVREL_PP_ENTRY_ATTRS(member)

// Describes enumeration E under FullName with its members. Use at global scope.
#define TAVREL_ENUM(E, FullNameText, ...)                                                      \
    template <>                                                                                \
    struct engine::reflect::DescribeEnum<E> {                                                  \
        using Self = E;                                                                        \
        static constexpr std::string_view FullName = FullNameText;                             \
        static constexpr auto Members() {                                                      \
            return std::array{TAVREL_PP_FOR_EACH(TAVREL_ENUM_MEMBER, __VA_ARGS__)};            \
        }                                                                                      \
        static constexpr auto MemberAttributes() {                                             \
            return TAVREL_PP_TUPLE_TAIL(0 TAVREL_PP_FOR_EACH(TAVREL_ENUM_ATTRS, __VA_ARGS__)); \
        }                                                                                      \
    };
#define TAVREL_PP_TUPLE_TAIL(...) TAVREL_PP_TUPLE_TAIL_I(__VA_ARGS__)
#define TAVREL_PP_TUPLE_TAIL_I(first, ...) std::make_tuple(__VA_ARGS__)

// Describes static members of Type (constants such as the keys of a string-constant enumeration), in
// declaration order, each as `name` or `(name, annotations...)`. Use at global scope.
#define TAVREL_CONSTANTS(Type, ...)                                                            \
    template <>                                                                                \
    struct engine::reflect::DescribeConstants<Type> {                                          \
        using Self = Type;                                                                     \
        template <class S = Self>                                                              \
        static constexpr auto Constants() {                                                    \
            return TAVREL_PP_TUPLE_TAIL(0 TAVREL_PP_FOR_EACH(TAVREL_CONSTANT_T, __VA_ARGS__)); \
        }                                                                                      \
    };
#define TAVREL_CONSTANT_T(member)                                                     \
    , ::engine::reflect::MakeConstant<S>(TAVREL_PP_STR(TAVREL_PP_ENTRY_NAME(member)), \
                                         &S::TAVREL_PP_ENTRY_NAME(member), TAVREL_PP_ENTRY_ATTRS(member))

// Puts Type into the type registry under FullName with the given annotations. Use at global scope in
// a file that the program links (a registration in an otherwise unreferenced object of a static
// library is dropped by the linker).
#define TAVREL_REGISTER_TYPE(Type, FullNameText, ...)                                                      \
    template <>                                                                                            \
    struct engine::reflect::TypeAttributes<Type> {                                                         \
        static constexpr auto Attributes() { return std::make_tuple(__VA_ARGS__); }                        \
        static inline const bool registered = ::engine::reflect::detail::RegisterType<Type>(FullNameText); \
    };
