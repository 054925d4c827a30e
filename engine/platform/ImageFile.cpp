#include "engine/platform/ImageFile.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool Consistent(const RgbImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 3;
}

bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || !WriteFileAtomic(path, bytes.data(), bytes.size())) {
        Log::Error(fmt::format("Image could not be written to {}", path));
        return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
    std::vector<std::uint8_t> out;
    if (!Consistent(image))
        return out;
    if (!stbi_write_png_to_func(Append, &out, image.width, image.height, 3, image.pixels.data(),
                                image.width * 3)) {
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality) {
    std::vector<std::uint8_t> out;
    if (!Consistent(image))
        return out;
    if (!stbi_write_jpg_to_func(Append, &out, image.width, image.height, 3, image.pixels.data(), quality)) {
        out.clear();
    }
    return out;
}

bool SavePng(const std::string& path, const RgbImage& image) {
    return Save(path, EncodePng(image));
}

bool SaveJpeg(const std::string& path, const RgbImage& image, int quality) {
    return Save(path, EncodeJpeg(image, quality));
}

}  // namespace engine
