// Text helpers of the framework: emptiness, encodings, hexadecimal keys, literals, repetition, composite
// formats ("{0}" positional placeholders, fmt syntax), colour tags and lenient number and flag parsing.
// Text is UTF-8 throughout, which is also the encoding ToBytes uses.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/ColorText.h"

// A text that is not in the form its reader needs (a hexadecimal pair that is no number, say).
class FormatException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class StringUtils {
  public:
    static bool IsNullOrEmpty(const char* message) { return message == nullptr || *message == '\0'; }
    static bool IsNullOrEmpty(std::string_view message) { return message.empty(); }
    static bool IsNullOrEmpty(const std::string* message) { return message == nullptr || message->empty(); }

    static std::vector<std::uint8_t> ToBytes(std::string_view str);
    static std::vector<std::uint8_t> ToByteArray(std::string_view str);
    static std::vector<std::uint8_t> ToUtf8(std::string_view str);

    // Pairs of hexadecimal digits, either case. Throws std::invalid_argument for an odd number of digits
    // and FormatException for a pair that is not hexadecimal.
    static std::vector<std::uint8_t> HexToBytes(std::string_view hexString);
    // The value of one hexadecimal digit of either case, or -1.
    static int HexDigit(char c);

    // The value written as a literal of the named type; throws std::invalid_argument
    // ("不支持此类型: " + type) for a type it does not know.
    static std::string Convert(std::string_view type, std::string_view value);

    static std::string Loop(std::string_view text, int count);

    // Throws fmt::format_error when a placeholder names a missing argument.
    template <class... Args>
    static std::string Format(std::string_view text, const Args&... args) {
        return fmt::format(fmt::runtime(text), args...);
    }

    // keys[0] as a heading, then "key：value" pairs in colour tags separated by "，". Nothing for an
    // empty key list.
    template <ColorLike C>
    static std::optional<std::string> Pair(const std::vector<std::string>& keys, const C& keyColor,
                                           const C& valueColor, const std::vector<std::string>& values) {
        return PairHex(keys, ColorHex(keyColor), ColorHex(valueColor), values);
    }

    template <ColorLike C, class... Args>
    static std::string Color(const C& color, std::string_view message, const Args&... args) {
        return fmt::format("<color=#{0}>{1}</color>", ColorHex(color), Format(message, args...));
    }
    static std::string Color(std::string_view self, std::string_view html);

    static int ToInt(std::string_view msg, int defaultValue);
    static std::uint32_t ToUint(std::string_view msg, std::uint32_t defaultValue);
    static bool ToBool(std::string_view msg, bool defaultValue);
    static std::vector<int> ToInts(std::string_view msg, char split);
    static std::vector<std::uint32_t> ToUints(std::string_view msg, char split);
    static std::vector<bool> ToBools(std::string_view msg, char split);

    // Every item's text followed by ",".
    template <class T>
    static std::string ListToString(const std::vector<T>& list) {
        std::string out;
        for (const T& item : list) {
            if constexpr (std::is_same_v<T, bool>) {
                out += item ? "True" : "False";
            } else {
                out += fmt::format("{}", item);
            }
            out += ',';
        }
        return out;
    }

  private:
    static std::optional<std::string> PairHex(const std::vector<std::string>& keys,
                                              const std::string& keyColor, const std::string& valueColor,
                                              const std::vector<std::string>& values);
};
