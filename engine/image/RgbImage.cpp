#include "engine/image/RgbImage.h"

#include <limits>

// Static, so that another part of the program may carry its own copy of these decoders.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

std::optional<RgbImage> Crop(const RgbImage& image, int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > image.width - w || y > image.height - h ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return std::nullopt;
    RgbImage out{w, h, {}};
    out.pixels.reserve(static_cast<std::size_t>(w) * h * 3);
    for (int row = y; row < y + h; ++row) {
        auto begin = image.pixels.begin() + (static_cast<std::ptrdiff_t>(row) * image.width + x) * 3;
        out.pixels.insert(out.pixels.end(), begin, begin + static_cast<std::ptrdiff_t>(w) * 3);
    }
    return out;
}

std::optional<RgbImage> DecodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    int w = 0, h = 0, channels = 0;
    // The header alone may claim a picture of gigabytes (a short JPEG decodes its missing scan as
    // grey), so the size is checked before anything is decoded.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) ||
        static_cast<std::int64_t>(w) * h > kMaxDecodedPixels)
        return std::nullopt;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 3);
    if (!data)
        return std::nullopt;
    RgbImage image{w, h, std::vector<std::uint8_t>(data, data + static_cast<std::size_t>(w) * h * 3)};
    stbi_image_free(data);
    return image;
}

}  // namespace engine
