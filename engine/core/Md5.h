// MD5 digests of byte strings, for the formats that store them (binary buffers, packets). Not a
// security primitive: nothing here relies on MD5 resisting collisions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace engine
