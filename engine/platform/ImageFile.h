// Encoding RGB images to PNG and JPEG, in memory or to a file replaced atomically. Screenshots and
// save-slot pictures go through here.
#pragma once

#include "engine/platform/DrawTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Empty on failure (an empty or inconsistent image).
std::vector<std::uint8_t> EncodePng(const RgbImage& image);
// `quality` 1..100.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality);

// False, with a log line naming the path, when encoding or writing fails.
bool SavePng(const std::string& path, const RgbImage& image);
bool SaveJpeg(const std::string& path, const RgbImage& image, int quality);

}  // namespace engine
