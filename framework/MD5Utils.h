// MD5Utils: the MD5 digest of a file as 32 lower-case hexadecimal digits, for checking that a file
// is the one expected (not a security check). A missing or unreadable file throws std::runtime_error
// to the caller. Any thread.
#pragma once

#include <string>

namespace TavrelFrame {

class MD5Utils {
  public:
    static std::string FileMD5(const std::string& filePath);
};

}  // namespace TavrelFrame
