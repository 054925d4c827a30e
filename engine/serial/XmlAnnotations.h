// Field annotations of the XML binding (engine/serial/Xml.h) for files whose layout is not the
// binding's default of one child element per field: level files keep scalars in attributes, rename
// members, name list items and repeat some lists without a wrapper. They ride on a field's description
// like any annotation: `(ActorId, engine::xml::XmlAttribute{}, engine::xml::XmlName{"Id"})`.
// A field marked engine::reflect::NonSerialized is neither written nor read. Any thread (plain values).
#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/reflect/Describe.h"

namespace engine::xml {

// A scalar (number, flag, text, enumeration) written as an attribute of the object's element.
struct XmlAttribute {};
// The element or attribute name, when it is not the field's name.
struct XmlName {
    std::string_view name;
};
// A list wrapped in the field's element whose items are elements of this name (not the item type's).
struct XmlItem {
    std::string_view name;
};
// A list written as one element per item, each named after the field, without a wrapper.
struct XmlFlat {};
// The attribute that identifies an element: a read that fails below it names the element with this
// attribute's text ("Action Guid=5: ...").
struct XmlKey {};

namespace detail {
template <class A, class Tuple>
struct TupleHasAnnotation : std::false_type {};
template <class A, class... T>
struct TupleHasAnnotation<A, std::tuple<T...>> : std::bool_constant<(std::is_base_of_v<A, T> || ...)> {};
}  // namespace detail

// Whether a described field (its Field type) carries annotation A; usable in `if constexpr`.
template <class A, class F>
inline constexpr bool Annotated =
    detail::TupleHasAnnotation<A, std::decay_t<decltype(std::declval<const F&>().attrs)>>::value;

// The name a field has in a document: its XmlName, else the field's own.
template <class F>
constexpr std::string_view XmlFieldName(const F& field) {
    if constexpr (Annotated<XmlName, F>)
        return reflect::GetAttribute<XmlName>(field)->name;
    else
        return field.name;
}

}  // namespace engine::xml
