/*
 * Turns hero rows and element values into sprite keys, painting a picture when its key is not yet
 * registered. GetHead joins folder and file name, looks for an existing sprite, then has Bust
 * paint one on a Canvas, an RGBA byte buffer that shapes and text are blended into pixel by pixel;
 * GetWuXing does the same with a disc. The sprite registry is the only cache of the pictures, so
 * one already registered under a key is used as it is.
 */
#include "ui/UIHeadManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "data/GameGloble.h"
#include "engine/platform/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "framework/LogUtils.h"

namespace {

constexpr const char* kIconFolder = "Texture/Common/Item/Icon/";

struct Rgb {
    float r, g, b;
};

// The first character of a UTF-8 text (a Chinese surname is one).
std::string FirstCharacter(const std::string& text) {
    if (text.empty())
        return {};
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The lead byte tells the length: 0xE9 is at least 0xE0 but below 0xF0, so three bytes are
    // taken. A stray continuation byte (0x80 to 0xBF) counts as one, and a sequence cut short
    // yields the bytes that are there.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.substr(0, std::min(length, text.size()));
}

// A steady colour per hero name, mid-dark so white writing reads on it.
Rgb ColourOf(const std::string& name) {
    // FNV-1a over the name's bytes. Unsigned overflow wraps by definition, so a name gets the same
    // colour in each run, which std::hash does not promise.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    // The hue runs from 0 to below 6, one unit for each branch below. A remainder of 90 gives hue
    // 1.5, x 0.5 and base {0.5, 1, 0}, which the last line squeezes to {0.425, 0.65, 0.2};
    // channels stay between 0.2 and 0.65.
    const float hue = static_cast<float>(h % 360) / 60.0f;
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    const Rgb base = hue < 1   ? Rgb{1, x, 0}
                     : hue < 2 ? Rgb{x, 1, 0}
                     : hue < 3 ? Rgb{0, 1, x}
                     : hue < 4 ? Rgb{0, x, 1}
                     : hue < 5 ? Rgb{x, 0, 1}
                               : Rgb{1, 0, x};
    return {0.2f + base.r * 0.45f, 0.2f + base.g * 0.45f, 0.2f + base.b * 0.45f};
}

class Canvas {
  public:
    // Four bytes a pixel, all zero, so the canvas starts fully transparent.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}

