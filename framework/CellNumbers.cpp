/*
 * Converts the text of a table cell to a number, returning an empty optional when the text does
 * not convert. ReadInt sums the digits itself, while ReadFloat and ReadNumberAny peel off signs
 * and other marks and leave the bare magnitude to ReadUnsignedFloat. The whole cell must match:
 * text left over after the number fails the read. No state is kept between calls.
 */
#include "framework/CellNumbers.h"

#include <charconv>
#include <climits>
#include <string>

#include "engine/core/Text.h"

namespace cell_numbers {

using engine::TrimBlanks;

std::optional<int> ReadInt(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the sum far from overflow however long the text is. The
        // extra 1 lets the magnitude of INT_MIN through: "-2147483648" converts, while
        // "2147483648" is turned down by the range check after the sign is applied.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

namespace {

// Digits with group separators, an optional point with digits, an optional exponent; no sign.
std::optional<double> ReadUnsignedFloat(std::string_view s) {
    std::string plain;
    plain.reserve(s.size());
    std::size_t i = 0;
    bool digits = false;
    for (; i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ','); ++i) {
        if (s[i] == ',') {
            // A comma needs a digit before it, but group sizes are not checked: "1,234" and
            // "12,34" both read as 1234, and ",5" fails.
            if (!digits)
                return std::nullopt;
            continue;
        }
        digits = true;
        plain.push_back(s[i]);
    }
    if (i < s.size() && s[i] == '.') {
        plain.push_back('.');
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            digits = true;
            plain.push_back(s[i]);
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass and "." fails.
    if (!digits)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        plain.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            plain.push_back(s[i++]);
        bool expDigits = false;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            expDigits = true;
            plain.push_back(s[i]);
        }
        if (!expDigits)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // A value outside the range of double, such as "1e999", fails here.
    if (ec != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

// On a mismatch the view is left as it was, so calls can be chained with ||.
bool StripPrefix(std::string_view& s, std::string_view p) {
    if (s.substr(0, p.size()) != p)
        return false;
    s.remove_prefix(p.size());
    return true;
}

bool StripSuffix(std::string_view& s, std::string_view p) {
    if (s.size() < p.size() || s.substr(s.size() - p.size()) != p)
        return false;
    s.remove_suffix(p.size());
    return true;
}

}  // namespace

std::optional<double> ReadFloat(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    auto value = ReadUnsignedFloat(s);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<double> ReadNumberAny(std::string_view s) {
    s = TrimBlanks(s);
    bool negative = false;
    // Parentheses negate, and a minus inside them negates again: "(5)" gives -5 and "(-5)" gives
    // 5.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = TrimBlanks(s.substr(1, s.size() - 2));
    }
    bool currency = StripPrefix(s, "$") || StripPrefix(s, "\xC2\xA4");
    s = TrimBlanks(s);
    bool sign = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = negative != (s.front() == '-');
        sign = true;
        s.remove_prefix(1);
    }
    // At most one currency mark is taken, before the sign, after it or at the end, so "$5$" fails.
    if (!currency)
        currency = StripPrefix(s, "$") || StripPrefix(s, "\xC2\xA4");
    s = TrimBlanks(s);
    // A trailing sign counts only without a leading one: "5-" gives -5, while "-5-" keeps its last
    // character and fails.
    if (!sign && !s.empty() && (s.back() == '+' || s.back() == '-')) {
        negative = negative != (s.back() == '-');
        s.remove_suffix(1);
    }
    s = TrimBlanks(s);
    if (!currency) {
        StripSuffix(s, "$") || StripSuffix(s, "\xC2\xA4");
        s = TrimBlanks(s);
    }
    auto value = ReadUnsignedFloat(s);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

}  // namespace cell_numbers
