// XML binding of described types (engine/reflect/Describe.h): an object becomes one element named
// after its type, each described field one child element named after the field, in declaration
// order. Numbers are written in the shortest text that reads back to the same value, booleans as
// "true"/"false", enumerations by member name, lists as one child element per item named after the
// item's type ("int", "string", "float", "double", "boolean", or the described type's name); an empty
// optional is left out. Values are visited by their kind (engine/reflect VisitValue) and scalars read
// by the type descriptions' text rules, as the other text formats read them.
//
// Objects held by `std::shared_ptr` are written like the object; a null member is left out and a null
// list item is an element with xsi:nil="true". A pointer to the base of a family
// (engine/reflect/Family.h) names the object's class in xsi:type="Name" (the short name of its
// description), and its element is named after the base, so a list of StoryItem pointers holds
// <StoryItem xsi:type="StoryHeadTalk">...</StoryItem> elements; the root then declares the prefix
// (xmlns:xsi), and a document without it is written without. An object of a class that its family does
// not list cannot be written.
//
// Annotations (engine/serial/XmlAnnotations.h) change a field's layout: an attribute instead of an
// element, another name, named list items, a list without a wrapper (an empty wrapped list is left
// out); a NonSerialized field is skipped both ways. An object deriving from SerializationCallbacks is
// written as OnBeforeSerialize leaves a copy of it, and OnAfterDeserialize runs once its fields are
// read (it may throw XmlError to fail the read).
//
// Reading is the reverse; a field without its element keeps its value. The xsi prefix is the one a
// declaration binds to the XML Schema instance namespace ("xsi" when none does). An element of a
// family without xsi:type is the base, when the base is a described, concrete class. An xsi:type that
// names no member of the family fails the read with the element and the name; ReadDocument then leaves
// its object as it was. Documents are parsed with their declaration kept; a document type declaration
// (and so any entity it would define, internal or external) is refused, never processed. Errors throw
// engine::XmlError. Main thread only.
#pragma once

#include <fmt/format.h>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/SerializationCallbacks.h"
#include "engine/core/Text.h"
#include "engine/reflect/Describe.h"
#include "engine/reflect/Family.h"
#include "engine/serial/XmlAnnotations.h"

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

inline constexpr const char* kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

// The name of the XML Schema instance attribute `local` ("type", "nil") as node spells it: with the
// prefix that a declaration on the node or an ancestor binds to the namespace, else with "xsi".
std::string XsiAttributeName(pugi::xml_node node, std::string_view local);
// Declares the xsi prefix on the root element when an element below it carries an xsi attribute.
void DeclareXsiWhereUsed(pugi::xml_node root);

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
    } else if constexpr (reflect::IsSharedPtr<T>::value) {
        using P = typename T::element_type;
        if constexpr (reflect::Family<P>) {
            return ShortName(reflect::DescribeFamily<P>::FullName);
        } else {
            return TypeElementName<P>();
        }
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

template <class T>
inline constexpr bool kNoXmlForm = false;

// The text of a scalar kept in an attribute (XmlAttribute), and its reverse; `name` names the
// attribute in an error.
template <class T>
std::string ScalarText(pugi::xml_node node, std::string_view name, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return fmt::format("{}", value);
    } else if constexpr (reflect::DescribedEnum<T>) {
        std::string_view member = reflect::EnumName(value);
        if (member.empty()) {
            Fail(node, fmt::format("attribute {0}: {1} is not a member of {2}", name,
                                   static_cast<long long>(value), reflect::DescribeEnum<T>::FullName));
        }
        return std::string(member);
    } else {
        static_assert(std::is_same_v<T, bool>, "only scalars can be XML attributes");
    }
}

template <class T>
void ScalarFromText(pugi::xml_node node, std::string_view name, std::string_view t, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (t == "true" || t == "1") {
            value = true;
        } else if (t == "false" || t == "0") {
            value = false;
        } else {
            Fail(node, fmt::format("attribute {0}: '{1}' is not a boolean", name, t));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = std::string(t);
    } else if constexpr (std::is_arithmetic_v<T>) {
        t = TrimBlanks(t);
        T parsed{};
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            Fail(node, fmt::format("attribute {0}: '{1}' is not a number of this field", name, t));
        value = parsed;
    } else if constexpr (reflect::DescribedEnum<T>) {
        auto parsed = reflect::EnumParse<T>(t);
        if (!parsed) {
            Fail(node, fmt::format("attribute {0}: '{1}' is not a member of {2}", name, t,
                                   reflect::DescribeEnum<T>::FullName));
        }
        value = *parsed;
    } else {
        static_assert(std::is_same_v<T, bool>, "only scalars can be XML attributes");
    }
}

