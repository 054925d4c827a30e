#include "engine/ui/Graphic.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_render.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/platform/Backend.h"
#include "engine/platform/Font.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Texture.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

namespace {

struct SpriteState {
    std::map<std::string, std::string, std::less<>> paths;
    std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures;
    std::map<std::string, Sprites::Maker, std::less<>> makers;
    std::map<std::pair<const Backend*, std::string>, std::shared_ptr<Texture>> textures;
};

SpriteState& SpriteS() {
    static SpriteState s;
    return s;
}

// A key registered again draws its new picture.
void Forget(const std::string& key) {
    std::erase_if(SpriteS().textures, [&key](const auto& entry) { return entry.first.second == key; });
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L));
}

// Canvas units (y up) to frame pixels (y down).
RectF ToFrame(const Rect& r) {
    const float s = CanvasScale();
    return {r.x * s, Screen::height() - r.yMax() * s, r.width * s, r.height * s};
}

class ClipScope {
  public:
    ClipScope(const DrawContext& ctx) : backend_(ctx.backend) {
        if (!ctx.clipped || !backend_ || !backend_->sdlRenderer())
            return;
        const RectF f = ToFrame(ctx.clip);
        SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                   static_cast<int>(std::ceil(f.w)), static_cast<int>(std::ceil(f.h))};
        SDL_RenderSetClipRect(backend_->sdlRenderer(), &r);
        active_ = true;
    }
    ~ClipScope() {
        if (active_)
            SDL_RenderSetClipRect(backend_->sdlRenderer(), nullptr);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

  private:
    Backend* backend_;
    bool active_ = false;
};

// The draw order kept while the object tree and the canvases' sorting stay as they were; the
// rectangles of masks are read at each use, since layouts move them without changing the tree.
struct Entry {
    Graphic* graphic = nullptr;
    int clip = -1;  // index of its chain of masks, -1 for none
    bool raycastable = false;
};

struct Batch {
    int order = 0;
    bool raycastable = false;
    std::vector<Entry> items;
};

struct KeptOrder {
    bool valid = false;
    std::uint64_t tree = 0;
    std::size_t canvases = 0;
    std::vector<Entry> entries;
    std::vector<std::vector<RectTransform*>> chains;  // the masks' rectangles, outermost first
};

KeptOrder& Kept() {
    static KeptOrder kept;
    return kept;
}

void Walk(Transform* t, std::vector<Batch>& batches, std::size_t batch, int clip, KeptOrder& kept) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf())
        return;
    if (auto* mask = Mask::On(go); mask && mask->enabled()) {
        std::vector<RectTransform*> chain;
        if (clip >= 0)
            chain = kept.chains[static_cast<std::size_t>(clip)];
        chain.push_back(RectTransform::Of(go));
        kept.chains.push_back(std::move(chain));
        clip = static_cast<int>(kept.chains.size()) - 1;
    }
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (g->enabled())
            batches[batch].items.push_back({g, clip, batches[batch].raycastable});
    }
    for (Transform* child : t->children()) {
        Canvas* nested = Canvas::On(child->gameObject());
        if (nested && nested->enabled() && nested->overrideSorting && child->gameObject()->activeSelf()) {
            Batch b;
            b.order = nested->sortingOrder;
            auto* rc = child->gameObject()->GetComponent<GraphicRaycaster>();
            b.raycastable = rc && rc->enabled();
            batches.push_back(std::move(b));
            Walk(child, batches, batches.size() - 1, clip, kept);
        } else {
            Walk(child, batches, batch, clip, kept);
        }
    }
}

// What of the canvases the order depends on beyond the tree.
std::size_t CanvasKey() {
    std::size_t h = 0;
    for (Canvas* canvas : Canvas::All()) {
        h = h * 1000003u ^ reinterpret_cast<std::size_t>(canvas);
        h = h * 1000003u ^ static_cast<std::size_t>(static_cast<unsigned>(canvas->sortingOrder));
        h = h * 1000003u ^ static_cast<std::size_t>(canvas->overrideSorting);
    }
    return h;
}

