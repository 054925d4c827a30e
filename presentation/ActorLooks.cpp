/*
 * Draws and builds the battle's figures, horses and weapons in code: pixels painted on a small
 * canvas become atlas sprites, coloured boxes become weapon meshes, and short key curves become
 * animator controllers. RegisterAll registers the controllers and then one factory for each of the
 * three families. A factory parses the rest of a key and answers an empty builder when it does not
 * know it; otherwise the builder creates a new object tree at each call. Sprites are shared
 * through the world atlas by name, and chest glyphs through a cache in Coverage.
 */
#include "presentation/ActorLooks.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Font.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "units/WeaponController.h"

using engine::ColorF;
using engine::GameObject;
using engine::Mesh;
using engine::Vector3;

namespace {

// DrawFigure and DrawMark give rows and widths as plain pixel numbers for this 40 by 60 canvas,
// with only the middle column taken from kW, so a new size means new shapes as well.
constexpr int kW = 40;
constexpr int kH = 60;

struct Rgb {
    std::uint8_t r, g, b;
};

class Canvas {
  public:
    // Four bytes a pixel (red, green, blue, alpha), row by row with y growing downwards. All zero
    // at the start, which Filled reads as empty.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}
    // Blends the colour over what is there; pixels off the canvas are dropped, so shapes may
    // overhang the edge. With a = 128, k is about 0.502, and 200 painted over 100 gives 150.
    void Put(int x, int y, Rgb c, std::uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_)
            return;
        std::uint8_t* p = &px_[static_cast<std::size_t>(y * w_ + x) * 4];
        const float k = a / 255.0f;
        p[0] = static_cast<std::uint8_t>(p[0] * (1 - k) + c.r * k);
        p[1] = static_cast<std::uint8_t>(p[1] * (1 - k) + c.g * k);
        p[2] = static_cast<std::uint8_t>(p[2] * (1 - k) + c.b * k);
        // The larger alpha stays, so a half-covered glyph pixel over an opaque badge leaves the
        // badge opaque.
        p[3] = std::max(p[3], a);
    }
    // A point off the canvas counts as empty, which lets Outline ask for the neighbours of edge
    // pixels without a check of its own.
    bool Filled(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && px_[static_cast<std::size_t>(y * w_ + x) * 4 + 3] != 0;
    }
    // Asks the shape about every pixel of the canvas and paints over what is there, so the order
    // of the Fill calls is the order of the layers.
    void Fill(const std::function<bool(int, int)>& inside, Rgb c) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (inside(x, y))
                    Put(x, y, c);
    }
    // A dark rim around everything drawn, so figures read on any ground.
    void Outline() {
        // The rim goes into a copy while Filled reads the old pixels. Written in place, each new
        // rim pixel would count as drawn for the next one, and the dark would run on to the right
        // and downwards.
        std::vector<std::uint8_t> out = px_;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                if (Filled(x, y))
                    continue;
                // Only the four direct neighbours count, so the rim is one pixel wide and does not
                // fill in diagonal corners.
                if (Filled(x + 1, y) || Filled(x - 1, y) || Filled(x, y + 1) || Filled(x, y - 1)) {
                    std::uint8_t* p = &out[static_cast<std::size_t>(y * w_ + x) * 4];
                    p[0] = p[1] = p[2] = 18;
                    p[3] = 255;
                }
            }
        px_ = std::move(out);
    }
    // Coverage bytes of a glyph drawn centred on (cx, cy).
    void Glyph(const std::vector<std::uint8_t>& cov, int gw, int gh, int cx, int cy, Rgb c) {
        // cov must hold gw * gh bytes. A glyph 15 wide centred on 20 starts at 20 - 7 = 13 and
        // ends at 27. Coverage of 40 or less is dropped, so the faintest edge leaves no smear on
        // the badge.
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) {
                const std::uint8_t a = cov[static_cast<std::size_t>(y * gw + x)];
                if (a > 40)
                    Put(cx - gw / 2 + x, cy - gh / 2 + y, c, a);
            }
    }
    const std::vector<std::uint8_t>& pixels() const { return px_; }

  private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

// The chest glyph: the face's coverage of one character, cached by character.
const std::vector<std::uint8_t>* Coverage(const std::string& ch, int& w, int& h) {
    struct Drawn {
        std::vector<std::uint8_t> cov;
        int w = 0, h = 0;
    };
    // Opened at the first call and kept. If that gives no font, this and every later call answer
    // null, and the figures go without a chest mark.
    static std::unique_ptr<engine::Font> font = engine::Font::OpenDefault(15);
    static std::map<std::string, Drawn> cache;
    if (!font || ch.empty())
        return nullptr;
    auto it = cache.find(ch);
    // An empty result is cached too, so a character without coverage is rendered only once.
    if (it == cache.end()) {
        Drawn d;
        d.cov = font->RenderCoverage(ch, d.w, d.h);
        it = cache.emplace(ch, std::move(d)).first;
    }
    if (it->second.cov.empty())
        return nullptr;
    w = it->second.w;
    h = it->second.h;
    // The pointer stays good while the cache grows: a std::map does not move its entries on
    // insertion, and nothing is erased here.
    return &it->second.cov;
}