template <reflect::Described T>
void WriteFieldsAsStored(pugi::xml_node node, const T& obj) {
    reflect::ForEachField<T>([&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (!Annotated<reflect::NonSerialized, F>) {
            const auto& value = field.Get(obj);
            const std::string name(XmlFieldName(field));
            if constexpr (Annotated<XmlAttribute, F>) {
                node.append_attribute(name.c_str()) = ScalarText(node, name, value).c_str();
            } else if constexpr (Annotated<XmlFlat, F>) {
                for (const auto& item : value)
                    WriteValue(node.append_child(name.c_str()), item);
            } else if constexpr (Annotated<XmlItem, F>) {
                if (value.empty())
                    return;
                pugi::xml_node list = node.append_child(name.c_str());
                const std::string itemName(reflect::GetAttribute<XmlItem>(field)->name);
                for (const auto& item : value)
                    WriteValue(list.append_child(itemName.c_str()), item);
            } else {
                using M = std::decay_t<decltype(value)>;
                if constexpr (reflect::IsSharedPtr<M>::value || reflect::IsOptional<M>::value) {
                    if (!value)
                        return;
                }
                WriteValue(node.append_child(name.c_str()), value);
            }
        }
    });
}

// An object with serialisation callbacks is written as OnBeforeSerialize leaves a copy of it.
template <reflect::Described T>
void WriteFields(pugi::xml_node node, const T& obj) {
    if constexpr (std::is_base_of_v<SerializationCallbacks, T>) {
        T stored = obj;
        stored.OnBeforeSerialize();
        WriteFieldsAsStored(node, stored);
    } else {
        WriteFieldsAsStored(node, obj);
    }
}

template <reflect::Described T>
void ReadFieldsAsStored(pugi::xml_node node, T& obj) {
    reflect::ForEachField<T>([&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (!Annotated<reflect::NonSerialized, F>) {
            auto& value = field.Get(obj);
            const std::string name(XmlFieldName(field));
            if constexpr (Annotated<XmlAttribute, F>) {
                if (pugi::xml_attribute attr = node.attribute(name.c_str()))
                    ScalarFromText(node, name, attr.value(), value);
            } else if constexpr (Annotated<XmlFlat, F> || Annotated<XmlItem, F>) {
                using Item = typename std::decay_t<decltype(value)>::value_type;
                pugi::xml_node list = node;
                std::string itemName = name;
                if constexpr (Annotated<XmlItem, F>) {
                    list = node.child(name.c_str());
                    if (!list)
                        return;
                    itemName = std::string(reflect::GetAttribute<XmlItem>(field)->name);
                }
                value.clear();
                for (pugi::xml_node child : list.children(itemName.c_str())) {
                    Item item{};
                    ReadValue(child, item);
                    value.push_back(std::move(item));
                }
            } else {
                if (pugi::xml_node child = node.child(name.c_str()))
                    ReadValue(child, value);
            }
        }
    });
    engine::AfterLoad(obj);
}

// The name of T's XmlKey field, or an empty view.
template <reflect::Described T>
constexpr std::string_view KeyAttributeName() {
    std::string_view key;
    reflect::ForEachField<T>([&](const auto& field) {
        if constexpr (Annotated<XmlKey, std::decay_t<decltype(field)>>) {
            if (key.empty())
                key = XmlFieldName(field);
        }
    });
    return key;
}

template <reflect::Described T>
void ReadFields(pugi::xml_node node, T& obj) {
    constexpr std::string_view key = KeyAttributeName<T>();
    if constexpr (key.empty()) {
        ReadFieldsAsStored(node, obj);
    } else {
        try {
            ReadFieldsAsStored(node, obj);
        } catch (const XmlError& e) {
            throw XmlError(fmt::format("{0} {1}={2}: {3}", node.name(), key,
                                       node.attribute(std::string(key).c_str()).value(), e.what()));
        }
    }
}

// Writes a value into its element, by its kind.
struct ValueWriter {
    pugi::xml_node node;

    void Bool(bool value) { node.text().set(value ? "true" : "false"); }
    template <class N>
    void Integer(const N& value) {
        node.text().set(fmt::format("{}", value).c_str());
    }
    template <class N>
    void Float(const N& value) {
        node.text().set(fmt::format("{}", value).c_str());
    }
    void String(const std::string& value) { node.text().set(value.c_str()); }
    template <class E>
    void Enum(const E& value) {
        static_assert(reflect::DescribedEnum<E>, "an enumeration in XML is described with TAVREL_ENUM");
        std::string_view name = reflect::EnumName(value);
        if (name.empty()) {
            Fail(node, fmt::format("{0} is not a member of {1}", static_cast<long long>(value),
                                   reflect::DescribeEnum<E>::FullName));
        }
        node.text().set(std::string(name).c_str());
    }
    template <class Item>
    void List(const std::vector<Item>& value) {
        for (const Item& item : value)
            WriteValue(node.append_child(std::string(TypeElementName<Item>()).c_str()), item);
    }
    template <class T>
    void Struct(const T& value) {
        WriteFields(node, value);
    }
    template <class T>
    void Optional(const std::optional<T>& value) {
        if (value)
            WriteValue(node, *value);
    }
    template <class P>
    void Pointer(const std::shared_ptr<P>& value) {
        if (!value) {
            node.append_attribute("xsi:nil") = "true";
        } else if constexpr (reflect::Family<P>) {
            const P& obj = *value;
            const bool listed = reflect::VisitDerived(obj, [&](const auto& derived) {
                using D = std::decay_t<decltype(derived)>;
                node.append_attribute("xsi:type") = std::string(reflect::DerivedName<D>()).c_str();
                WriteFields(node, derived);
            });
            if (!listed) {
                if constexpr (reflect::Described<P>) {
                    if (typeid(obj) == typeid(P)) {
                        WriteFields(node, obj);
                        return;
                    }
                }
                Fail(node, fmt::format("the object is of a class that {0} does not list",
                                       reflect::DescribeFamily<P>::FullName));
            }
        } else {
            WriteValue(node, *value);
        }
    }
    template <class T>
    void Other(const T&) {
        static_assert(kNoXmlForm<T>, "type has no XML form");
    }
};

