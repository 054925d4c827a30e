/*
 * Turns a list of named values into one of two JSON texts. DotToString_TapTap builds its text by
 * hand, with # before each name, and relies on Escape for names and texts; DotToJson leaves the
 * escaping to the JSON library. Both write a missing text as an empty one, but a record without
 * values gives an empty string in the first and {} in the second.
 */
#include "data/DotHelper.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace SDK {

namespace {

// The text as a JSON string's contents: quote, backslash and control characters escaped.
std::string Escape(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                else
                    out += c;
        }
    }
    return out;
}

}  // namespace

std::string DotHelper::DotToString_TapTap(const DotValues& dot) {
    if (!dot || dot->empty())
        return "";
    std::string items;
    for (const DotValue& v : *dot) {
        if (!items.empty())
            items += ",";
        if (const auto* number = std::get_if<std::int64_t>(&v.value)) {
            items += fmt::format("\"#{0}\":{1}", Escape(v.name), *number);
        } else {
            const auto* text = std::get_if<std::string>(&v.value);
            items += fmt::format("\"#{0}\":\"{1}\"", Escape(v.name), text ? Escape(*text) : "");
        }
    }
    return "{" + items + "}";
}

std::string DotHelper::DotToJson(const DotValues& dot) {
    if (!dot)
        return "";
    // The ordered variant keeps the record's field order; the plain one sorts by name.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const DotValue& v : *dot) {
        if (const auto* number = std::get_if<std::int64_t>(&v.value))
            j[v.name] = *number;
        else if (const auto* text = std::get_if<std::string>(&v.value))
            j[v.name] = *text;
        else
            j[v.name] = "";
    }
    // An indent of -1 gives one line; replace puts U+FFFD for invalid UTF-8, where the default
    // handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace SDK
