// Pictures in memory as 8-bit RGB and the decoder of picture files: slot screenshots are captured
// into an RgbImage, written as JPEG (engine/platform/ImageFile.h) and read back here. Plain value
// types; no global state.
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

// The w x h part of `image` whose top-left pixel is (x, y); nothing when it does not lie inside.
std::optional<RgbImage> Crop(const RgbImage& image, int x, int y, int w, int h);

// The largest picture DecodeImage gives: a whole 8K screen fits.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 25;

// Any picture file that the decoder knows (JPEG, PNG ...), as RGB; nothing when it does not decode
// or is larger than kMaxDecodedPixels.
std::optional<RgbImage> DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace engine
