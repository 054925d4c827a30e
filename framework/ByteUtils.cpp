/*
 * Turns bytes into text and writes integers into an existing byte array. Reads of a part go
 * through Range and writes through WriteLittle, which throw std::out_of_range when the bytes asked
 * for do not lie inside the array.
 */
#include "framework/ByteUtils.h"

#include <charconv>
#include <stdexcept>

#include <fmt/format.h>

namespace TavrelFrame {

namespace {

// Adding as size_t keeps two large ints from overflowing. On 8 bytes, offset 6 with count 4
// reaches 10 and throws, while offset 8 with count 0 passes and gives an empty span.
std::span<const std::uint8_t> Range(std::span<const std::uint8_t> bytes, int offset, int count) {
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + count > bytes.size())
        throw std::out_of_range(fmt::format("bytes {}..{} outside an array of {}", offset,
                                            static_cast<long long>(offset) + count, bytes.size()));
    return bytes.subspan(offset, count);
}

// Lowest byte first: 0x12345678 in 4 bytes is stored as 78 56 34 12. The check precedes the first
// write, so a failure leaves the array unchanged; the array never grows.
void WriteLittle(std::vector<std::uint8_t>& bytes, int offset, std::uint32_t value, int size) {
    if (offset < 0 || static_cast<std::size_t>(offset) + size > bytes.size())
        throw std::out_of_range(
            fmt::format("{} bytes at {} outside an array of {}", size, offset, bytes.size()));
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string ByteUtils::ToHex(std::uint8_t b) {
    return fmt::format("{:02X}", b);
}

std::string ByteUtils::ToHex(std::span<const std::uint8_t> bytes) {
    return ToHex(bytes, "X2");
}

// The format is a letter and an optional minimum width: X2 writes 10 as 0A, d3 writes 7 as 007, X
// alone writes 10 as A. What follows the letter must be a whole number, so X2z throws, even for an
// empty span.
std::string ByteUtils::ToHex(std::span<const std::uint8_t> bytes, std::string_view format) {
    int width = 0;
    if (format.size() > 1) {
        auto [end, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), width);
        if (ec != std::errc() || end != format.data() + format.size())
            throw std::invalid_argument("byte format " + std::string(format));
    }
    const char kind = format.empty() ? '\0' : format.front();
    std::string pattern;
    if (kind == 'x')
        pattern = "{:0{}x}";
    else if (kind == 'X')
        pattern = "{:0{}X}";
    else if (kind == 'd' || kind == 'D')
        pattern = "{:0{}d}";
    else
        throw std::invalid_argument("byte format " + std::string(format));
    std::string text;
    for (std::uint8_t b : bytes)
        text += fmt::format(fmt::runtime(pattern), b, width);
    return text;
}

std::string ByteUtils::ToHex(std::span<const std::uint8_t> bytes, int offset, int count) {
    return ToHex(Range(bytes, offset, count));
}

std::string ByteUtils::ToStr(std::span<const std::uint8_t> bytes) {
    return Utf8ToStr(bytes);
}

std::string ByteUtils::ToStr(std::span<const std::uint8_t> bytes, int index, int count) {
    return Utf8ToStr(bytes, index, count);
}

// Copies the bytes as they are, without checking that they are valid UTF-8; zero bytes stay in the
// string.
std::string ByteUtils::Utf8ToStr(std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string ByteUtils::Utf8ToStr(std::span<const std::uint8_t> bytes, int index, int count) {
    return Utf8ToStr(Range(bytes, index, count));
}

void ByteUtils::WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint32_t num) {
    WriteLittle(bytes, offset, num, 4);
}
void ByteUtils::WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::int32_t num) {
    WriteLittle(bytes, offset, static_cast<std::uint32_t>(num), 4);
}
// The argument's type chooses the overload and so the number of bytes written. Here -2 becomes
// 0xFFFE and is stored as FE FF.
void ByteUtils::WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::int16_t num) {
    WriteLittle(bytes, offset, static_cast<std::uint16_t>(num), 2);
}
void ByteUtils::WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint16_t num) {
    WriteLittle(bytes, offset, num, 2);
}
void ByteUtils::WriteTo(std::vector<std::uint8_t>& bytes, int offset, std::uint8_t num) {
    WriteLittle(bytes, offset, num, 1);
}

}  // namespace TavrelFrame