// The lead byte gives the length of the UTF-8 character: "沈" starts with 0xE6, which is below
// 0xF0, so three bytes are taken. The text must start on a character boundary; the min keeps a
// cut-off text within its own size.
std::string FirstCharacter(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return utf8.substr(0, std::min(n, utf8.size()));
}

// The chest mark: a light badge behind the glyph keeps it legible on every tunic colour.
void DrawMark(Canvas& c, const std::string& mark) {
    int gw = 0, gh = 0;
    const auto* cov = Coverage(mark, gw, gh);
    // Without a glyph the badge is left out as well, so no blank patch shows on the chest.
    if (!cov)
        return;
    const int cx = kW / 2;
    // Columns 12 to 28 and rows 23 to 38. The tunic is at least that wide in those rows, so the
    // badge does not stick out of the body.
    c.Fill([&](int x, int y) { return std::abs(x - cx) <= 8 && y >= 23 && y < 39; }, {246, 240, 224});
    c.Glyph(*cov, gw, gh, cx, 31, {24, 20, 18});
}

// trim colours the arms, gold adds the bright bands, and mark is the one character on the chest,
// empty for none.
struct BodyStyle {
    Rgb tunic;
    Rgb trim;
    bool gold = false;
    std::string mark;
};

// The pixels mirrored left to right.
std::vector<std::uint8_t> Mirrored(const std::vector<std::uint8_t>& px, int w, int h) {
    // Column x takes column w - 1 - x, so in a row of 40 column 0 gets column 39. The four bytes
    // of a pixel keep their order, which leaves the colours as they were.
    std::vector<std::uint8_t> out(px.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                out[static_cast<std::size_t>((y * w + x) * 4 + k)] =
                    px[static_cast<std::size_t>((y * w + (w - 1 - x)) * 4 + k)];
    return out;
}

// One view of a standing figure turned to the right (front), to the left with its chest mark still
// readable (left), or seen from behind (back).
std::vector<std::uint8_t> DrawFigure(BodyStyle s, bool back, bool left = false) {
    // The left view is the front view mirrored. The mark is taken out before the mirroring,
    // because the glyph would come out reversed, and drawn afterwards. The inner call leaves
    // `left` false, so this goes one level deep.
    if (left) {
        const std::string mark = s.mark;
        s.mark.clear();
        std::vector<std::uint8_t> px = Mirrored(DrawFigure(s, false), kW, kH);
        if (mark.empty())
            return px;
        Canvas c(kW, kH);
        // Redraw on a canvas holding the mirrored figure, then put the mark back the right way.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint8_t* p = &px[static_cast<std::size_t>(y * kW + x) * 4];
                // The figure without its mark is painted opaque, so Put copies each colour
                // unchanged. The rim is already among the pixels, and Outline is not run again.
                if (p[3])
                    c.Put(x, y, {p[0], p[1], p[2]}, p[3]);
            }
        DrawMark(c, mark);
        return c.pixels();
    }
    Canvas c(kW, kH);
    const Rgb skin{236, 200, 160}, hair{48, 36, 30}, boots{58, 42, 30}, gold{236, 196, 64};
    const int cx = kW / 2;
    // Legs, then the tunic, arms and head.
    c.Fill(
        [&](int x, int y) {
            // Two legs five pixels wide, around columns 15 and 25. Their top row, 46, lies under
            // the last row of the tunic, which closes the gap between them.
            return y >= 46 && y < 58 && (std::abs(x - (cx - 5)) <= 2 || std::abs(x - (cx + 5)) <= 2);
        },
        boots);
    // The half-width grows by one pixel every six rows: 8 at row 20 and 12 at row 46, so 17 pixels
    // at the shoulders and 25 at the hem.
    c.Fill([&](int x, int y) { return y >= 20 && y < 47 && std::abs(x - cx) <= 8 + (y - 20) / 6; }, s.tunic);
    c.Fill(
        [&](int x, int y) {
            // The arms are centred on columns 9 and 31 and painted after the tunic, so they cover
            // its edge where it widens beneath them.
            return y >= 22 && y < 40 && (std::abs(x - (cx - 11)) <= 2 || std::abs(x - (cx + 11)) <= 2);
        },
        s.trim);
    // A disc of radius about 7.2 round row 12: it spans rows 5 to 19 and ends just above the
    // tunic. From behind the whole disc is hair.
    c.Fill([&](int x, int y) { return (x - cx) * (x - cx) + (y - 12) * (y - 12) <= 52; }, back ? hair : skin);
    c.Fill([&](int x, int y) { return (x - cx) * (x - cx) + (y - 12) * (y - 12) <= 52 && y < 9; }, hair);
    if (!back) {
        // The face looks right: an eye and the hair falling on the left.
        c.Fill([&](int x, int y) { return y >= 11 && y < 13 && x >= cx + 3 && x < cx + 5; }, {20, 20, 20});
        c.Fill([&](int x, int y) { return (x - cx) * (x - cx) + (y - 12) * (y - 12) <= 52 && x < cx - 3; },
               hair);
    } else {
        // A cape down the back.
        const Rgb cape{static_cast<std::uint8_t>(s.tunic.r * 0.6), static_cast<std::uint8_t>(s.tunic.g * 0.6),
                       static_cast<std::uint8_t>(s.tunic.b * 0.6)};
        // Six pixels to each side, against at least eight for the tunic, so the tunic colour still
        // shows beside the cape and below it.
        c.Fill([&](int x, int y) { return y >= 21 && y < 45 && std::abs(x - cx) <= 6; }, cape);
    }
    // The bands use the tunic's own width formula and so end at its edge: row 37 reaches 8 + 17 /
    // 6 = 10 pixels to each side. They come before the mark, whose badge then covers the middle of
    // row 37. The last bar sits in rows 2 to 4, on top of the head.
    if (s.gold) {
        c.Fill([&](int x,
                   int y) { return (y == 20 || y == 21 || y == 37) && std::abs(x - cx) <= 8 + (y - 20) / 6; },
               gold);
        c.Fill([&](int x, int y) { return y >= 2 && y < 5 && std::abs(x - cx) <= 5; }, gold);
    }
    if (!back && !s.mark.empty())
        DrawMark(c, s.mark);
    // Comes last, so the rim follows the finished silhouette and no later fill paints over it.
    c.Outline();
    return c.pixels();
}

