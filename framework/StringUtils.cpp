/*
 * Turns text into numbers, flags, bytes, literals and colour-tagged strings, and keeps no state,
 * so calls may come in any order. The single-value readers rest on ParseInteger or Lower and
 * answer unreadable text with the caller's default. The list readers cut the text with SplitParse
 * and hand each piece to the matching single-value reader. HexToBytes and Convert throw on input
 * they cannot take instead of falling back.
 */
#include "framework/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/Text.h"

namespace {

// The whole trimmed text must be one decimal integer within N's range; anything else gives
// nullopt.
template <class N>
std::optional<N> ParseInteger(std::string_view text) {
    text = engine::TrimBlanks(text);
    // std::from_chars accepts no leading plus, so it is removed here. The check for a second sign
    // keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports success even when it stops early, as at the 'a' of "12a", so the end
    // pointer must be compared as well. An overflowing number sets ec.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold in UTF-8 text.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Returns one element more than there are separators: "1,,3" makes three pieces, the middle one
// empty, and an empty text makes one.
template <class T, class Parse>
std::vector<T> SplitParse(std::string_view msg, char split, Parse parse) {
    std::vector<T> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = msg.find(split, start);
        out.push_back(
            parse(msg.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos)
            break;
        // After a trailing separator start equals the size, which find and substr both allow, so a
        // last empty piece is parsed.
        start = at + 1;
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> StringUtils::ToBytes(std::string_view str) {
    return ToUtf8(str);
}
std::vector<std::uint8_t> StringUtils::ToByteArray(std::string_view str) {
    return ToUtf8(str);
}
std::vector<std::uint8_t> StringUtils::ToUtf8(std::string_view str) {
    return {str.begin(), str.end()};
}

std::vector<std::uint8_t> StringUtils::HexToBytes(std::string_view hexString) {
    // The even length also keeps i + 1 inside the text in the loop below.
    if (hexString.size() % 2 != 0) {
        throw std::invalid_argument(
            fmt::format("The binary key cannot have an odd number of digits: {0}", hexString));
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hexString.size() / 2);
    for (std::size_t i = 0; i < hexString.size(); i += 2) {
        int hi = StringUtils::HexDigit(hexString[i]), lo = StringUtils::HexDigit(hexString[i + 1]);
        if (hi < 0 || lo < 0) {
            throw FormatException(fmt::format("Not a hexadecimal pair: {0}", hexString.substr(i, 2)));
        }
        // "1F" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

std::string StringUtils::Convert(std::string_view type, std::string_view value) {
    if (type == "string")
        return "\"" + std::string(value) + "\"";
    if (type == "bool") {
        // Only an empty text, "false" in either case and "0" become false; there is no trimming,
        // and a word such as "no" becomes true.
        std::string lower = Lower(value);
        return (lower.empty() || lower == "false" || lower == "0") ? "false" : "true";
    }
    static constexpr std::string_view kPlain[] = {"int",  "int32", "int64", "long",  "uint",
                                                  "byte", "sbyte", "float", "double"};
    if (std::find(std::begin(kPlain), std::end(kPlain), type) != std::end(kPlain))
        return std::string(value);
    throw std::invalid_argument("不支持此类型: " + std::string(type));
}

// The first copy is made before the loop, so a count of 3 appends twice and a count of 1 or less
// returns the text once.
std::string StringUtils::Loop(std::string_view text, int count) {
    std::string out(text);
    for (int i = 1; i < count; ++i)
        out += text;
    return out;
}

std::string StringUtils::Color(std::string_view self, std::string_view html) {
    return fmt::format("<color=#{0}>{1}</color>", html, self);
}

// keys is shifted by one against values because keys[0] is the heading: keys {A, B, C} with values
// {1} pair B with 1 and C with an empty text.
std::optional<std::string> StringUtils::PairHex(const std::vector<std::string>& keys,
                                                const std::string& keyColor, const std::string& valueColor,
                                                const std::vector<std::string>& values) {
    if (keys.empty())
        return std::nullopt;
    std::string out = keys[0];
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        out += fmt::format("<color=#{0}>{1}：</color><color=#{2}>{3}</color>", keyColor, keys[i + 1],
                           valueColor, i < values.size() ? values[i] : std::string());
        if (i + 2 < keys.size())
            out += "，";
    }
    return out;
}

int StringUtils::ToInt(std::string_view msg, int defaultValue) {
    return ParseInteger<int>(msg).value_or(defaultValue);
}

// A minus sign does not parse for an unsigned type, so "-1" gives the default.
std::uint32_t StringUtils::ToUint(std::string_view msg, std::uint32_t defaultValue) {
    return ParseInteger<std::uint32_t>(msg).value_or(defaultValue);
}

// Numbers are not flags here: "1" gives the default, unlike in Convert.
bool StringUtils::ToBool(std::string_view msg, bool defaultValue) {
    std::string lower = Lower(engine::TrimBlanks(msg));
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return defaultValue;
}

// An unreadable piece becomes 0 instead of being dropped, so positions are kept: "4,x,6" gives 4,
// 0, 6.
std::vector<int> StringUtils::ToInts(std::string_view msg, char split) {
    return SplitParse<int>(msg, split, [](std::string_view piece) { return ToInt(piece, 0); });
}

std::vector<std::uint32_t> StringUtils::ToUints(std::string_view msg, char split) {
    return SplitParse<std::uint32_t>(msg, split, [](std::string_view piece) { return ToUint(piece, 0); });
}

std::vector<bool> StringUtils::ToBools(std::string_view msg, char split) {
    return SplitParse<bool>(msg, split, [](std::string_view piece) { return ToBool(piece, false); });
}

int StringUtils::HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