    // Source-over blending with straight alpha: both colours are weighted by their alpha and the
    // sum is divided by the resulting alpha. On an empty pixel, a = 0.35 stores the colour
    // undimmed with alpha byte 89. Points outside the canvas are dropped, so shapes and text may
    // overhang its edges.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0)
            return;
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        const float under = p[3] / 255.0f;
        const float out = a + under * (1 - a);
        auto mix = [&](int i, float v) {
            p[i] = static_cast<std::uint8_t>(std::lround(
                std::clamp((v * a + p[i] / 255.0f * under * (1 - a)) / std::max(out, 1e-6f), 0.0f, 1.0f) *
                255));
        };
        mix(0, c.r);
        mix(1, c.g);
        mix(2, c.b);
        p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
    }
    // Shapes are tested at pixel centres, which keeps them symmetrical: around x = 32, pixels 31
    // and 32 lie at 31.5 and 32.5, equally far away.
    template <class Inside>
    void Fill(Rgb c, float a, Inside inside) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (inside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                    Blend(x, y, c, a);
    }
    // A character centred on (cx, cy); nothing when no face can draw it.
    void Write(const std::string& text, int pixelSize, float cx, float cy, Rgb c) {
        // A size tried once stays tried: a machine without the face logs it only once.
        static std::map<int, std::unique_ptr<engine::Font>> fonts;
        auto [slot, fresh] = fonts.try_emplace(pixelSize);
        if (fresh)
            slot->second = engine::Font::OpenDefault(pixelSize);
        const std::unique_ptr<engine::Font>& font = slot->second;
        if (!font)
            return;
        int w = 0, h = 0;
        const std::vector<std::uint8_t> coverage = font->RenderCoverage(text, w, h);
        if (coverage.empty())
            return;
        // The corner is cut to whole pixels and may be negative for text larger than the canvas.
        // Coverage holds one byte a pixel, row by row, and serves as the alpha.
        const int x0 = static_cast<int>(cx - w / 2.0f), y0 = static_cast<int>(cy - h / 2.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Blend(x0 + x, y0 + y, c, coverage[static_cast<std::size_t>(y) * w + x] / 255.0f);
    }
    // Hands the pixel buffer over, so it has to be the last call on a canvas; drawing afterwards
    // could index an emptied vector.
    std::shared_ptr<engine::Picture> Picture() {
        return std::make_shared<engine::Picture>(w_, h_, std::move(px_));
    }
    int w() const { return w_; }
    int h() const { return h_; }

  private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// A bust: background of the hero's colour, a darker head and shoulders, the surname over the chest.
std::shared_ptr<engine::Picture> Bust(HeadSize size, Rgb colour, const std::string& mark, Rgb markColour) {
    Canvas canvas(UIHeadManager::PictureWidth(size), UIHeadManager::PictureHeight(size));
    const float w = static_cast<float>(canvas.w()), h = static_cast<float>(canvas.h());
    canvas.Fill(colour, 1, [](float, float) { return true; });
    const Rgb figure{colour.r * 0.45f, colour.g * 0.45f, colour.b * 0.45f};
    // Measures are fractions of the canvas, so the three sizes share one layout. At 128 by 128 the
    // head has radius 25.6 around (64, 46.08) and the shoulders start at row 76.8.
    const float headR = w * 0.2f, headX = w / 2, headY = h * 0.36f;
    canvas.Fill(figure, 1, [&](float x, float y) { return std::hypot(x - headX, y - headY) < headR; });
    const float shoulderTop = h * 0.6f;
    canvas.Fill(figure, 1, [&](float x, float y) {
        if (y < shoulderTop)
            return false;
        // Half the shoulder width, growing by 0.9 a row. At 128 by 128 it goes from 28.16 to about
        // 73.8 in the bottom row, more than the half width of 64, so the figure fills the lower
        // edge.
        const float spread = w * 0.22f + (y - shoulderTop) * 0.9f;
        return std::fabs(x - w / 2) < spread;
    });
    // A frame line keeps small portraits apart from the panel behind them.
    const float border = std::max(2.0f, w / 60);
    canvas.Fill({1, 1, 1}, 0.35f, [&](float x, float y) {
        return x < border || y < border || x > w - border || y > h - border;
    });
    canvas.Write(mark, static_cast<int>(h * 0.34f), w / 2, h * 0.78f, markColour);
    return canvas.Picture();
}

// Scans the rows and takes the first match, so heroes sharing an icon share that row's name. The
// pointer refers into the actor table and must not outlive the row.
const TableString* HeroNameOfIcon(const std::string& iconName) {
    for (const auto& [id, row] : GameGloble::actors.IDList)
        if (row && row->iconName == iconName)
            return &row->name;
    return nullptr;
}

std::string Register(const std::string& key, const std::shared_ptr<engine::Picture>& picture) {
    engine::ui::Sprites::Register(key, picture);
    return key;
}

// The size must be one of the three, because Folder's null would be joined into a string here;
// GetHead checks that first. The maker copies the size since it can run after this call has
// returned.
std::string UnknowKey(HeadSize size) {
    const std::string key =
        std::string(UIHeadManager::Folder(size)) + UIHeadManager::FileName(UIHeadManager::UnknowHead, size);
    // Registered at the start for the layouts that name it, and drawn only when one shows it.
    if (!engine::ui::Sprites::Has(key))
        engine::ui::Sprites::RegisterMaker(key, [size] {
            return Bust(size, {0.45f, 0.45f, 0.47f}, "?", {0.85f, 0.85f, 0.85f});
        });
    return key;
}

}  // namespace

const char* UIHeadManager::Folder(HeadSize size) {
    switch (size) {
        case HeadSize::Big:
            return "UI/HeroHead/Big/";
        case HeadSize::Middle:
            return "UI/HeroHead/Middle/";
        case HeadSize::Small:
            return "UI/HeroHead/Small/";
    }
    return nullptr;
}

// The suffix tells the sizes apart: "Icon_Hero_1" stays as it is for Big and becomes
// "Icon_Hero_1_1" for Middle and "Icon_Hero_1_2" for Small.
std::string UIHeadManager::FileName(const std::string& iconName, HeadSize size) {
    switch (size) {
        case HeadSize::Big:
            return iconName;
        case HeadSize::Middle:
            return iconName + "_1";
        case HeadSize::Small:
            return iconName + "_2";
    }
    return {};
}

int UIHeadManager::PictureWidth(HeadSize size) {
    return size == HeadSize::Big ? 320 : size == HeadSize::Middle ? 128 : 64;
}

int UIHeadManager::PictureHeight(HeadSize size) {
    return size == HeadSize::Big ? 400 : size == HeadSize::Middle ? 128 : 64;
}

bool UIHeadManager::GetHead(int heroId, HeadSize size, std::string& headImg, std::string& Name) {
    const TbActorData* row = GameGloble::actors.Find(heroId);
    if (!row)
        return false;
    // A row with an empty icon name still succeeds, with the "Unknow" key and the hero's own name.
    headImg = GetHead(row->iconName, size);
    Name = row->name;
    return true;
}

std::string UIHeadManager::GetHead(const std::string& iconName, HeadSize size) {
    const char* folder = Folder(size);
    if (!folder)
        return {};
    const std::string icon = iconName.empty() ? std::string(UnknowHead) : iconName;
    // Settled before the row search, so an empty or "Unknow" name logs no warning.
    if (icon == UnknowHead)
        return UnknowKey(size);
    const std::string key = folder + FileName(icon, size);
    // Checked before the hero rows, so a portrait that is already registered needs no row.
    if (engine::ui::Sprites::Has(key))
        return key;
    const TableString* heroName = HeroNameOfIcon(icon);
    if (!heroName) {
        LogUtils::Warning("UIHeadManager GetHead no portrait:" + key);
        return UnknowKey(size);
    }
    // Colour and mark come from the hero's name, not the icon, so two icons of equally named
    // heroes look the same.
    return Register(key, Bust(size, ColourOf(*heroName), FirstCharacter(*heroName), {1, 1, 1}));
}

std::string UIHeadManager::GetWuXing(ActorATR wx) {
    struct Icon {
        const char* name;
        const char* glyph;
        Rgb colour;
    };
    // The name ends the sprite key, so its exact spelling, "MU" included, decides whether a
    // registered icon is found.
    static const std::map<ActorATR, Icon> icons{
        {ActorATR::Jin, {"Icon_Property_Jin", "金", {0.85f, 0.7f, 0.2f}}},
        {ActorATR::Mu, {"Icon_Property_MU", "木", {0.25f, 0.6f, 0.3f}}},
        {ActorATR::Shui, {"Icon_Property_Shui", "水", {0.2f, 0.45f, 0.85f}}},
        {ActorATR::Huo, {"Icon_Property_Huo", "火", {0.85f, 0.25f, 0.2f}}},
        {ActorATR::Tu, {"Icon_Property_Tu", "土", {0.6f, 0.42f, 0.25f}}},
    };
    const auto it = icons.find(wx);
    if (it == icons.end())
        return {};
    const std::string key = std::string(kIconFolder) + it->second.name;
    if (engine::ui::Sprites::Has(key))
        return key;
    // The disc ends at radius 22 and the ring covers 22 to below 24, so no pixel is painted by
    // both. The ring lies on empty pixels and keeps alpha 204; the corners stay transparent.
    Canvas canvas(48, 48);
    canvas.Fill(it->second.colour, 1, [](float x, float y) { return std::hypot(x - 24, y - 24) < 22; });
    canvas.Fill({1, 1, 1}, 0.8f, [](float x, float y) {
        const float d = std::hypot(x - 24, y - 24);
        return d >= 22 && d < 24;
    });
    canvas.Write(it->second.glyph, 30, 24, 24, {1, 1, 1});
    return Register(key, canvas.Picture());
}
