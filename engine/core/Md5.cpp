/*
 * Computes MD5 digests through OpenSSL's one-call interface and spells them as hexadecimal text.
 */
#include "engine/core/Md5.h"

#include <openssl/evp.h>

namespace engine {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

std::string Md5Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : Md5(bytes)) {
        // The high half goes first, so byte 0x3F becomes "3f".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

}  // namespace engine