std::vector<std::uint8_t> DrawHorse(Rgb coat, bool back) {
    constexpr int w = 56, h = 44;
    Canvas c(w, h);
    // The darkened coat colour serves the legs and the tail as well as the mane.
    const Rgb mane{static_cast<std::uint8_t>(coat.r * 0.45), static_cast<std::uint8_t>(coat.g * 0.45),
                   static_cast<std::uint8_t>(coat.b * 0.45)};
    // x % 12 >= 9 between 8 and 50 gives four legs three pixels wide, starting at columns 9, 21,
    // 33 and 45. The body is painted afterwards and hides their tops.
    c.Fill([&](int x, int y) { return y >= 30 && y < 43 && x % 12 >= 9 && x > 8 && x < 50; }, mane);
    c.Fill(
        [&](int x, int y) {
            // An ellipse round (28, 24), 20 pixels to each side and 9 up and down; dividing by the
            // two radii turns the test into one for a unit circle.
            const float dx = (x - 28) / 20.0f, dy = (y - 24) / 9.0f;
            return dx * dx + dy * dy <= 1;
        },
        coat);
    // The front view gets neck, head and mane on the right; from behind only a tail is added, at
    // the left end of the body.
    if (!back) {
        c.Fill([&](int x, int y) { return x >= 42 && x < 50 && y >= 6 && y < 22; }, coat);
        c.Fill([&](int x, int y) { return x >= 46 && x < 56 && y >= 6 && y < 13; }, coat);
        c.Fill([&](int x, int y) { return x >= 40 && x < 43 && y >= 4 && y < 20; }, mane);
    } else {
        c.Fill([&](int x, int y) { return x >= 4 && x < 9 && y >= 20 && y < 36; }, mane);
    }
    c.Outline();
    return c.pixels();
}

std::shared_ptr<engine::Sprite> Sprite(const std::string& name, int w, int h,
                                       const std::vector<std::uint8_t>& px) {
    engine::SpriteAtlas& atlas = engine::SpriteAtlas::World();
    // The first picture under a name stays, and px is ignored after that. Whatever changes the
    // pixels must therefore be part of the name, as BodyBuilder does with the chest mark.
    if (!atlas.Has(name))
        atlas.Add(name, w, h, px, 48);
    return atlas.GetSprite(name);
}

void Register(std::shared_ptr<engine::AnimatorController> c) {
    engine::AnimatorController::Register(std::move(c));
}

// A track is a channel name and its keys of time and value. In the clips below the last key falls
// on the clip's length, and the looping ones end on the value they start with, so the loop does
// not jump.
engine::AnimationClip Clip(const std::string& name, float length, bool loop,
                           std::vector<engine::AnimationTrack> tracks) {
    return {name, length, loop, std::move(tracks)};
}