template <reflect::Family P>
std::shared_ptr<P> ReadFamilyMember(pugi::xml_node node);

// Reads a value from its element, by its kind; scalars by the type descriptions' text rules.
struct ValueReader {
    pugi::xml_node node;

    void Bool(bool& value) const {
        if (!Text().Bool(value))
            Fail(node, fmt::format("'{0}' is not a boolean", node.text().get()));
    }
    template <class N>
    void Integer(N& value) const {
        if (!Text().Integer(value))
            NotANumber();
    }
    template <class N>
    void Float(N& value) const {
        if (!Text().Float(value))
            NotANumber();
    }
    void String(std::string& value) const { value = node.text().get(); }
    template <class E>
    void Enum(E& value) const {
        static_assert(reflect::DescribedEnum<E>, "an enumeration in XML is described with TAVREL_ENUM");
        if (!Text().Enum(value)) {
            Fail(node, fmt::format("'{0}' is not a member of {1}", node.text().get(),
                                   reflect::DescribeEnum<E>::FullName));
        }
    }
    template <class Item>
    void List(std::vector<Item>& value) const {
        value.clear();
        const std::string itemName(TypeElementName<Item>());
        for (pugi::xml_node child : node.children(itemName.c_str())) {
            Item item{};
            ReadValue(child, item);
            value.push_back(std::move(item));
        }
    }
    template <class T>
    void Struct(T& value) const {
        ReadFields(node, value);
    }
    template <class T>
    void Optional(std::optional<T>& value) const {
        T inner = value ? *value : T{};
        ReadValue(node, inner);
        value = std::move(inner);
    }
    template <class P>
    void Pointer(std::shared_ptr<P>& value) const {
        std::string_view nil = node.attribute(XsiAttributeName(node, "nil").c_str()).value();
        if (nil == "true" || nil == "1") {
            value.reset();
        } else if constexpr (reflect::Family<P>) {
            value = ReadFamilyMember<P>(node);
        } else {
            auto obj = std::make_shared<P>();
            ReadValue(node, *obj);
            value = std::move(obj);
        }
    }
    template <class T>
    void Other(T&) const {
        static_assert(kNoXmlForm<T>, "type has no XML form");
    }

  private:
    reflect::TextValueReader Text() const { return reflect::TextValueReader(node.text().get()); }
    [[noreturn]] void NotANumber() const {
        Fail(node, fmt::format("'{0}' is not a number of this field", TrimBlanks(node.text().get())));
    }
};

template <class T>
void WriteValue(pugi::xml_node node, const T& value) {
    reflect::VisitValue(value, ValueWriter{node});
}

template <class T>
void ReadValue(pugi::xml_node node, T& value) {
    reflect::VisitValue(value, ValueReader{node});
}

// The object that a family element names with xsi:type (the base without one, when it is concrete).
template <reflect::Family P>
std::shared_ptr<P> ReadFamilyMember(pugi::xml_node node) {
    constexpr std::string_view family = reflect::DescribeFamily<P>::FullName;
    std::shared_ptr<P> read;
    pugi::xml_attribute type = node.attribute(XsiAttributeName(node, "type").c_str());
    std::string_view name = type.value();
    if (auto colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    if constexpr (reflect::Described<P> && !std::is_abstract_v<P>) {
        if (!type || name == ShortName(family)) {
            auto obj = std::make_shared<P>();
            ReadFields(node, *obj);
            return obj;
        }
    }
    if (!type)
        Fail(node, fmt::format("no xsi:type names the class of this {0}", family));
    const bool known = reflect::VisitDerivedByName<P>(name, [&](auto id) {
        auto obj = std::make_shared<typename decltype(id)::type>();
        ReadFields(node, *obj);
        read = std::move(obj);
    });
    if (!known)
        Fail(node, fmt::format("xsi:type '{0}' names no class of {1}", name, family));
    return read;
}

// A whole document holding one T.
template <reflect::Described T>
std::string WriteDocument(const T& obj) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(std::string(TypeElementName<T>()).c_str());
    WriteValue(root, obj);
    DeclareXsiWhereUsed(root);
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
    if constexpr (std::is_copy_assignable_v<T>) {
        T read = obj;
        ReadValue(root, read);
        obj = std::move(read);
    } else {
        ReadValue(root, obj);
    }
}

}  // namespace xml
}  // namespace engine
