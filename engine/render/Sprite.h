// Pictures and sprites. A Picture is RGBA pixels kept in memory and put on the renderer the first
// time it is drawn (again after the renderer changed); a Sprite is a rectangle of a picture with its
// size in world units. A SpriteAtlas packs generated pictures into one picture, so that everything
// drawn from it can share one texture. A sprite key that the atlas lacks gives a visible
// placeholder (magenta and black squares) and one warning per key. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DrawTypes.h"

namespace engine {

class Backend;
class Texture;

class Picture {
  public:
    Picture(int width, int height, std::vector<std::uint8_t> rgba);
    // A PNG or other picture file; null, with a warning naming the path, when it does not decode.
    static std::shared_ptr<Picture> Load(const std::string& path);
    static std::shared_ptr<Picture> Decode(std::span<const std::uint8_t> bytes, std::string_view source);
    // An RGB picture (a camera's frame, a slot screenshot) made opaque, except the pixels of exactly
    // the `transparent` colour when one is given; null for an empty or short image.
    static std::shared_ptr<Picture> FromRgb(const RgbImage& image, std::optional<Color32> transparent = {});

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // The pixels to change in place; the renderer gets them again at the next draw.
    std::vector<std::uint8_t>& EditPixels() {
        texture_.reset();
        grey_.reset();
        ++revision_;
        opaque_ = -1;
        return rgba_;
    }
    // Counts the calls of EditPixels, so a picture drawn from this one knows when it is stale.
    std::uint64_t revision() const { return revision_; }
    // Every pixel fully opaque.
    bool opaque() const;
    // The pixels on the backend's renderer; null when the renderer refused.
    const Texture* Upload(Backend& backend);
    // The same picture in grey (each pixel's brightness, its alpha kept): what a grey material
    // shows of it. Made on first use and kept until the pixels change.
    Picture* Grey();

  private:
    friend class SpriteAtlas;
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    std::shared_ptr<Texture> texture_;
    std::unique_ptr<Picture> grey_;
    std::uint64_t revision_ = 0;
    mutable int opaque_ = -1;  // unknown
};

struct Sprite {
    std::string name;
    std::shared_ptr<Picture> picture;
    RectF rect;  // pixels of the picture
    float pixelsPerUnit = 100;
    float worldWidth() const { return rect.w / pixelsPerUnit; }
    float worldHeight() const { return rect.h / pixelsPerUnit; }
};

class SpriteAtlas {
  public:
    explicit SpriteAtlas(int size = 1024);

    // Packs a w × h RGBA picture under `name` (a later one of the same name replaces the lookup);
    // false, with a warning, when the atlas is full or the bytes do not fit the size.
    bool Add(const std::string& name, int w, int h, std::span<const std::uint8_t> rgba,
             float pixelsPerUnit = 100);
    // The placeholder for a missing key.
    std::shared_ptr<Sprite> GetSprite(const std::string& name);
    bool Has(const std::string& name) const { return sprites_.count(name) > 0; }
    const std::shared_ptr<Picture>& picture() const { return picture_; }

    // The atlas of the world's generated pictures.
    static SpriteAtlas& World();

  private:
    std::shared_ptr<Picture> picture_;
    std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    std::map<std::string, bool> warned_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

}  // namespace engine