const KeptOrder& Order() {
    KeptOrder& kept = Kept();
    const std::size_t canvases = CanvasKey();
    if (kept.valid && kept.tree == GameObject::TreeChanges() && kept.canvases == canvases)
        return kept;
    kept.chains.clear();
    std::vector<Batch> batches;
    for (Canvas* canvas : Canvas::All()) {
        if (!canvas->isRootCanvas())
            continue;
        Batch b;
        b.order = canvas->sortingOrder;
        auto* rc = canvas->GetComponent<GraphicRaycaster>();
        b.raycastable = rc && rc->enabled();
        batches.push_back(std::move(b));
        Walk(canvas->transform(), batches, batches.size() - 1, -1, kept);
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    kept.entries.clear();
    for (Batch& b : batches)
        kept.entries.insert(kept.entries.end(), b.items.begin(), b.items.end());
    kept.valid = true;
    kept.tree = GameObject::TreeChanges();
    kept.canvases = canvases;
    return kept;
}

// The clip rectangles of the kept chains now, each made at its first use.
class Clips {
  public:
    explicit Clips(const KeptOrder& kept)
        : kept_(kept), rects_(kept.chains.size()), made_(kept.chains.size()) {}
    const Rect& Of(int chain) {
        const auto i = static_cast<std::size_t>(chain);
        if (!made_[i]) {
            made_[i] = true;
            const auto& masks = kept_.chains[i];
            Rect clip = masks.front()->worldRect();
            for (std::size_t m = 1; m < masks.size(); ++m)
                clip = clip.Intersect(masks[m]->worldRect());
            rects_[i] = clip;
        }
        return rects_[i];
    }

  private:
    const KeptOrder& kept_;
    std::vector<Rect> rects_;
    std::vector<bool> made_;
};

std::set<std::string, std::less<>>& WarnedSprites() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// The picture under the key, its maker run first when it is still waiting; end() when there is none.
auto MadePicture(std::string_view key) {
    SpriteState& s = SpriteS();
    if (auto waiting = s.makers.find(key); waiting != s.makers.end()) {
        std::string name = waiting->first;
        const Sprites::Maker make = std::move(waiting->second);
        s.makers.erase(waiting);
        if (std::shared_ptr<Picture> picture = make())
            s.pictures[std::move(name)] = std::move(picture);
    }
    return s.pictures.find(key);
}

std::set<char32_t>& WarnedGlyphs() {
    static std::set<char32_t> warned;
    return warned;
}

}  // namespace

void Sprites::Register(std::string key, std::string path) {
    SpriteS().pictures.erase(key);
    SpriteS().makers.erase(key);
    Forget(key);
    SpriteS().paths[std::move(key)] = std::move(path);
}

void Sprites::Register(std::string key, std::shared_ptr<Picture> picture) {
    SpriteS().paths.erase(key);
    SpriteS().makers.erase(key);
    Forget(key);
    if (picture)
        SpriteS().pictures[std::move(key)] = std::move(picture);
    else
        SpriteS().pictures.erase(key);
}

void Sprites::RegisterMaker(std::string key, Maker make) {
    SpriteS().paths.erase(key);
    SpriteS().pictures.erase(key);
    Forget(key);
    if (make)
        SpriteS().makers[std::move(key)] = std::move(make);
    else
        SpriteS().makers.erase(key);
}

bool Sprites::Has(std::string_view key) {
    return SpriteS().paths.find(key) != SpriteS().paths.end() ||
           SpriteS().pictures.find(key) != SpriteS().pictures.end() ||
           SpriteS().makers.find(key) != SpriteS().makers.end();
}

const Picture* Sprites::PictureOf(std::string_view key) {
    auto it = MadePicture(key);
    return it == SpriteS().pictures.end() ? nullptr : it->second.get();
}