void RegisterControllers() {
    using engine::AnimatorState;
    using engine::AnimatorTransition;
    // Body: a bob when running, a lunge or a recoil (bows) when attacking, a raise of the arms for
    // skills, a fall when dead. "lift" moves the figure up, "lean" towards its facing.
    auto body = std::make_shared<engine::AnimatorController>();
    body->name = "ActorBody";
    body->defaultState = "Stand";
    // "lean" runs forward in Attack (0.25) and backward in AttackShoot (-0.12). Dead ends at a
    // lift of -0.3 instead of returning to 0, and unlike the attacks and Skill it has no row
    // leading back to Stand, so the figure stays down.
    body->states = {
        {"Stand", Clip("Stand", 1, true, {}), 1},
        {"Run", Clip("Run", 0.4f, true, {{"lift", {{0, 0}, {0.2f, 0.06f}, {0.4f, 0}}}}), 1},
        {"Attack", Clip("Attack", 0.6f, false, {{"lean", {{0, 0}, {0.2f, 0.25f}, {0.6f, 0}}}}), 1},
        {"AttackShoot", Clip("AttackShoot", 0.6f, false, {{"lean", {{0, 0}, {0.2f, -0.12f}, {0.6f, 0}}}}), 1},
        {"Skill", Clip("Skill", 0.8f, false, {{"lift", {{0, 0}, {0.3f, 0.18f}, {0.8f, 0}}}}), 1},
        {"Dead", Clip("Dead", 0.6f, false, {{"lift", {{0, 0}, {0.6f, -0.3f}}}}), 1},
    };
    // The three WeaponType rows share the Attack trigger with the plain row below them, which has
    // no condition. Keep them above it: a search from the top would otherwise meet the plain row
    // first and a bow would lunge.
    body->transitions = {
        {"", "AttackShoot", "Attack", "WeaponType", static_cast<int>(WeaponType::Gong), false},
        {"", "AttackShoot", "Attack", "WeaponType", static_cast<int>(WeaponType::Nu), false},
        {"", "AttackShoot", "Attack", "WeaponType", static_cast<int>(WeaponType::ChangGong), false},
        {"", "Attack", "Attack", "", 0, false},
        {"", "Stand", "Stand", "", 0, false},
        {"", "Run", "Run", "", 0, false},
        {"", "Skill", "Skill", "", 0, false},
        {"", "Dead", "Dead", "", 0, false},
        {"Attack", "Stand", "", "", 0, true},
        {"AttackShoot", "Stand", "", "", 0, true},
        {"Skill", "Stand", "", "", 0, true},
    };
    Register(body);
    auto horse = std::make_shared<engine::AnimatorController>();
    horse->name = "ActorHorse";
    horse->defaultState = "Stand";
    horse->states = {
        {"Stand", Clip("Stand", 1, true, {}), 1},
        {"Run", Clip("Run", 0.3f, true, {{"lift", {{0, 0}, {0.15f, 0.05f}, {0.3f, 0}}}}), 1},
        {"Attack", Clip("Attack", 0.6f, false, {{"lift", {{0, 0}, {0.2f, 0.1f}, {0.6f, 0}}}}), 1},
        {"Dead", Clip("Dead", 0.6f, false, {{"lift", {{0, 0}, {0.6f, -0.2f}}}}), 1},
    };
    // Answers the same five triggers as the body. There is no skill clip for a horse, so Skill
    // leads to Stand and the mount keeps still while its rider rises.
    horse->transitions = {
        {"", "Stand", "Stand", "", 0, false},   {"", "Run", "Run", "", 0, false},
        {"", "Attack", "Attack", "", 0, false}, {"", "Stand", "Skill", "", 0, false},
        {"", "Dead", "Dead", "", 0, false},     {"Attack", "Stand", "", "", 0, true},
    };
    Register(horse);
    // Weapon: a swing for most, a draw for bows; "OwnerJob" picks a mounted archer's short draw.
    auto weapon = std::make_shared<engine::AnimatorController>();
    weapon->name = "ActorWeapon";
    weapon->defaultState = "Stand";
    weapon->states = {
        {"Stand", Clip("Stand", 1, true, {}), 1},
        {"Attack", Clip("Attack", 0.5f, false, {{"swing", {{0, 0}, {0.2f, -70}, {0.5f, 0}}}}), 1},
        {"Draw", Clip("Draw", 0.6f, false, {{"swing", {{0, 0}, {0.3f, 10}, {0.6f, 0}}}}), 1},
        {"DrawShort", Clip("DrawShort", 0.4f, false, {{"swing", {{0, 0}, {0.2f, 6}, {0.4f, 0}}}}), 1},
    };
    // Run, Skill and Dead lead to Stand, so the weapon can be given the body's triggers without a
    // state for each. The OwnerJob row stands above the plain Attack row for the same reason as
    // the bow rows of the body.
    weapon->transitions = {
        {"", "DrawShort", "Attack", "OwnerJob", 2, false},
        {"", "Attack", "Attack", "", 0, false},
        {"", "Stand", "Stand", "", 0, false},
        {"", "Stand", "Run", "", 0, false},
        {"", "Stand", "Skill", "", 0, false},
        {"", "Stand", "Dead", "", 0, false},
        {"Attack", "Stand", "", "", 0, true},
        {"Draw", "Stand", "", "", 0, true},
        {"DrawShort", "Stand", "", "", 0, true},
    };
    Register(weapon);
}

