/*
 * Turns image files or encoded bytes into tightly packed RGB pixels. Both readers hand SDL_image's
 * surface to one converter that frees it, and a failed load reaches it as null and comes out as an
 * empty image.
 */
#include "support/ImageRead.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace testsupport {
namespace {

engine::RgbImage FromSurface(SDL_Surface* loaded) {
    engine::RgbImage image;
    if (!loaded)
        return image;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb)
        return image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.pixels.resize(static_cast<std::size_t>(rgb->w) * rgb->h * 3);
    // SDL may pad its rows: 5 pixels need 15 bytes but the pitch can be 16, so each row is copied
    // alone.
    for (int y = 0; y < rgb->h; ++y) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(y) * rgb->w * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch,
                    static_cast<std::size_t>(rgb->w) * 3);
    }
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace

engine::RgbImage ReadImageRGB(const std::string& path) {
    return FromSurface(IMG_Load(path.c_str()));
}

engine::RgbImage DecodeImageRGB(const std::vector<std::uint8_t>& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has SDL_image close the stream, even when decoding fails.
    return FromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr);
}

// x and y must lie inside the image: at width 5, pixel (2, 1) starts at byte 21.
engine::Color32 PixelAt(const engine::RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2], 255};
}

}  // namespace testsupport