Texture* Sprites::Get(Backend& backend, std::string_view key) {
    if (auto made = MadePicture(key); made != SpriteS().pictures.end()) {
        auto& slot = SpriteS().textures[{&backend, made->first}];
        if (!slot || !slot->handle())
            slot = backend.CreateTexture(made->second->width(), made->second->height(),
                                         made->second->rgba().data());
        return slot.get();
    }
    auto it = SpriteS().paths.find(key);
    if (it == SpriteS().paths.end())
        return nullptr;
    auto& slot = SpriteS().textures[{&backend, it->first}];
    if (!slot) {
        const std::string& p = it->second;
        slot = backend.LoadTexture(p.starts_with("/") ? p : Paths::ContentRoot() + "/" + p);
    }
    return slot.get();
}

bool Sprites::Size(std::string_view key, Vector2& size) {
    if (const Picture* made = PictureOf(key)) {
        size = {static_cast<float>(made->width()), static_cast<float>(made->height())};
        return true;
    }
    auto it = SpriteS().paths.find(key);
    if (it == SpriteS().paths.end())
        return false;
    const std::string& p = it->second;
    SDL_Surface* surface = IMG_Load((p.starts_with("/") ? p : Paths::ContentRoot() + "/" + p).c_str());
    if (!surface)
        return false;
    size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_FreeSurface(surface);
    return true;
}

void Sprites::Reset() {
    WarnedSprites().clear();
    SpriteS().paths.clear();
    SpriteS().pictures.clear();
    SpriteS().makers.clear();
    SpriteS().textures.clear();
}

Color32 Graphic::DrawColor(float alpha) const {
    return {Byte(color.r * tint.r), Byte(color.g * tint.g), Byte(color.b * tint.b),
            Byte(color.a * tint.a * alpha)};
}

void Image::SetNativeSize() {
    Vector2 size;
    if (Sprites::Size(sprite, size))
        rectTransform()->SetSize(size);
}

void Image::Draw(const DrawContext& ctx) {
    const Color32 c = DrawColor(ctx.alpha);
    if (c.a == 0 || !ctx.backend)
        return;
    ClipScope clip(ctx);
    Rect r = rectTransform()->worldRect();
    const float fill = type == ImageType::Filled ? std::clamp(fillAmount, 0.f, 1.f) : 1.f;
    const bool vertical = fillMethod == FillMethod::Vertical;
    const float full = vertical ? r.height : r.width;
    if (vertical) {
        if (fillOrigin == 1)
            r.y += r.height * (1 - fill);
        r.height *= fill;
    } else {
        if (fillOrigin == 1)
            r.x += r.width * (1 - fill);
        r.width *= fill;
    }
    if (r.width <= 0 || r.height <= 0 || full <= 0)
        return;
    Texture* tex = sprite.empty() ? nullptr : Sprites::Get(*ctx.backend, sprite);
    const bool missing = !tex && !sprite.empty();
    // A key given by code that names no picture warns once; a layout's warned when it was loaded.
    if (missing && !placeholder && WarnedSprites().insert(sprite).second)
        Log::Warning(fmt::format("{}: no sprite {} (a placeholder is drawn)", PathOf(gameObject()), sprite));
    if (!tex) {
        ctx.backend->FillRect(ToFrame(r), c);
        if (missing || placeholder)
            ctx.backend->DrawRect(ToFrame(r), {255, 0, 255, 255});
        return;
    }
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    RectF source{0, 0, tw, th};
    if (vertical) {
        source.h = th * fill;
        source.y = fillOrigin == 1 ? 0 : th - source.h;  // texture rows run top down
    } else {
        source.w = tw * fill;
        source.x = fillOrigin == 1 ? tw - source.w : 0;
    }
    ctx.backend->DrawImage(*tex, ToFrame(r), c, &source);
}

