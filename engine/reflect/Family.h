// Families of described classes: a polymorphic base and the derived classes that a file may name, so
// that a reader builds the derived class a document asks for (the XML binding's `xsi:type`). Used by
// the file formats in engine/serial and the file classes of the level and story scripts.
//
// A family is declared once, at global scope, after the base and every derived class are described:
//
//     TAVREL_FAMILY(StoryItem, "Game.Story.StoryItem", StoryHeadShow, StoryHeadTalk)
//
// Each derived class is known by the short name of its description ("StoryHeadShow"), is built by its
// default constructor (the family's factory) and is read and written through its own description, which
// lists the base's fields first. The list is closed and lives in a header: readers are templates that
// visit the fields with their real types, and a registration from a file that nothing else references
// would be dropped by the linker. The declaration refuses to compile when the base has no virtual
// destructor, a member is not derived from it, is not described or not default-constructible, or two
// members share a name. Any thread (the tables are constant after static initialisation).
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/reflect/Describe.h"

namespace engine::reflect {

// Specialised by TAVREL_FAMILY: FullName of the base and the member classes.
template <class Base>
struct DescribeFamily;

template <class Base>
concept Family = requires {
    DescribeFamily<Base>::FullName;
    typename DescribeFamily<Base>::Members;
};

// The name a file gives a member of a family.
template <Described D>
constexpr std::string_view DerivedName() {
    return ShortName(Describe<D>::FullName);
}

// One member of a family, for callers that need it at run time: its name, its type and its factory.
template <class Base>
struct DerivedType {
    std::string_view name;
    const std::type_info* type;
    std::shared_ptr<Base> (*create)();
};

namespace detail {
template <class Fn, class... D>
constexpr bool AnyMember(std::tuple<D...>*, Fn&& fn) {
    return (fn(std::type_identity<D>{}) || ...);
}
template <class Base, class... D>
constexpr bool FamilyIsSound(std::tuple<D...>*) {
    static_assert(std::has_virtual_destructor_v<Base>, "a family's base needs a virtual destructor");
    static_assert((std::is_base_of_v<Base, D> && ...), "every member of a family derives from its base");
    static_assert((Described<D> && ...), "every member of a family is described");
    static_assert((std::is_default_constructible_v<D> && ...),
                  "every member of a family is default-constructible");
    constexpr std::array<std::string_view, sizeof...(D)> names{DerivedName<D>()...};
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j])
                return false;
        }
    }
    return true;
}
}  // namespace detail

// Calls fn(std::type_identity<D>{}) for the member D called `name`; false when the family has none.
template <Family Base, class Fn>
bool VisitDerivedByName(std::string_view name, Fn&& fn) {
    return detail::AnyMember(static_cast<typename DescribeFamily<Base>::Members*>(nullptr), [&](auto id) {
        using D = typename decltype(id)::type;
        if (DerivedName<D>() != name)
            return false;
        fn(id);
        return true;
    });
}

// Calls fn(D&) (const D& for a const object) for the member whose class is exactly obj's dynamic class;
// false when obj is of no member class (the base itself, or a class the family does not list).
template <class B, class Fn>
requires Family<std::remove_const_t<B>>
bool VisitDerived(B& obj, Fn&& fn) {
    using Base = std::remove_const_t<B>;
    return detail::AnyMember(static_cast<typename DescribeFamily<Base>::Members*>(nullptr), [&](auto id) {
        using D = typename decltype(id)::type;
        if (typeid(obj) != typeid(D))
            return false;
        if constexpr (std::is_const_v<B>) {
            fn(static_cast<const D&>(obj));
        } else {
            fn(static_cast<D&>(obj));
        }
        return true;
    });
}

// Every member of the family, in the order the declaration lists them.
template <Family Base>
const std::vector<DerivedType<Base>>& DerivedTypes() {
    static const std::vector<DerivedType<Base>> types = [] {
        std::vector<DerivedType<Base>> all;
        detail::AnyMember(static_cast<typename DescribeFamily<Base>::Members*>(nullptr), [&](auto id) {
            using D = typename decltype(id)::type;
            all.push_back(
                {DerivedName<D>(), &typeid(D), [] { return std::shared_ptr<Base>(std::make_shared<D>()); }});
            return false;
        });
        return all;
    }();
    return types;
}

// A new object of the member called `name`, or null when the family has none.
template <Family Base>
std::shared_ptr<Base> CreateDerived(std::string_view name) {
    for (const DerivedType<Base>& type : DerivedTypes<Base>()) {
        if (type.name == name)
            return type.create();
    }
    return nullptr;
}

}  // namespace engine::reflect

// Declares the family of Base (FullName is the base's own name, "Game.Story.StoryItem") with the
// derived classes a file may name. Use at global scope after every class it lists is described.
#define TAVREL_FAMILY(Base, FullNameText, ...)                                                  \
    template <>                                                                                 \
    struct engine::reflect::DescribeFamily<Base> {                                              \
        static constexpr std::string_view FullName = FullNameText;                              \
        using Members = std::tuple<__VA_ARGS__>;                                                \
    };                                                                                          \
    static_assert(::engine::reflect::detail::FamilyIsSound<Base>(                               \
                      static_cast<::engine::reflect::DescribeFamily<Base>::Members*>(nullptr)), \
                  "TAVREL_FAMILY(" #Base ") lists two classes of the same name");