// An animator on `owner` whose "lift" and "lean" move `figure` (in the owner's space).
void AddFigureAnimator(GameObject* owner, GameObject* figure, const char* controller) {
    auto* anim = owner->AddComponent<engine::Animator>();
    // The controller is fetched by name at build time, so RegisterControllers must have run before
    // the first object is built.
    anim->runtimeAnimatorController = engine::AnimatorController::Get(controller);
    engine::Ref<engine::Transform> t(figure->transform());
    // One position shared by both channels: a lift of 0.06 followed by a lean of 0.25 gives (0,
    // 0.06, 0.25), where separate vectors would each wipe out the other's part. It lives on the
    // heap because the two callbacks outlast this function. It starts at zero and replaces the
    // figure's whole local position, so an offset set on the figure would be lost.
    auto pose = std::make_shared<Vector3>();
    anim->Bind("lift", [t, pose](float v) {
        pose->y = v;
        if (t)
            t->setLocalPosition(*pose);
    });
    anim->Bind("lean", [t, pose](float v) {
        pose->z = v;
        if (t)
            t->setLocalPosition(*pose);
    });
}

struct BodyKey {
    std::string model;  // "hero_01"
    BodyStyle style;
};

// Reads "hero_NN", then an optional "_red" or "_green", then an optional "_high", peeling them off
// from the end: "hero_01_red_high" loses "_high" (gold), then "_red", and leaves "hero_01". The
// other order, "hero_01_high_red", is refused because "_high" is still there at the length check.
// Without a colour suffix the tunic is blue; "?" gives a grey figure marked "?". On false, out may
// be partly filled.
bool ParseBody(std::string_view rest, BodyKey& out) {
    std::string name(rest);
    out.style = {{46, 92, 204}, {30, 60, 150}, false, {}};
    if (name == "?") {
        out.style = {{128, 128, 128}, {96, 96, 96}, false, "?"};
        return true;
    }
    if (name.ends_with("_high")) {
        out.style.gold = true;
        name.resize(name.size() - 5);
    }
    if (name.ends_with("_red")) {
        out.style.tunic = {196, 44, 38};
        out.style.trim = {130, 28, 24};
        name.resize(name.size() - 4);
    } else if (name.ends_with("_green")) {
        out.style.tunic = {46, 156, 70};
        out.style.trim = {28, 104, 44};
        name.resize(name.size() - 6);
    }
    // hero_NN only.
    if (!name.starts_with("hero_") || name.size() != 7 ||
        !std::isdigit(static_cast<unsigned char>(name[5])) ||
        !std::isdigit(static_cast<unsigned char>(name[6])))
        return false;
    out.model = name;
    return true;
}

// The surname on the chest: the model row that names this body first.
std::string SurnameOf(std::string_view key) {
    // The key is compared whole, with its colour and tier suffixes, so each variant needs a row of
    // its own; without one the figure has no mark.
    for (const auto& row : GameGloble::tbActorsModel.Items) {
        if (row->ActorAsset == key)
            return FirstCharacter(row->Name);
    }
    return {};
}

engine::ObjectTemplate::Builder BodyBuilder(std::string_view rest) {
    BodyKey key;
    if (!ParseBody(rest, key))
        return {};
    // The builder outlives this call, so it holds a string of its own and not the view.
    const std::string name(rest);
    return [name, key](engine::Transform* parent) {
        // The surname is looked up at each build, not when the key is parsed, so it follows the
        // model table as it is by then. The style is copied first, as the captured key is const.
        BodyStyle style = key.style;
        if (style.mark.empty())
            style.mark = SurnameOf("Actor/" + name);
        // With a mark the name reads like "ActorBody/hero_01/沈". The mark is part of it so that
        // the same body with another surname gets its own atlas picture.
        const std::string sprite = "ActorBody/" + name + (style.mark.empty() ? "" : "/" + style.mark);
        GameObject* body = GameObject::Create("Body_" + name, parent);
        body->setLayer(GameGloble::Layer_Actor);
        GameObject* figure = GameObject::Create("Figure", body->transform());
        figure->setLayer(GameGloble::Layer_Actor);
        auto* r = figure->AddComponent<engine::SpriteRenderer>();
        r->sprite = Sprite(sprite, kW, kH, DrawFigure(style, false));
        r->backSprite = Sprite(sprite + "/back", kW, kH, DrawFigure(style, true));
        r->leftSprite = Sprite(sprite + "/left", kW, kH, DrawFigure(style, false, true));
        r->upright = true;
        // Nearly the canvas's own proportions (0.74 / 1.1 is 0.673, 40 / 60 is 0.667), so the
        // drawing is not visibly stretched.
        r->size = {0.74f, 1.1f};
        r->sortingOrder = 1;
        // A child of the figure and not of the body, so whatever hangs on the hand follows the
        // lift and the lean.
        GameObject* hand = GameObject::Create("Bone_RightHand", figure->transform());
        // High on the figure: a standing picture shows its full height while a point in space is
        // foreshortened by the camera's pitch.
        hand->transform()->setLocalPosition({0.26f, 0.85f, 0.08f});
        AddFigureAnimator(body, figure, "ActorBody");
        return body;
    };
}

