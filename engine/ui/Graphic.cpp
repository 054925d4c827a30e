#include "engine/ui/Graphic.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_render.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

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
    // By backend, then by key: a frame's lookups make no string.
    std::map<const Backend*, std::map<std::string, std::shared_ptr<Texture>, std::less<>>> textures;
};

SpriteState& SpriteS() {
    static SpriteState s;
    return s;
}

std::shared_ptr<Texture>& TextureSlot(const Backend& backend, const std::string& key) {
    auto& byKey = SpriteS().textures[&backend];
    auto it = byKey.find(key);
    if (it == byKey.end())
        it = byKey.emplace(key, nullptr).first;
    return it->second;
}

// A key registered again draws its new picture.
void Forget(const std::string& key) {
    for (auto& [backend, byKey] : SpriteS().textures)
        byKey.erase(key);
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L));
}

// Canvas units (y up) to frame pixels (y down).
RectF ToFrame(const Rect& r) {
    const float s = CanvasScale();
    return {r.x * s, Screen::height() - r.yMax() * s, r.width * s, r.height * s};
}

// The renderer's clip rectangle for a clip in canvas units.
SDL_Rect ClipPixels(const Rect& clip) {
    const RectF f = ToFrame(clip);
    return {static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
            static_cast<int>(std::ceil(f.w)), static_cast<int>(std::ceil(f.h))};
}

// Whether a draw into the rectangle of frame pixels can change a pixel: it meets the picture drawn
// into and the clip, each widened by a pixel for the renderer's rounding to whole pixels. A clip of
// no area is not counted (the renderer may take one as no clip at all).
bool MaySee(const DrawContext& ctx, const RectF& f) {
    if (ctx.targetWidth <= 0 || ctx.targetHeight <= 0)
        return true;
    float x0 = -1, y0 = -1;
    float x1 = static_cast<float>(ctx.targetWidth) + 1, y1 = static_cast<float>(ctx.targetHeight) + 1;
    if (ctx.clipped) {
        if (const SDL_Rect c = ClipPixels(ctx.clip); c.w > 0 && c.h > 0) {
            x0 = std::max(x0, static_cast<float>(c.x - 1));
            y0 = std::max(y0, static_cast<float>(c.y - 1));
            x1 = std::min(x1, static_cast<float>(c.x + c.w + 1));
            y1 = std::min(y1, static_cast<float>(c.y + c.h + 1));
        }
    }
    return f.x <= x1 && f.x + f.w >= x0 && f.y <= y1 && f.y + f.h >= y0;
}

