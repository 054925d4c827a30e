// Number readers for table cells: decimal integers and floats, locale-independent ("." is always the
// decimal point). Blanks around the number (space, tab, line breaks) are allowed everywhere.
#pragma once

#include <optional>
#include <string_view>

namespace cell_numbers {

// Optional leading sign, digits. Nothing on anything else or on 32-bit overflow.
std::optional<int> ReadInt(std::string_view s);
// Optional leading sign, digits with "," group separators before the point, a point, an exponent.
std::optional<double> ReadFloat(std::string_view s);
// The most permissive style: ReadFloat plus a trailing sign, parentheses for a negative number and a
// currency sign ("$" or "¤") before or after the number.
std::optional<double> ReadNumberAny(std::string_view s);

}  // namespace cell_numbers