engine::ObjectTemplate::Builder HorseBuilder(std::string_view rest) {
    // The transparent comparison std::less<> lets find take the string_view without building a
    // string. A coat that is not listed gives an empty builder.
    static const std::map<std::string, Rgb, std::less<>> coats = {
        {"horse_brown", {138, 88, 48}}, {"horse_black", {52, 46, 44}}, {"horse_white", {226, 222, 214}}};
    auto it = coats.find(rest);
    if (it == coats.end())
        return {};
    const std::string name(rest);
    const Rgb coat = it->second;
    return [name, coat](engine::Transform* parent) {
        GameObject* horse = GameObject::Create("Horse_" + name, parent);
        horse->setLayer(GameGloble::Layer_Actor);
        GameObject* figure = GameObject::Create("Figure", horse->transform());
        figure->setLayer(GameGloble::Layer_Actor);
        auto* r = figure->AddComponent<engine::SpriteRenderer>();
        r->sprite = Sprite("ActorHorse/" + name, 56, 44, DrawHorse(coat, false));
        r->backSprite = Sprite("ActorHorse/" + name + "/back", 56, 44, DrawHorse(coat, true));
        r->upright = true;
        r->size = {1.1f, 0.86f};
        // The rider sits on the saddle, above the horse's back.
        GameObject* saddle = GameObject::Create("Saddle", horse->transform());
        // A child of the horse and not of its figure, so the horse's lift does not move the
        // saddle.
        saddle->transform()->setLocalPosition({0, 0.42f, 0});
        AddFigureAnimator(horse, figure, "ActorHorse");
        return horse;
    };
}

// A box from lo to hi in the weapon's space (the blade runs along +x, which the hand turns upwards).
void AddBox(Mesh& m, Vector3 lo, Vector3 hi, ColorF color) {
    const auto cube = Mesh::Cube((lo + hi) * 0.5f, hi - lo);
    // Taken before the new vertices go in: the cube's triangles count from its own first vertex.
    // With 24 vertices already in the mesh, its index 3 becomes 27. Each vertex also gets a
    // colour, which keeps the two lists the same length.
    const int base = static_cast<int>(m.vertices.size());
    for (const Vector3& v : cube->vertices) {
        m.vertices.push_back(v);
        m.colors.push_back(color);
    }
    for (int t : cube->triangles)
        m.triangles.push_back(base + t);
}

GameObject* MeshPart(const std::string& name, engine::Transform* parent,
                     const std::function<void(Mesh&)>& shape) {
    GameObject* go = GameObject::Create(name, parent);
    go->setLayer(GameGloble::Layer_Actor);
    auto mesh = std::make_shared<Mesh>();
    // Runs at once, before this returns, so a shape may capture its caller's locals by reference.
    shape(*mesh);
    go->AddComponent<engine::MeshRenderer>()->mesh = std::move(mesh);
    return go;
}

GameObject* Glow(const std::string& name, engine::Transform* parent, ColorF color) {
    GameObject* go = GameObject::Create(name, parent);
    go->setLayer(GameGloble::Layer_Actor);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->color = color;
    r->upright = true;
    r->size = {0.22f, 0.22f};
    // One above the body's sorting order.
    r->sortingOrder = 2;
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->duration = 1;
    ps->startLifetime = 0.4f;
    return go;
}

// The silhouettes, fewer than the weapon types: several types share one, and EffectColour tells
// some of the scrolls apart by their glow.
enum class Shape { Sword, Broad, Pole, Axe, Bow, Crossbow, Scroll, Fan, Engine, Claw, Fist };

