#include "ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "ui/UIHeadManager.h"

namespace UiArt {

namespace {

struct Rgb {
    float r, g, b;
};

// A picture of shapes, each pixel covered by 4 × 4 samples so the edges are smooth at icon size.
class Drawing {
  public:
    Drawing(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}

    // Paints over what is there, where `inside` holds for a point of the unit square (y down).
    void Fill(const std::function<Rgb(float, float)>& colour,
              const std::function<bool(float, float)>& inside) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside((static_cast<float>(x) + (sx + 0.5f) / 4) / static_cast<float>(w_),
                                       (static_cast<float>(y) + (sy + 0.5f) / 4) / static_cast<float>(h_));
                if (hits == 0)
                    continue;
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w_);
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h_);
                Blend(x, y, colour(u, v), static_cast<float>(hits) / 16);
            }
        }
    }
    void Fill(Rgb colour, const std::function<bool(float, float)>& inside) {
        Fill([colour](float, float) { return colour; }, inside);
    }
    std::shared_ptr<engine::Picture> Picture() { return std::make_shared<engine::Picture>(w_, h_, px_); }

  private:
    void Blend(int x, int y, Rgb c, float a) {
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        const float under = p[3] / 255.0f;
        const float out = a + under * (1 - a);
        auto mix = [&](int i, float v) {
            const float blended = (v * a + p[i] / 255.0f * under * (1 - a)) / std::max(out, 1e-6f);
            p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(blended, 0.0f, 1.0f) * 255));
        };
        mix(0, c.r);
        mix(1, c.g);
        mix(2, c.b);
        p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
    }

    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// A bar fill: a light band along the top over the colour, a little darker toward the bottom, so a
// full bar reads as a rounded tube and still as its side's plain colour.
std::shared_ptr<engine::Picture> BarFill(Rgb band, Rgb top, Rgb bottom) {
    Drawing d(48, 10);
    d.Fill(
        [&](float, float v) {
            if (v < 0.25f)
                return band;
            const float k = (v - 0.25f) / 0.75f;
            return Rgb{top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k,
                       top.b + (bottom.b - top.b) * k};
        },
        [](float, float) { return true; });
    return d.Picture();
}

// A heater shield: a square top running into a point. White so the bar's tint gives its colour;
// a dark rim keeps it apart from the map behind it.
bool InShield(float x, float y, float inset) {
    const float left = 0.12f + inset, right = 0.88f - inset, top = 0.08f + inset, bottom = 0.94f - inset;
    if (y < top || y > bottom || x < left || x > right)
        return false;
    const float shoulder = 0.5f;
    if (y <= shoulder)
        return true;
    // Below the shoulder the sides curve in to the point at the bottom centre.
    const float t = (y - shoulder) / (bottom - shoulder);
    const float half = (right - left) / 2 * std::sqrt(std::max(0.0f, 1 - t * t));
    return std::fabs(x - 0.5f) <= half;
}

std::shared_ptr<engine::Picture> Shield() {
    Drawing d(24, 24);
    d.Fill({0.12f, 0.12f, 0.14f}, [](float x, float y) { return InShield(x, y, 0); });
    d.Fill({1, 1, 1}, [](float x, float y) { return InShield(x, y, 0.08f); });
    // A vertical rib down the middle, so it reads as a shield and not a drop.
    d.Fill({0.7f, 0.7f, 0.72f},
           [](float x, float y) { return InShield(x, y, 0.08f) && std::fabs(x - 0.5f) < 0.05f; });
    return d.Picture();
}

// A blade pointing up with a cross guard: the weapon that is about to break.
bool InBlade(float x, float y, float grow) {
    const bool blade = y > 0.06f - grow && y < 0.66f + grow &&
                       std::fabs(x - 0.5f) < 0.09f + grow - (y < 0.2f ? (0.2f - y) * 0.5f : 0);
    const bool guard = y > 0.64f - grow && y < 0.74f + grow && std::fabs(x - 0.5f) < 0.3f + grow;
    const bool grip = y > 0.72f - grow && y < 0.94f + grow && std::fabs(x - 0.5f) < 0.06f + grow;
    return blade || guard || grip;
}

std::shared_ptr<engine::Picture> WeaponWarning() {
    Drawing d(24, 24);
    d.Fill({0.12f, 0.12f, 0.14f}, [](float x, float y) { return InBlade(x, y, 0.06f); });
    d.Fill({1, 1, 1}, [](float x, float y) { return InBlade(x, y, 0); });
    return d.Picture();
}

bool Add(const char* key, const std::function<std::shared_ptr<engine::Picture>()>& make) {
    if (engine::ui::Sprites::Has(key))
        return false;
    engine::ui::Sprites::RegisterMaker(key, make);
    return true;
}

}  // namespace

int RegisterAll() {
    int added = 0;
    added += Add(kHpGreen, [] {
        return BarFill({0.50f, 0.94f, 0.50f}, {0.22f, 0.84f, 0.32f}, {0.16f, 0.72f, 0.26f});
    });
    added += Add(kHpRed, [] {
        return BarFill({0.98f, 0.55f, 0.48f}, {0.90f, 0.22f, 0.18f}, {0.82f, 0.16f, 0.13f});
    });
    added += Add(kShield, Shield);
    added += Add(kWeaponWarning, WeaponWarning);
    for (HeadSize size : {HeadSize::Big, HeadSize::Middle, HeadSize::Small}) {
        const std::string key = std::string(UIHeadManager::Folder(size)) +
                                UIHeadManager::FileName(UIHeadManager::UnknowHead, size);
        if (!engine::ui::Sprites::Has(key)) {
            UIHeadManager::GetHead(UIHeadManager::UnknowHead, size);
            ++added;
        }
    }
    return added;
}

}  // namespace UiArt
