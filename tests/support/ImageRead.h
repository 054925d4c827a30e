// Reads image files back as RGB for tests (through SDL_image, so it checks our encoders too).
#pragma once

#include "engine/platform/DrawTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Empty image when the file cannot be read.
engine::RgbImage ReadImageRGB(const std::string& path);
engine::RgbImage DecodeImageRGB(const std::vector<std::uint8_t>& bytes);
engine::Color32 PixelAt(const engine::RgbImage& image, int x, int y);

}  // namespace testsupport