// False for None and for a number that is no listed type; shape is then left unset and must not be
// read.
bool ShapeOf(int type, Shape& shape) {
    switch (static_cast<WeaponType>(type)) {
        case WeaponType::Jian:
        case WeaponType::Ren:
            shape = Shape::Sword;
            return true;
        case WeaponType::Dao:
        case WeaponType::ChangDao:
            shape = Shape::Broad;
            return true;
        case WeaponType::Qiang:
        case WeaponType::Ji:
        case WeaponType::Mao:
            shape = Shape::Pole;
            return true;
        case WeaponType::FuTou:
            shape = Shape::Axe;
            return true;
        case WeaponType::Gong:
        case WeaponType::ChangGong:
            shape = Shape::Bow;
            return true;
        case WeaponType::Nu:
            shape = Shape::Crossbow;
            return true;
        case WeaponType::Fu:
        case WeaponType::JiMou:
        case WeaponType::Shu:
        case WeaponType::Zhou_Huo:
        case WeaponType::Zhou_Bing:
        case WeaponType::Zhou_Feng:
        case WeaponType::Zhou_Lei:
            shape = Shape::Scroll;
            return true;
        case WeaponType::ShanZi:
            shape = Shape::Fan;
            return true;
        case WeaponType::TouShiChe:
            shape = Shape::Engine;
            return true;
        case WeaponType::ZhuaZi:
            shape = Shape::Claw;
            return true;
        case WeaponType::QuanTou:
            shape = Shape::Fist;
            return true;
        case WeaponType::None:
            break;
    }
    return false;
}

ColorF EffectColour(WeaponType type) {
    switch (type) {
        case WeaponType::Zhou_Huo:
            return {1, 0.45f, 0.1f, 0.9f};
        case WeaponType::Zhou_Bing:
            return {0.6f, 0.9f, 1, 0.9f};
        case WeaponType::Zhou_Feng:
            return {0.7f, 1, 0.7f, 0.9f};
        case WeaponType::Zhou_Lei:
            return {1, 1, 0.4f, 0.9f};
        default:
            return {0.8f, 0.6f, 1, 0.9f};
    }
}

