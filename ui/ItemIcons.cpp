/*
 * Draws item icons in memory and registers them as sprites. RegisterAll walks the item tables and
 * stores a maker under the key of each icon name that lacks one. A maker calls Make, which hashes
 * the name, picks a painter for the kind and asks it about each pixel. Show merely writes the
 * sprite key to an image and checks the registry, so RegisterAll has to run first or the
 * placeholder flag is set.
 */
#include "ui/ItemIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/GameGloble.h"
#include "data/ItemTables.h"
#include "engine/render/Sprite.h"

namespace {

constexpr int kIconSize = 80;

struct Rgb {
    std::uint8_t r, g, b;
};

// Different bits of the hash feed the three channels, and the ranges 90-219, 70-189 and 60-199 fit
// a byte. A hash of 300 gives red 90 + 40 = 130, green 70 + 1 = 71 and blue 60.
Rgb NameColour(std::size_t h) {
    return {static_cast<std::uint8_t>(90 + h % 130), static_cast<std::uint8_t>(70 + (h >> 8) % 120),
            static_cast<std::uint8_t>(60 + (h >> 16) % 140)};
}

constexpr Rgb kLight{240, 226, 190};
constexpr Rgb kGold{214, 164, 52};
constexpr const char* kCoinName = "gold";

// Distance of p from the segment a-b.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    // The clamp makes points beyond an end measure to that end: from (2,0) to the segment
    // (0,0)-(1,0), t goes from 2 to 1 and the distance is 1. The ends must differ, or this divides
    // by zero.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// What one pixel shows: transparent (alpha 0), the light figure, or the ground shaded by depth.
struct Pixel {
    bool inside = false;
    bool figure = false;
    float shade = 1;
};

using Painter = std::function<Pixel(float x, float y)>;  // x, y in -1..1 from the centre

// A seal-like disc with a ring and a star of 3 to 6 points: the treasures' emblem.
Painter Emblem(std::size_t h) {
    const int points = 3 + static_cast<int>((h >> 24) % 4);
    return [points](float x, float y) {
        const float d = std::hypot(x, y);
        if (d > 1)
            return Pixel{};
        const float a = std::atan2(y, x);
        const bool ring = d > 0.82f && d < 0.92f;
        // The cosine of half the multiplied angle peaks once per point around the circle. The
        // sixth power narrows the peaks, and the star's radius runs from 0.3 between them to 0.7
        // at a tip.
        const bool star = d < 0.3f + 0.4f * std::pow(std::abs(std::cos(a * points / 2.f)), 6.f);
        return Pixel{true, ring || star, 1.f - 0.35f * d};
    };
}

// A rounded square with a blade across it from the lower left to the upper right, a cross guard and
// a grip; the blade's width follows the name.
Painter Blade(std::size_t h) {
    // Compared with the distance from the centre line, so it is half the blade's breadth: 0.07 to
    // 0.13.
    const float width = 0.07f + 0.02f * static_cast<float>((h >> 24) % 4);
    return [width](float x, float y) {
        const float edge = std::max(std::abs(x), std::abs(y));
        if (edge > 0.96f)
            return Pixel{};
        const bool blade = Segment(x, y, -0.35f, 0.35f, 0.62f, -0.62f) < width;
        const bool guard = Segment(x, y, -0.52f, 0.18f, -0.18f, 0.52f) < 0.06f;
        const bool grip = Segment(x, y, -0.62f, 0.62f, -0.4f, 0.4f) < 0.07f;
        const bool frame = edge > 0.86f;
        return Pixel{true, blade || guard || grip || frame, 1.f - 0.3f * edge};
    };
}

// A shield: straight top, sides curving to a point, a boss in its middle.
Painter Shield(std::size_t h) {
    const float boss = 0.14f + 0.03f * static_cast<float>((h >> 24) % 3);
    return [boss](float x, float y) {
        const float top = -0.85f;
        if (y < top || y > 0.92f)
            return Pixel{};
        const float t = (y - top) / (0.92f - top);
        // The half width is 0.8 at the top (t = 0), about 0.75 halfway down and 0 at the tip. The
        // max keeps a rounding error at the tip from putting a negative number under the root.
        const float half = 0.8f * std::sqrt(std::max(0.f, 1.f - t * t * t));
        if (std::abs(x) > half)
            return Pixel{};
        const bool rim = std::abs(x) > half - 0.1f || y < top + 0.1f;
        const bool centre = std::hypot(x, y + 0.1f) < boss;
        return Pixel{true, rim || centre, 1.f - 0.35f * t};
    };
}

// An ore lump: a polygon of 5 to 8 corners with a facet line from its centre.
Painter Ore(std::size_t h) {
    const int corners = 5 + static_cast<int>((h >> 24) % 4);
    return [corners](float x, float y) {
        const float pi = 3.14159265f;
        const float a = std::atan2(y, x);
        const float sector = 2 * pi / static_cast<float>(corners);
        // atan2 can be negative and fmod keeps the sign, so a full turn is added first. The result
        // is the angle from the middle of the nearest side, within half a sector either way.
        const float local = std::fmod(a + 2 * pi, sector) - sector / 2;
        // At a corner the two cosines are equal and the reach is 0.8; in the middle of a side of a
        // six-cornered lump it is about 0.69.
        const float reach = 0.8f * std::cos(sector / 2) / std::cos(local);
        const float d = std::hypot(x, y);
        if (d > reach)
            return Pixel{};
        const bool rim = d > reach - 0.09f;
        const bool facet = Segment(x, y, -0.1f, -0.1f, 0.45f, -0.45f) < 0.05f;
        return Pixel{true, rim || facet, 1.f - 0.45f * d};
    };
}

// A round coin with a rim and a square hole.
Painter Coin() {
    return [](float x, float y) {
        const float d = std::hypot(x, y);
        const float square = std::max(std::abs(x), std::abs(y));
        if (d > 0.9f || square < 0.18f)
            return Pixel{};
        return Pixel{true, d > 0.78f || square < 0.28f, 1.f - 0.3f * d};
    };
}

template <class Table>
int RegisterTable(const Table& table, ItemIcons::Kind kind) {
    int made = 0;
    for (const auto& row : table.Items) {
        if (!row || row->icon.empty())
            continue;
        const std::string key = ItemIcons::Key(row->icon);
        // Rows that share an icon name share one picture, drawn in the kind that was registered
        // first.
        if (engine::ui::Sprites::Has(key))
            continue;
        // The maker keeps its own copy of the name, because it runs later and must not depend on
        // the row.
        engine::ui::Sprites::RegisterMaker(key,
                                           [kind, name = row->icon] { return ItemIcons::Make(kind, name); });
        ++made;
    }
    return made;
}

}  // namespace

