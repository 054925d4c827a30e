/*
 * Combines a byte buffer in place with a repeating key, given as a 32-bit number or as text. The
 * MyEncrypt pair forwards to the EncryptUtils pair, so both give the same bytes.
 */
#include "framework/EncryptUtils.h"

#include <stdexcept>

#include "framework/Utf16.h"

namespace TavrelFrame {

void EncryptUtils::EncryptOrDecode(std::uint32_t key, std::vector<std::uint8_t>& data) {
    // Key 0x01020304 becomes 1, 2, 3, 4, so data byte 5 is combined with 2.
    const std::uint8_t k[4] = {static_cast<std::uint8_t>(key >> 24), static_cast<std::uint8_t>(key >> 16),
                               static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key)};
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] ^= k[i % 4];
}

void EncryptUtils::EncryptOrDecode(std::string_view key, std::vector<std::uint8_t>& data) {
    const std::u16string units = ToUtf16(key);
    // Without this test the modulo below would divide by zero.
    if (units.empty())
        throw std::invalid_argument("EncryptOrDecode: empty key");
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] ^= static_cast<std::uint8_t>(units[i % units.size()]);
}

}  // namespace TavrelFrame

void MyEncrypt::EncryptOrDecode(std::uint32_t key, std::vector<std::uint8_t>& data) {
    TavrelFrame::EncryptUtils::EncryptOrDecode(key, data);
}

void MyEncrypt::EncryptOrDecode(std::string_view key, std::vector<std::uint8_t>& data) {
    TavrelFrame::EncryptUtils::EncryptOrDecode(key, data);
}
