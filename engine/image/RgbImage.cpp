#include "engine/image/RgbImage.h"

#include <algorithm>
#include <iterator>
#include <limits>

// Static, so that another part of the program may carry its own copy of these decoders.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {

namespace {

// stb_image 2.27 fills a JPEG Huffman table from its 16 code counts before checking that they fit
// the table's 256 symbols (later versions refuse such a table), so a damaged file writes past it.
// This walks the file's segments as the decoder reads them and refuses such a table first.
bool JpegHuffmanTablesFit(std::span<const std::uint8_t> b) {
    // The start-of-image marker, after any number of fill bytes, makes a JPEG for the decoder.
    std::size_t i = 0;
    while (i < b.size() && b[i] == 0xFF)
        ++i;
    if (i == 0 || i >= b.size() || b[i] != 0xD8)
        return true;
    ++i;
    // The decoder reads zeros past the end.
    auto at = [&](std::size_t k) -> unsigned { return k < b.size() ? b[k] : 0; };
    while (i + 1 < b.size()) {
        const unsigned marker = b[i + 1];
        // Entropy-coded bytes, fill bytes, stuffed zeros and restart markers carry no segment.
        if (b[i] != 0xFF || marker == 0xFF || marker == 0x00 || marker == 0x01 ||
            (marker >= 0xD0 && marker <= 0xD7)) {
            ++i;
            continue;
        }
        if (marker == 0xD9)
            return true;
        const std::size_t length = at(i + 2) << 8 | at(i + 3);
        if (marker == 0xC4) {
            std::size_t p = i + 4;
            for (long left = static_cast<long>(length) - 2; left > 0;) {
                unsigned symbols = 0;
                for (std::size_t k = 1; k <= 16; ++k)
                    symbols += at(p + k);
                if (symbols > 256)
                    return false;
                p += 17 + symbols;
                left -= 17 + static_cast<long>(symbols);
            }
        }
        i += 2 + length;
    }
    return true;
}

// stb_image 2.27 grows its PNG data buffer to a chunk's declared length before reading the chunk,
// so a damaged length of gigabytes in a file of a few bytes asks for gigabytes. A PNG whose chunks
// do not fit in the file is refused here first.
bool PngChunksFit(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin()))
        return true;
    std::size_t i = sizeof kSignature;
    while (i + 8 <= b.size()) {
        const std::size_t length = std::size_t{b[i]} << 24 | std::size_t{b[i + 1]} << 16 |
                                   std::size_t{b[i + 2]} << 8 | std::size_t{b[i + 3]};
        // Length, type, data and check sum.
        if (length > b.size() - i - 12 || i + 12 > b.size())
            return false;
        i += 12 + length;
    }
    return true;
}

}  // namespace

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
    if (!JpegHuffmanTablesFit(bytes) || !PngChunksFit(bytes))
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
