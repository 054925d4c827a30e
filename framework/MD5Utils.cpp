/*
 * Reads the whole file into memory, hashes its bytes and turns the digest into hexadecimal text.
 */
#include "framework/MD5Utils.h"

#include <stdexcept>

#include "engine/core/Files.h"
#include "engine/core/Md5.h"
#include "framework/ByteUtils.h"

namespace TavrelFrame {

std::string MD5Utils::FileMD5(const std::string& filePath) {
    std::string error;
    auto bytes = engine::ReadBinaryFile(filePath, &error);
    if (!bytes)
        throw std::runtime_error("FileMD5 " + filePath + ": " + error);
    // The view borrows the buffer without copying, so bytes has to outlive the call.
    const auto digest =
        engine::Md5(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return ByteUtils::ToHex(digest, "x2");
}

}  // namespace TavrelFrame
