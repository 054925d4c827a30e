#include "engine/serial/Xml.h"

#include <sstream>

namespace engine::xml {

void Parse(pugi::xml_document& doc, std::string_view text) {
    // parse_doctype keeps a DOCTYPE as a node so that it can be refused; pugixml never expands
    // entities beyond the predefined ones, and a document that declares any is not accepted at all.
    // parse_ws_pcdata_single keeps a text that is all blanks (a string field of spaces reads back as
    // written) while the indentation between elements is still dropped. Line ends are not normalised:
    // the writer puts a text's carriage returns out as they are, so they must read back the same.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_declaration |
                             pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result) {
        throw XmlError(fmt::format("XML parse error at byte {0}: {1}", result.offset, result.description()));
    }
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_doctype)
            throw XmlError("XML document type declarations are not allowed");
    }
    if (!doc.document_element())
        throw XmlError("XML document has no root element");
}

std::string XsiAttributeName(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node n = node; n.type() == pugi::node_element; n = n.parent()) {
        for (pugi::xml_attribute a : n.attributes()) {
            std::string_view name = a.name();
            if (name.starts_with("xmlns:") && std::string_view(a.value()) == kXsiNamespace)
                return fmt::format("{0}:{1}", name.substr(6), local);
        }
    }
    return fmt::format("xsi:{0}", local);
}

void DeclareXsiWhereUsed(pugi::xml_node root) {
    auto usesXsi = [](pugi::xml_node n) {
        for (pugi::xml_attribute a : n.attributes()) {
            if (std::string_view(a.name()).starts_with("xsi:"))
                return true;
        }
        return false;
    };
    if (usesXsi(root) || root.find_node(usesXsi))
        root.prepend_attribute("xmlns:xsi") = kXsiNamespace;
}

std::string ToText(const pugi::xml_document& doc) {
    pugi::xml_document out;
    pugi::xml_node decl = out.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    for (pugi::xml_node node : doc.children()) {
        if (node.type() != pugi::node_declaration)
            out.append_copy(node);
    }
    std::ostringstream text;
    out.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

}  // namespace engine::xml
