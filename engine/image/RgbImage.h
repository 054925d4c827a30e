// Pictures in memory as 8-bit RGB, and their JPEG form: slot screenshots are captured into an
// RgbImage, written as JPEG and read back. Plain value types; no global state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// Rows from the top, three bytes (R, G, B) per pixel, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The picture as a baseline JPEG at quality 1 to 100; empty when the picture is empty or malformed.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality);

// Any picture file that the decoder knows (JPEG, PNG ...), as RGB; nothing when it does not decode.
std::optional<RgbImage> DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace engine