std::string ItemIcons::Key(const std::string& name) {
    return std::string(Folder) + name;
}

std::shared_ptr<engine::Picture> ItemIcons::Make(Kind kind, const std::string& name) {
    // The same name gives the same look throughout a run, but std::hash may differ between
    // standard libraries, and the colours and shapes with it.
    const std::size_t h = std::hash<std::string>{}(name);
    const Rgb ground = kind == Kind::Coin ? kGold : NameColour(h);
    Painter paint = kind == Kind::Coin       ? Coin()
                    : kind == Kind::Weapon   ? Blade(h)
                    : kind == Kind::Armour   ? Shield(h)
                    : kind == Kind::Material ? Ore(h)
                                             : Emblem(h);
    std::vector<std::uint8_t> rgba(kIconSize * kIconSize * 4);
    // With c = 39.5, pixels 0 and 79 map to exactly -1 and 1, so the painters see a symmetric
    // square.
    const float c = (kIconSize - 1) / 2.f;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kIconSize + x) * 4)];
            const Pixel px = paint((x - c) / c, (y - c) / c);
            if (!px.inside) {
                p[3] = 0;
                continue;
            }
            // The painters keep the shade between 0.64 and 1, so the scaled channels stay within a
            // byte.
            const Rgb colour = px.figure ? kLight
                                         : Rgb{static_cast<std::uint8_t>(ground.r * px.shade),
                                               static_cast<std::uint8_t>(ground.g * px.shade),
                                               static_cast<std::uint8_t>(ground.b * px.shade)};
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Picture>(kIconSize, kIconSize, std::move(rgba));
}

int ItemIcons::RegisterAll() {
    int coin = 0;
    // The coin is registered before the tables, so an item icon also named "gold" would show the
    // coin.
    if (!engine::ui::Sprites::Has(Key(kCoinName))) {
        engine::ui::Sprites::RegisterMaker(Key(kCoinName), [] { return Make(Kind::Coin, kCoinName); });
        coin = 1;
    }
    return coin + RegisterTable(GameGloble::weapons, Kind::Weapon) +
           RegisterTable(GameGloble::equipments, Kind::Armour) +
           RegisterTable(GameGloble::treasures, Kind::Treasure) +
           RegisterTable(GameGloble::materials, Kind::Material);
}

bool ItemIcons::Show(engine::ui::Image* image, const std::string& name) {
    if (!image)
        return false;
    image->sprite = name.empty() ? std::string() : Key(name);
    // An empty name means no icon is wanted and sets no placeholder. This line reads the sprite
    // key just assigned, so it must come second.
    image->placeholder = !name.empty() && !engine::ui::Sprites::Has(image->sprite);
    return true;
}