void RawImage::Draw(const DrawContext& ctx) {
    const Color32 c = DrawColor(ctx.alpha);
    if (c.a == 0 || !ctx.backend)
        return;
    ClipScope clip(ctx);
    const RectF dest = ToFrame(rectTransform()->worldRect());
    if (texture) {
        ctx.backend->DrawImage(*texture, dest, c);
        return;
    }
    Picture* shown = picture.get();
    if (!shown && renderTexture) {
        if (renderedFrom_ != renderTexture.get() || renderedRevision_ != renderTexture->revision()) {
            rendered_ = Picture::FromRgb(renderTexture->ReadPixelsRGB(), transparentColor);
            renderedFrom_ = renderTexture.get();
            renderedRevision_ = renderTexture->revision();
        }
        shown = rendered_.get();
    }
    const Texture* tex = shown ? shown->Upload(*ctx.backend) : nullptr;
    if (tex)
        ctx.backend->DrawImage(*tex, dest, c);
    else if (!shown && !renderTexture)
        ctx.backend->FillRect(dest, c);
}

Font* Text::FontAt(int pixelSize) {
    static std::map<int, std::unique_ptr<Font>> fonts;
    static bool failed = false;
    if (pixelSize <= 0 || failed)
        return nullptr;
    auto& slot = fonts[pixelSize];
    if (!slot) {
        slot = Font::OpenDefault(pixelSize);
        failed = !slot;
    }
    return slot.get();
}

std::string Text::FontFileName() {
    return FindCjkFont().path;
}

float Text::Advance(char32_t codepoint, int size) {
    const float scale = CanvasScale();
    Font* font = FontAt(static_cast<int>(std::lround(size * scale)));
    if (!font)
        return size * 0.5f;
    if (!font->HasGlyph(codepoint)) {
        if (WarnedGlyphs().insert(codepoint).second)
            Log::Warning(fmt::format("Text: the font has no glyph U+{:04X}; it is drawn as a box",
                                     static_cast<std::uint32_t>(codepoint)));
        return size * 0.5f;
    }
    return font->GlyphAdvance(codepoint) / scale;
}

float Text::LineHeight(int size) {
    const float scale = CanvasScale();
    Font* font = FontAt(static_cast<int>(std::lround(size * scale)));
    return font ? font->lineHeight() / scale : size * 1.2f;
}

namespace {

std::uint64_t& LayoutGeneration() {
    static std::uint64_t generation = 1;
    return generation;
}

}  // namespace

void DropKeptLayouts() {
    ++LayoutGeneration();
}

Text::Kept& Text::KeptLayout(Kept& kept, float width, Color32 colour) {
    const float scale = CanvasScale();
    if (kept.valid && kept.generation == LayoutGeneration() && kept.text == text && kept.colour == colour &&
        kept.fontSize == fontSize && kept.richText == richText && kept.width == width && kept.scale == scale)
        return kept;
    kept.layout =
        LayoutText(ParseRichText(text, colour, fontSize, richText), width, &Text::Advance, &Text::LineHeight);
    kept.valid = true;
    kept.text = text;
    kept.colour = colour;
    kept.fontSize = fontSize;
    kept.richText = richText;
    kept.width = width;
    kept.scale = scale;
    kept.generation = LayoutGeneration();
    kept.pieces.clear();
    kept.piecesMade = false;
    return kept;
}

TextLayout Text::Layout() {
    const float width = wrap ? rectTransform()->worldRect().width : 0;
    return KeptLayout(wrapped_, width, DrawColor(1)).layout;
}

float Text::preferredWidth() {
    return KeptLayout(unwrapped_, 0, {}).layout.width;
}

float Text::preferredHeight() {
    const float width = wrap ? rectTransform()->worldRect().width : 0;
    return KeptLayout(wrapped_, width, DrawColor(1)).layout.height;
}