engine::ObjectTemplate::Builder WeaponBuilder(std::string_view rest) {
    // "wNN" with an optional tier suffix ("_a", "_b").
    if (rest.size() < 3 || rest[0] != 'w')
        return {};
    int type = 0;
    // Parses exactly the two characters after the 'w'; the size check above keeps the range inside
    // the view. The test of end refuses a key like "w1x", where parsing stops after one digit.
    // "w07_b" gives type 7 and tier "_b".
    auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + 3, type);
    if (ec != std::errc() || end != rest.data() + 3)
        return {};
    const std::string_view tier = rest.substr(3);
    if (!tier.empty() && tier != "_a" && tier != "_b")
        return {};
    Shape shape;
    if (!ShapeOf(type, shape))
        return {};
    const std::string name(rest);
    // Only "_b" changes the look, with golden metal; "_a" and no suffix are drawn alike.
    const bool fine = tier == "_b";
    return [name, type, shape, fine](engine::Transform* parent) {
        const ColorF steel = fine ? ColorF{0.95f, 0.80f, 0.30f, 1} : ColorF{0.78f, 0.80f, 0.84f, 1};
        const ColorF wood{0.45f, 0.30f, 0.16f, 1};
        const ColorF dark{0.22f, 0.20f, 0.20f, 1};
        GameObject* weapon = GameObject::Create("Weapon_" + name, parent);
        weapon->setLayer(GameGloble::Layer_Actor);
        auto* ctr = weapon->AddComponent<Game::WeaponController>();
        ctr->weaponType = static_cast<WeaponType>(type);
        // The shapes are laid out round the origin, where the weapon is held and about which
        // "swing" turns it. For the sword the grip runs back to -0.12, the guard takes 0 to 0.03
        // and the blade goes on to 0.55.
        GameObject* model = MeshPart("Model", weapon->transform(), [&](Mesh& m) {
            switch (shape) {
                case Shape::Sword:
                    AddBox(m, {-0.12f, -0.025f, -0.02f}, {0, 0.025f, 0.02f}, dark);
                    AddBox(m, {0, -0.08f, -0.02f}, {0.03f, 0.08f, 0.02f}, steel);
                    AddBox(m, {0.03f, -0.025f, -0.01f}, {0.55f, 0.025f, 0.01f}, steel);
                    break;
                case Shape::Broad:
                    AddBox(m, {-0.2f, -0.025f, -0.02f}, {0, 0.025f, 0.02f}, wood);
                    AddBox(m, {0, -0.03f, -0.015f}, {0.5f, 0.07f, 0.015f}, steel);
                    break;
                case Shape::Pole:
                    AddBox(m, {-0.45f, -0.02f, -0.02f}, {0.75f, 0.02f, 0.02f}, wood);
                    AddBox(m, {0.75f, -0.05f, -0.015f}, {0.95f, 0.05f, 0.015f}, steel);
                    break;
                case Shape::Axe:
                    AddBox(m, {-0.3f, -0.02f, -0.02f}, {0.5f, 0.02f, 0.02f}, wood);
                    AddBox(m, {0.32f, 0.02f, -0.015f}, {0.5f, 0.2f, 0.015f}, steel);
                    break;
                case Shape::Bow:
                    // Seven short pieces along a parabola: the middle one at y = 0.12, the outer
                    // ones at x = ±0.24 and y = 0.12 - 0.108 = 0.012, where they meet the string.
                    // Each is 0.09 long at a step of 0.08, so neighbours overlap and leave no
                    // gaps.
                    for (int i = -3; i <= 3; ++i) {
                        const float x = 0.08f * i, y = 0.12f - 0.012f * i * i;
                        AddBox(m, {x - 0.045f, y - 0.02f, -0.015f}, {x + 0.045f, y + 0.02f, 0.015f}, wood);
                    }
                    AddBox(m, {-0.27f, -0.005f, -0.005f}, {0.27f, 0.005f, 0.005f}, {0.9f, 0.9f, 0.85f, 1});
                    break;
                case Shape::Crossbow:
                    AddBox(m, {-0.2f, -0.03f, -0.03f}, {0.3f, 0.03f, 0.03f}, wood);
                    AddBox(m, {0.22f, -0.2f, -0.02f}, {0.26f, 0.2f, 0.02f}, steel);
                    break;
                case Shape::Scroll:
                    AddBox(m, {-0.05f, -0.12f, -0.04f}, {0.25f, 0.12f, 0.04f}, {0.92f, 0.86f, 0.66f, 1});
                    AddBox(m, {-0.07f, -0.14f, -0.05f}, {-0.03f, 0.14f, 0.05f}, dark);
                    break;
                case Shape::Fan:
                    AddBox(m, {-0.1f, -0.02f, -0.01f}, {0.05f, 0.02f, 0.01f}, wood);
                    AddBox(m, {0.05f, -0.18f, -0.01f}, {0.3f, 0.18f, 0.01f}, {0.95f, 0.95f, 0.9f, 1});
                    break;
                case Shape::Engine:
                    AddBox(m, {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f}, wood);
                    AddBox(m, {0.2f, -0.03f, -0.03f}, {0.6f, 0.03f, 0.03f}, dark);
                    break;
                case Shape::Claw:
                    // Three prongs at y = -0.05, 0 and 0.05, each 0.02 high, which leaves gaps of
                    // 0.03.
                    for (int i = -1; i <= 1; ++i)
                        AddBox(m, {0, 0.05f * i - 0.01f, -0.01f}, {0.25f, 0.05f * i + 0.01f, 0.01f}, steel);
                    break;
                case Shape::Fist:
                    AddBox(m, {-0.06f, -0.06f, -0.06f}, {0.06f, 0.06f, 0.06f}, steel);
                    break;
            }
        });
        model->transform()->setLocalPosition({0, 0, 0});
        if (shape == Shape::Bow || shape == Shape::Crossbow) {
            // The arrow hangs on the weapon and not on the model, so "swing" does not turn it. It
            // points along +z, at right angles to the plane of the bow, and its glow is its child
            // and moves with it.
            GameObject* arrow = MeshPart("Jian", weapon->transform(), [&](Mesh& m) {
                AddBox(m, {-0.02f, -0.01f, -0.01f}, {0.02f, 0.01f, 0.4f}, wood);
                AddBox(m, {-0.025f, -0.02f, 0.4f}, {0.025f, 0.02f, 0.46f}, steel);
            });
            GameObject* trail = Glow("Effect", arrow->transform(), {1, 0.95f, 0.7f, 0.9f});
            // Starts switched off; the controller gets the pointer below. Weapons that are neither
            // bows nor scrolls or fans get no glow at all.
            trail->SetActive(false);
            ctr->ObjJian = arrow;
            ctr->Effect = trail;
        } else if (shape == Shape::Scroll || shape == Shape::Fan) {
            GameObject* effect =
                Glow("Effect", weapon->transform(), EffectColour(static_cast<WeaponType>(type)));
            effect->SetActive(false);
            ctr->Effect = effect;
        }
        auto* anim = weapon->AddComponent<engine::Animator>();
        anim->runtimeAnimatorController = engine::AnimatorController::Get("ActorWeapon");
        engine::Ref<engine::Transform> t(model->transform());
        // Turns the model alone, about z, which keeps the blade in its own flat plane; -70 degrees
        // is the far end of the Attack clip.
        anim->Bind("swing", [t](float degrees) {
            if (t)
                t->setLocalEulerAngles({0, 0, degrees});
        });
        return weapon;
    };
}

}  // namespace

void ActorLooks::RegisterAll() {
    // Comes first because the builders ask for these controllers by name. The families then match
    // the first part of a key: "Actor/hero_01_red" reaches BodyBuilder as "hero_01_red".
    RegisterControllers();
    engine::Templates::RegisterFamily("Actor", BodyBuilder);
    engine::Templates::RegisterFamily("Horse", HorseBuilder);
    engine::Templates::RegisterFamily("Weapon", WeaponBuilder);
}
