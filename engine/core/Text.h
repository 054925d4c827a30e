// Small text helpers shared by every reader of text (tables, config files, XML values, map sources):
// trimming the ASCII blanks and the last part of a dotted name. Pure functions; any thread.
#pragma once

#include <string_view>

namespace engine {

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without the ASCII blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// What follows the last '.' ("TbActorStrings" for "Game.Data.TbActorStrings"); the whole name when
// it holds no '.'.
constexpr std::string_view ShortName(std::string_view dottedName) {
    const std::size_t dot = dottedName.rfind('.');
    return dot == std::string_view::npos ? dottedName : dottedName.substr(dot + 1);
}

}  // namespace engine