void Text::Draw(const DrawContext& ctx) {
    if (text.empty() || !ctx.backend)
        return;
    const Color32 base = DrawColor(ctx.alpha);
    if (base.a == 0)
        return;
    ClipScope clip(ctx);
    const Rect r = rectTransform()->worldRect();
    Kept& kept = KeptLayout(wrapped_, wrap ? r.width : 0, DrawColor(1));
    const TextLayout& layout = kept.layout;
    const float scale = CanvasScale();
    // The runs of one face, size and colour that the layout's glyphs make, found once per layout.
    if (!kept.piecesMade) {
        kept.piecesMade = true;
        for (std::size_t l = 0; l < layout.lines.size(); ++l) {
            const TextLine& line = layout.lines[l];
            std::size_t i = 0;
            while (i < line.glyphs.size()) {
                const GlyphPlace& first = line.glyphs[i];
                Font* font = FontAt(static_cast<int>(std::lround(first.size * scale)));
                std::u32string piece;
                std::size_t j = i;
                for (; j < line.glyphs.size(); ++j) {
                    const GlyphPlace& g = line.glyphs[j];
                    if (g.size != first.size || !(g.color == first.color))
                        break;
                    if (font && !font->HasGlyph(g.codepoint))
                        break;
                    piece.push_back(g.codepoint);
                }
                Piece p;
                p.line = l;
                p.x = first.x;
                p.advance = first.advance;
                p.size = first.size;
                p.color = first.color;
                if (piece.empty()) {
                    kept.pieces.push_back(std::move(p));
                    ++i;
                    continue;
                }
                if (font) {
                    p.font = font;
                    p.utf8 = EncodeUtf8(piece);
                    kept.pieces.push_back(std::move(p));
                }
                i = j;
            }
        }
    }
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float top = row == 0   ? r.yMax()
                      : row == 1 ? r.y + (r.height + layout.height) / 2
                                 : r.y + layout.height;
    const float alphaScale = ctx.alpha * color.a * tint.a;
    for (const Piece& p : kept.pieces) {
        const TextLine& line = layout.lines[p.line];
        const float left = column == 0   ? r.x
                           : column == 1 ? r.x + (r.width - line.width) / 2
                                         : r.xMax() - line.width;
        const float lineTop = top - line.top;
        Color32 c = p.color;
        c.a = Byte(c.a / 255.f * alphaScale);
        // Glyphs of smaller size sit on the line's baseline area: aligned to the line's bottom.
        const float y = lineTop - (line.height - LineHeight(p.size));
        const float fx = (left + p.x) * scale, fy = Screen::height() - y * scale;
        if (!p.font)
            ctx.backend->DrawRect({fx + 1, fy + 2, p.advance * scale - 2, p.size * scale - 4}, c);
        else
            ctx.backend->DrawText(*p.font, p.utf8, fx, fy, c);
    }
}

std::vector<DrawItem> DrawOrder() {
    const KeptOrder& kept = Order();
    Clips clips(kept);
    std::vector<DrawItem> all;
    all.reserve(kept.entries.size());
    for (const Entry& e : kept.entries)
        all.push_back({e.graphic, e.clip >= 0 ? clips.Of(e.clip) : Rect{}, e.clip >= 0, e.raycastable});
    return all;
}

Graphic* Raycast(Vector2 screen) {
    const Vector2 p = ScreenToCanvas(screen);
    const KeptOrder& kept = Order();
    Clips clips(kept);
    for (auto it = kept.entries.rbegin(); it != kept.entries.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!it->raycastable || !g->raycastTarget || !g->gameObject()->activeInHierarchy())
            continue;
        if (it->clip >= 0 && !clips.Of(it->clip).Contains(p))
            continue;
        if (!g->rectTransform()->worldRect().Contains(p))
            continue;
        if (!GroupsOf(g->gameObject()).blocksRaycasts)
            continue;
        return g;
    }
    return nullptr;
}

void DrawAll(Backend& backend) {
    // A copy: a draw that changes the tree makes the next order, not this one.
    const KeptOrder kept = Order();
    Clips clips(kept);
    for (const Entry& e : kept.entries) {
        const GroupState groups = GroupsOf(e.graphic->gameObject());
        if (groups.alpha <= 0)
            continue;
        e.graphic->Draw({&backend, groups.alpha, e.clip >= 0 ? clips.Of(e.clip) : Rect{}, e.clip >= 0});
    }
}

void Install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Graphics::AddOverlay(100, [](Backend& backend) { DrawAll(backend); });
    SetPointerOverUIQuery([] {
        const Vector3 m = Input::mousePosition();
        return Raycast({m.x, m.y}) != nullptr;
    });
}

void Canvas::Awake() {
    Install();
}

}  // namespace engine::ui
