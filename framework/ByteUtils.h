// ByteUtils: hexadecimal text of bytes, UTF-8 decoding and little-endian writes of small integers into
// a byte array, for digests and binary formats. Positions outside the array throw std::out_of_range
// to the caller. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace TavrelFrame {

class ByteUtils {
  public:
    // Two upper-case hexadecimal digits per byte, in order, without separators.
    static std::string ToHex(std::uint8_t b);
    static std::string ToHex(std::span<const std::uint8_t> bytes);
    // Each byte in the numeric format `format`: "x2" lower-case hexadecimal, "X2" upper-case, "d3"
    // decimal; the digit count is the least width. Another format throws std::invalid_argument.
    static std::string ToHex(std::span<const std::uint8_t> bytes, std::string_view format);
    static std::string ToHex(std::span<const std::uint8_t> bytes, int offset, int count);

    // The default text encoding is UTF-8, so both families decode UTF-8.
    static std::string ToStr(std::span<const std::uint8_t> bytes);
    static std::string ToStr(std::span<const std::uint8_t> bytes, int index, int count);
    static std::string Utf8ToStr(std::span<const std::uint8_t> bytes);
    static std::string Utf8ToStr(std::span<const std::uint8_t> bytes, int index, int count);

    // The value at `offset`, least significant byte first.
    static void WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint32_t num);
    static void WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::int32_t num);
    static void WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::int16_t num);
    static void WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint16_t num);
    static void WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint8_t num);
};

}  // namespace TavrelFrame