class ClipScope {
  public:
    ClipScope(const DrawContext& ctx) : backend_(ctx.backend) {
        if (!ctx.clipped || !backend_ || !backend_->sdlRenderer())
            return;
        SDL_Rect r = ClipPixels(ctx.clip);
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
    int place = -1;  // its rectangle in KeptOrder::places, -1 when its object has none yet
    // Its canvas groups in KeptOrder::groups, from its own object up: [firstGroup, endGroup).
    std::uint32_t firstGroup = 0;
    std::uint32_t endGroup = 0;
};

struct Batch {
    int order = 0;
    bool raycastable = false;
    std::vector<Entry> items;
};

// A rectangle that an entry or a mask is placed by, with the one it is placed in (what worldRect
// finds by walking up and casting), so that a frame works each rectangle out once, from kept links.
struct Place {
    const RectTransform* rect = nullptr;
    int parent = -1;      // in KeptOrder::places; -1: the screen
    bool screen = false;  // a root canvas's own: the screen itself
};

struct KeptOrder {
    std::uint64_t tree = 0;
    std::size_t canvases = 0;
    std::vector<Entry> entries;
    std::vector<std::vector<RectTransform*>> chains;  // the masks' rectangles, outermost first
    std::vector<std::vector<int>> chainPlaces;        // the same as places
    std::vector<Place> places;                        // each after the one it is placed in
    // The canvas groups above each entry's graphic (which groups an object has changes the tree):
    // each object's groups followed by a null, for the objects that have any. Their settings are
    // read at each use.
    std::vector<CanvasGroup*> groups;
};

// Shared, so that a draw keeps the order it started with while a change of the tree makes the next.
std::shared_ptr<const KeptOrder>& Kept() {
    static std::shared_ptr<const KeptOrder> kept;
    return kept;
}

// What GroupsOf gives for the entry's graphic, from the groups kept with the order.
GroupState GroupsOf(const KeptOrder& kept, const Entry& e) {
    GroupState state;
    bool stop = false;
    for (std::uint32_t i = e.firstGroup; i < e.endGroup; ++i) {
        const CanvasGroup* g = kept.groups[i];
        if (!g) {
            if (stop)
                break;
            continue;
        }
        if (g->enabled())
            stop = state.Take(*g) || stop;
    }
    return state;
}

void KeepGroups(KeptOrder& kept, Entry& e) {
    e.firstGroup = static_cast<std::uint32_t>(kept.groups.size());
    for (Transform* t = e.graphic->gameObject()->transform(); t; t = t->parent()) {
        const std::vector<CanvasGroup*> own = t->gameObject()->GetComponents<CanvasGroup>();
        if (own.empty())
            continue;
        kept.groups.insert(kept.groups.end(), own.begin(), own.end());
        kept.groups.push_back(nullptr);
    }
    e.endGroup = static_cast<std::uint32_t>(kept.groups.size());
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

int PlaceOf(KeptOrder& kept, std::unordered_map<const RectTransform*, int>& index, const RectTransform* rt) {
    if (auto it = index.find(rt); it != index.end())
        return it->second;
    Place place;
    place.rect = rt;
    const Canvas* canvas = Canvas::On(rt->gameObject());
    place.screen = canvas && canvas->isRootCanvas();
    if (!place.screen) {
        if (const RectTransform* parent = rt->parentRect())
            place.parent = PlaceOf(kept, index, parent);
    }
    kept.places.push_back(place);
    const int i = static_cast<int>(kept.places.size()) - 1;
    index.emplace(rt, i);
    return i;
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

const std::shared_ptr<const KeptOrder>& Order() {
    std::shared_ptr<const KeptOrder>& shared = Kept();
    const std::size_t canvases = CanvasKey();
    if (shared && shared->tree == GameObject::TreeChanges() && shared->canvases == canvases)
        return shared;
    auto made = std::make_shared<KeptOrder>();
    KeptOrder& kept = *made;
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
    for (Batch& b : batches)
        kept.entries.insert(kept.entries.end(), b.items.begin(), b.items.end());
    std::unordered_map<const RectTransform*, int> index;
    for (Entry& e : kept.entries) {
        KeepGroups(kept, e);
        // A graphic without a rectangle gets one at its first use (the tree changes then).
        if (const RectTransform* rt = e.graphic->gameObject()->GetComponent<RectTransform>())
            e.place = PlaceOf(kept, index, rt);
    }
    for (const auto& chain : kept.chains) {
        std::vector<int> places;
        for (const RectTransform* rt : chain)
            places.push_back(PlaceOf(kept, index, rt));
        kept.chainPlaces.push_back(std::move(places));
    }
    kept.tree = GameObject::TreeChanges();
    kept.canvases = canvases;
    shared = std::move(made);
    return shared;
}

// The rectangles of the kept places and the clip rectangles of the kept chains now, each worked out
// at its first use: the rectangles read now, the links between them kept with the order.
class Rects {
  public:
    explicit Rects(const KeptOrder& kept)
        : kept_(kept),
          places_(kept.places.size()),
          placed_(kept.places.size()),
          clips_(kept.chainPlaces.size()),
          clipped_(kept.chainPlaces.size()) {}
    const Rect& At(int place) {
        const auto i = static_cast<std::size_t>(place);
        if (!placed_[i]) {
            placed_[i] = true;
            const Place& p = kept_.places[i];
            places_[i] = p.screen ? Canvas::ScreenRect()
                                  : p.rect->PlaceIn(p.parent >= 0 ? At(p.parent) : Canvas::ScreenRect());
        }
        return places_[i];
    }
    // The entry's rectangle; null when it has no place yet.
    const Rect* Of(const Entry& e) { return e.place >= 0 ? &At(e.place) : nullptr; }
    const Rect& Clip(int chain) {
        const auto i = static_cast<std::size_t>(chain);
        if (!clipped_[i]) {
            clipped_[i] = true;
            const auto& masks = kept_.chainPlaces[i];
            Rect clip = At(masks.front());
            for (std::size_t m = 1; m < masks.size(); ++m)
                clip = clip.Intersect(At(masks[m]));
            clips_[i] = clip;
        }
        return clips_[i];
    }

  private:
    const KeptOrder& kept_;
    std::vector<Rect> places_;
    std::vector<bool> placed_;
    std::vector<Rect> clips_;
    std::vector<bool> clipped_;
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
        auto& slot = TextureSlot(backend, made->first);
        if (!slot || !slot->handle())
            slot = backend.CreateTexture(made->second->width(), made->second->height(),
                                         made->second->rgba().data());
        return slot.get();
    }
    auto it = SpriteS().paths.find(key);
    if (it == SpriteS().paths.end())
        return nullptr;
    auto& slot = TextureSlot(backend, it->first);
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
    Rect r = DrawRect(ctx);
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
    const RectF dest = ToFrame(r);
    if (!MaySee(ctx, dest))
        return;
    ClipScope clip(ctx);
    if (!tex) {
        ctx.backend->FillRect(dest, c);
        if (missing || placeholder)
            ctx.backend->DrawRect(dest, {255, 0, 255, 255});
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
    ctx.backend->DrawImage(*tex, dest, c, &source);
}

void RawImage::Draw(const DrawContext& ctx) {
    const Color32 c = DrawColor(ctx.alpha);
    if (c.a == 0 || !ctx.backend)
        return;
    const RectF dest = ToFrame(DrawRect(ctx));
    const bool seen = MaySee(ctx, dest);
    ClipScope clip(ctx);
    if (texture) {
        if (seen)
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
    if (!seen)
        return;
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
    Kept().reset();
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
    const Rect r = DrawRect(ctx);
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
                // Glyphs of smaller size sit on the line's baseline area: aligned to the line's bottom.
                p.drop = line.height - LineHeight(p.size);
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
    for (Piece& p : kept.pieces) {
        const TextLine& line = layout.lines[p.line];
        const float left = column == 0   ? r.x
                           : column == 1 ? r.x + (r.width - line.width) / 2
                                         : r.xMax() - line.width;
        const float lineTop = top - line.top;
        Color32 c = p.color;
        c.a = Byte(c.a / 255.f * alphaScale);
        const float y = lineTop - p.drop;
        const float fx = (left + p.x) * scale, fy = Screen::height() - y * scale;
        if (!p.font) {
            const RectF box{fx + 1, fy + 2, p.advance * scale - 2, p.size * scale - 4};
            if (MaySee(ctx, box))
                ctx.backend->DrawRect(box, c);
        } else if (p.width <= 0 ||
                   MaySee(ctx, {fx, fy, static_cast<float>(p.width), static_cast<float>(p.height)})) {
            // A run's picture is as large wherever it is drawn; its size is known from its first draw.
            const TextSize drawn = ctx.backend->DrawText(*p.font, p.utf8, fx, fy, c);
            p.width = drawn.width;
            p.height = drawn.height;
        }
    }
}

std::vector<DrawItem> DrawOrder() {
    const KeptOrder& kept = *Order();
    Rects rects(kept);
    std::vector<DrawItem> all;
    all.reserve(kept.entries.size());
    for (const Entry& e : kept.entries)
        all.push_back({e.graphic, e.clip >= 0 ? rects.Clip(e.clip) : Rect{}, e.clip >= 0, e.raycastable});
    return all;
}

Graphic* Raycast(Vector2 screen) {
    const Vector2 p = ScreenToCanvas(screen);
    const KeptOrder& kept = *Order();
    Rects rects(kept);
    for (auto it = kept.entries.rbegin(); it != kept.entries.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!it->raycastable || !g->raycastTarget || !g->gameObject()->activeInHierarchy())
            continue;
        if (it->clip >= 0 && !rects.Clip(it->clip).Contains(p))
            continue;
        const Rect* placed = rects.Of(*it);
        if (!(placed ? *placed : g->rectTransform()->worldRect()).Contains(p))
            continue;
        if (!GroupsOf(kept, *it).blocksRaycasts)
            continue;
        return g;
    }
    return nullptr;
}

void DrawAll(Backend& backend) {
    // Held: a draw that changes the tree makes the next order, not this one.
    const std::shared_ptr<const KeptOrder> held = Order();
    const KeptOrder& kept = *held;
    Rects rects(kept);
    DrawContext ctx;
    ctx.backend = &backend;
    // Draws that cannot reach the picture drawn into (a bar past the screen's edge, a log line
    // outside its mask) are left out; the frame's own picture is the only one known here.
    if (SDL_Renderer* renderer = backend.sdlRenderer()) {
        if (SDL_Texture* target = SDL_GetRenderTarget(renderer);
            !target || SDL_QueryTexture(target, nullptr, nullptr, &ctx.targetWidth, &ctx.targetHeight) != 0)
            ctx.targetWidth = ctx.targetHeight = 0;
    }
    for (const Entry& e : kept.entries) {
        const GroupState groups = GroupsOf(kept, e);
        if (groups.alpha <= 0)
            continue;
        ctx.alpha = groups.alpha;
        ctx.clipped = e.clip >= 0;
        ctx.clip = ctx.clipped ? rects.Clip(e.clip) : Rect{};
        ctx.rect = rects.Of(e);
        e.graphic->Draw(ctx);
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
