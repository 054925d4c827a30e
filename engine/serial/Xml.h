// XML binding of described types (engine/reflect/Describe.h): an object becomes one element named
// after its type, each described field one child element named after the field, in declaration
// order. Numbers are written in the shortest text that reads back to the same value, booleans as
// "true"/"false", enumerations by member name, lists as one child element per item named after the
// item's type ("int", "string", "float", "double", "boolean", or the described type's name).
//
// Reading is the reverse; a field without its element keeps its value. Documents are parsed with
// their declaration kept; a document type declaration (and so any entity it would define, internal
// or external) is refused, never processed. Errors throw engine::XmlError. Main thread only.
#pragma once

#include <fmt/format.h>
#include <charconv>
#include <cstdint>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Text.h"
#include "engine/reflect/Describe.h"

namespace engine {

class XmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace xml {

// Parses a whole document; throws XmlError on malformed text or a document type declaration.
void Parse(pugi::xml_document& doc, std::string_view text);
// The document as UTF-8 text with an XML declaration, indented.
std::string ToText(const pugi::xml_document& doc);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The element name of a value of type T standing alone (root or list item).
template <class T>
constexpr std::string_view TypeElementName() {
    if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return "unsignedByte";
    } else if constexpr (reflect::DescribedEnum<T>) {
        return ShortName(reflect::DescribeEnum<T>::FullName);
    } else {
        static_assert(reflect::Described<T>, "type has no XML element name");
        return ShortName(reflect::Describe<T>::FullName);
    }
}

[[noreturn]] inline void Fail(pugi::xml_node node, std::string_view what) {
    throw XmlError(fmt::format("XML element <{0}>: {1}", node.name(), what));
}

template <class T>
void WriteValue(pugi::xml_node node, const T& value);
template <class T>
void ReadValue(pugi::xml_node node, T& value);

template <reflect::Described T>
void WriteFields(pugi::xml_node node, const T& obj) {
    reflect::ForEachField<T>([&](const auto& field) {
        WriteValue(node.append_child(std::string(field.name).c_str()), field.Get(obj));
    });
}

template <reflect::Described T>
void ReadFields(pugi::xml_node node, T& obj) {
    reflect::ForEachField<T>([&](const auto& field) {
        pugi::xml_node child = node.child(std::string(field.name).c_str());
        if (child)
            ReadValue(child, field.Get(obj));
    });
}

template <class T>
void WriteValue(pugi::xml_node node, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        node.text().set(value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, std::string>) {
        node.text().set(value.c_str());
    } else if constexpr (std::is_arithmetic_v<T>) {
        node.text().set(fmt::format("{}", value).c_str());
    } else if constexpr (reflect::DescribedEnum<T>) {
        std::string_view name = reflect::EnumName(value);
        if (name.empty()) {
            Fail(node, fmt::format("{0} is not a member of {1}", static_cast<long long>(value),
                                   reflect::DescribeEnum<T>::FullName));
        }
        node.text().set(std::string(name).c_str());
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        for (const Item& item : value)
            WriteValue(node.append_child(std::string(TypeElementName<Item>()).c_str()), item);
    } else {
        WriteFields(node, value);
    }
}

template <class T>
void ReadValue(pugi::xml_node node, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        std::string_view t = node.text().get();
        if (t == "true" || t == "1") {
            value = true;
        } else if (t == "false" || t == "0") {
            value = false;
        } else {
            Fail(node, fmt::format("'{0}' is not a boolean", t));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = node.text().get();
    } else if constexpr (std::is_arithmetic_v<T>) {
        const std::string_view t = TrimBlanks(node.text().get());
        T parsed{};
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            Fail(node, fmt::format("'{0}' is not a number of this field", t));
        }
        value = parsed;
    } else if constexpr (reflect::DescribedEnum<T>) {
        std::string_view t = node.text().get();
        auto parsed = reflect::EnumParse<T>(t);
        if (!parsed)
            Fail(node, fmt::format("'{0}' is not a member of {1}", t, reflect::DescribeEnum<T>::FullName));
        value = *parsed;
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        value.clear();
        const std::string itemName(TypeElementName<Item>());
        for (pugi::xml_node child : node.children(itemName.c_str())) {
            Item item{};
            ReadValue(child, item);
            value.push_back(std::move(item));
        }
    } else {
        ReadFields(node, value);
    }
}

// A whole document holding one T.
template <reflect::Described T>
std::string WriteDocument(const T& obj) {
    pugi::xml_document doc;
    WriteValue(doc.append_child(std::string(TypeElementName<T>()).c_str()), obj);
    return ToText(doc);
}

template <reflect::Described T>
void ReadDocument(std::string_view text, T& obj) {
    pugi::xml_document doc;
    Parse(doc, text);
    pugi::xml_node root = doc.document_element();
    if (TypeElementName<T>() != root.name()) {
        throw XmlError(fmt::format("XML root element <{0}> is not <{1}>", root.name(), TypeElementName<T>()));
    }
    ReadValue(root, obj);
}

}  // namespace xml
}  // namespace engine
