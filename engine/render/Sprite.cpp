/*
 * Turns image files and raw RGB buffers into RGBA pictures, and packs small pictures into one
 * large atlas picture. Pixels stay in memory; the opacity answer, the grey twin and the texture
 * are worked out from them when first asked for and then kept. The atlas writes straight into its
 * picture's pixels, so it drops the textures of the picture and of its grey twin itself. Failures
 * come back as null or false, with a logged warning from Load, Decode and Add.
 */
#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include <cstring>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/RgbImage.h"
#include "engine/platform/Backend.h"

namespace engine {

Picture::Picture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

bool Picture::opaque() const {
    if (opaque_ < 0) {
        opaque_ = 1;
        // Alpha is the fourth byte of a pixel, at 3, 7, 11 and so on; the scan ends at the first
        // one below 255, and a picture without pixels counts as opaque.
        for (std::size_t i = 3; i < rgba_.size(); i += 4) {
            if (rgba_[i] != 255) {
                opaque_ = 0;
                break;
            }
        }
    }
    return opaque_ == 1;
}

std::shared_ptr<Picture> Picture::Load(const std::string& path) {
    auto bytes = ReadBinaryFile(path);
    if (!bytes) {
        Log::Warning("[Error] Picture cannot read " + path);
        return nullptr;
    }
    return Decode(*bytes, path);
}

std::shared_ptr<Picture> Picture::Decode(std::span<const std::uint8_t> bytes, std::string_view source) {
    auto rgb = DecodeImage(bytes);
    if (!rgb) {
        Log::Warning(fmt::format("[Error] Picture cannot decode {0}", source));
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(rgb->width) * rgb->height * 4);
    // The decoder hands over three bytes per pixel, so any transparency the file had is gone and
    // each pixel is made opaque.
    for (std::size_t i = 0, n = static_cast<std::size_t>(rgb->width) * rgb->height; i < n; ++i) {
        std::memcpy(&rgba[i * 4], &rgb->pixels[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    return std::make_shared<Picture>(rgb->width, rgb->height, std::move(rgba));
}

std::shared_ptr<Picture> Picture::FromRgb(const RgbImage& image, std::optional<Color32> transparent) {
    // Negative sizes are clamped first: cast straight to size_t they would become huge counts.
    // Pixels beyond width times height are ignored.
    const auto count = static_cast<std::size_t>(std::max(image.width, 0)) *
                       static_cast<std::size_t>(std::max(image.height, 0));
    if (count == 0 || image.pixels.size() < count * 3)
        return nullptr;
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[i * 3];
        std::uint8_t* q = &rgba[i * 4];
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
        q[3] = transparent && transparent->r == p[0] && transparent->g == p[1] && transparent->b == p[2]
                   ? 0
                   : 255;
    }
    return std::make_shared<Picture>(image.width, image.height, std::move(rgba));
}

namespace {

// The weights of the grey look's brightness, the same as a grey material's tint.
void GreyPixels(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, from += 4, to += 4) {
        // The weights add up to 256, so the shift by 8 divides and the 128 rounds: white gives
        // (65280 + 128) >> 8 = 255, pure red (19635 + 128) >> 8 = 77.
        const auto g = static_cast<std::uint8_t>((77 * from[0] + 151 * from[1] + 28 * from[2] + 128) >> 8);
        to[0] = to[1] = to[2] = g;
        to[3] = from[3];
    }
}

}  // namespace

Picture* Picture::Grey() {
    // This picture owns the twin, so a returned pointer is dead after the next EditPixels.
    if (!grey_) {
        std::vector<std::uint8_t> grey(rgba_.size());
        GreyPixels(rgba_.data(), grey.data(), rgba_.size() / 4);
        grey_ = std::make_unique<Picture>(width_, height_, std::move(grey));
    }
    return grey_.get();
}

const Texture* Picture::Upload(Backend& backend) {
    if (!texture_ || !texture_->handle())
        texture_ = backend.CreateTexture(width_, height_, rgba_.data());
    return texture_.get();
}

SpriteAtlas::SpriteAtlas(int size)
    : picture_(std::make_shared<Picture>(
          size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4))) {
    // The first cell is the placeholder: magenta and black squares, 8 pixels each.
    std::vector<std::uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            std::uint8_t* p = &px[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    }
    // 32 pixels per unit make the placeholder one world unit wide. The atlas must measure at least
    // 32 pixels, or this first Add is refused.
    Add("", 32, 32, px, 32);
}

// Fills shelves from left to right; a picture that does not fit beside the last one opens a new
// shelf below the tallest of the current one. In a 2048 atlas holding just the placeholder the
// cursor is at x 32, so a picture 2040 wide (32 + 2040 > 2048) goes to x 0, y 32.
bool SpriteAtlas::Add(const std::string& name, int w, int h, std::span<const std::uint8_t> rgba,
                      float pixelsPerUnit) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4) {
        Log::Warning(
            fmt::format("[Error] SpriteAtlas.Add {0}: {1}x{2} does not match its bytes", name, w, h));
        return false;
    }
    const int size = picture_->width();
    if (shelfX_ + w > size) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (w > size || shelfY_ + h > size) {
        Log::Warning(fmt::format("[Error] SpriteAtlas.Add {0}: the atlas is full", name));
        return false;
    }
    auto& dst = picture_->rgba_;
    for (int y = 0; y < h; ++y) {
        std::memcpy(&dst[(static_cast<std::size_t>(shelfY_ + y) * size + shelfX_) * 4],
                    &rgba[static_cast<std::size_t>(y) * w * 4], static_cast<std::size_t>(w) * 4);
    }
    picture_->texture_.reset();
    // A grey twin already made takes the new rectangle too, instead of being made again whole.
    if (Picture* grey = picture_->grey_.get()) {
        for (int y = 0; y < h; ++y) {
            const std::size_t at = (static_cast<std::size_t>(shelfY_ + y) * size + shelfX_) * 4;
            GreyPixels(&dst[at], &grey->rgba_[at], static_cast<std::size_t>(w));
        }
        grey->texture_.reset();
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->picture = picture_;
    sprite->rect = {static_cast<float>(shelfX_), static_cast<float>(shelfY_), static_cast<float>(w),
                    static_cast<float>(h)};
    sprite->pixelsPerUnit = pixelsPerUnit;
    // Sprites handed out earlier under this name keep their old rectangle, whose pixels stay in
    // the atlas.
    sprites_[name] = std::move(sprite);
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end())
        return it->second;
    if (!warned_[name]) {
        warned_[name] = true;
        Log::Warning("[Error] SpriteAtlas no sprite " + name);
    }
    return sprites_.at("");
}

SpriteAtlas& SpriteAtlas::World() {
    static SpriteAtlas atlas(2048);
    return atlas;
}

}  // namespace engine
