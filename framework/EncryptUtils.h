// EncryptUtils and MyEncrypt: two identical reversible byte scramblers, exclusive-or with a repeating
// key (applying one twice with the same key restores the data). Obfuscation only, not encryption: it
// hides nothing from anyone who has the program. The key is always the caller's; the defaults
// `uintKey` (0) and `strKey` (empty) are placeholders no operation reads, so no key is built in.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TavrelFrame {

class EncryptUtils {
  public:
    static inline std::uint32_t uintKey = 0;
    static inline std::string strKey;

    // Byte i with key byte i mod 4, the key's most significant byte first.
    static void EncryptOrDecode(std::uint32_t key, std::vector<std::uint8_t>& data);
    // Byte i with the low 8 bits of the key's UTF-16 unit i mod its length; an empty key throws
    // std::invalid_argument.
    static void EncryptOrDecode(std::string_view key, std::vector<std::uint8_t>& data);
};

}  // namespace TavrelFrame

class MyEncrypt {
  public:
    static inline std::uint32_t uintKey = 0;
    static inline std::string strKey;

    static void EncryptOrDecode(std::uint32_t key, std::vector<std::uint8_t>& data);
    static void EncryptOrDecode(std::string_view key, std::vector<std::uint8_t>& data);
};
