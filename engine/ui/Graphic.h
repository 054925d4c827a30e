// What interface objects draw: the Graphic base and its kinds (Image, RawImage, Text), the Mask that
// clips children to a rectangle, the GraphicRaycaster that lets a canvas take rays, and the overlay
// pass that draws every canvas after the cameras.
//
// Order: canvases by sorting order (a nested canvas with overrideSorting is a layer of its own), then
// the hierarchy, depth first; a raycast walks that order backwards and stops at the first graphic that
// is a ray target, contains the point, lies inside its masks, under groups that block rays, on a layer
// whose canvas carries a raycaster. Group alphas multiply into every colour drawn. Sprites are named
// by key (Sprites::Register); a Text draws in the CJK face and measures by glyph advances, so layout
// and metrics run headless without a renderer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/platform/DrawTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace engine {
class Backend;
class Font;
class Picture;
class RenderTexture;
class Texture;
}  // namespace engine

namespace engine::ui {

// Pictures by sprite key, from files or made in memory; the textures are made by the backend that
// draws them.
class Sprites {
  public:
    static void Register(std::string key, std::string path);
    // A picture made in memory (generated art or icons); it replaces a path of the same key. Null forgets
    // the key.
    static void Register(std::string key, std::shared_ptr<Picture> picture);
    // A picture made in memory when it is first asked for (PictureOf, Get, Size), then kept as if
    // registered: generated art that most runs never show costs nothing at the start. A maker that
    // gives null leaves the key unknown from then on.
    using Maker = std::function<std::shared_ptr<Picture>()>;
    static void RegisterMaker(std::string key, Maker make);
    static bool Has(std::string_view key);
    // The picture registered in memory under the key; null for a file or an unknown key.
    static const Picture* PictureOf(std::string_view key);
    // The texture for the key on this backend; null when unknown or unreadable.
    static Texture* Get(Backend& backend, std::string_view key);
    // The picture's size in pixels, read from its file; false when unknown or unreadable.
    static bool Size(std::string_view key, Vector2& size);
    static void Reset();
};

struct DrawContext {
    Backend* backend = nullptr;
    float alpha = 1;
    Rect clip;
    bool clipped = false;
    // The graphic's rectangle in canvas units when the caller has worked it out; null: the graphic's own.
    const Rect* rect = nullptr;
    // The size in pixels of the picture drawn into; 0: unknown, and nothing is left out as unseen.
    int targetWidth = 0;
    int targetHeight = 0;
};

class Graphic : public Behaviour {
  public:
    ColorF color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() { return RectTransform::Of(gameObject()); }
    virtual void Draw(const DrawContext& ctx) = 0;
    // The rectangle to draw in: the context's, or the graphic's own.
    Rect DrawRect(const DrawContext& ctx) { return ctx.rect ? *ctx.rect : rectTransform()->worldRect(); }
    // The colour drawn now: color, times the selectable's tint, times the alpha given.
    Color32 DrawColor(float alpha) const;
    ColorF tint{1, 1, 1, 1};
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image final : public Graphic {
  public:
    std::string sprite;  // sprite key; empty: plain colour
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // Filled: the part drawn
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: from the left (bottom for vertical fills); 1: from the right (top)
    // The key named no sprite when it was loaded. A key that names none when drawn draws the
    // placeholder's frame too, and a key given by code warns once ("… (a placeholder is drawn)").
    bool placeholder = false;

    void SetNativeSize();
    void Draw(const DrawContext& ctx) override;
};

// Sliced images draw stretched whole: the sprites carry no borders yet.
//
// A RawImage draws the first of its sources that is set: a texture of the backend, a picture in
// memory (a movie frame, a generated backdrop), or a camera's render texture, whose last rendered
// frame is turned into a picture whenever the camera drew a new one. A render texture's pixels of
// exactly `transparentColor` (when set: the camera's clear colour) are left out, so a figure drawn
// by a camera stands over what lies behind the image. With no source the rectangle is filled.
class RawImage final : public Graphic {
  public:
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Picture> picture;
    std::shared_ptr<RenderTexture> renderTexture;
    std::optional<Color32> transparentColor;
    void Draw(const DrawContext& ctx) override;

  private:
    std::shared_ptr<Picture> rendered_;
    const RenderTexture* renderedFrom_ = nullptr;
    std::uint64_t renderedRevision_ = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
  public:
    std::string text;
    int fontSize = 24;
    bool richText = true;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;

    Text() { raycastTarget = false; }
    // The lines in canvas units within the rectangle's width (without wrapping when wrap is off).
    TextLayout Layout();
    float preferredWidth();
    float preferredHeight();
    void Draw(const DrawContext& ctx) override;

    // The face at a pixel size (cached); null when no CJK face could be opened.
    static Font* FontAt(int pixelSize);
    // Glyph advance in canvas units; the replacement box's width for a glyph the face lacks.
    static float Advance(char32_t codepoint, int size);
    static float LineHeight(int size);
    // The face file the texts use.
    static std::string FontFileName();

  private:
    // A layout kept while what it was made from stays the same (the text, its style, the width it
    // wraps in, the canvas scale), with the runs of glyphs it draws as.
    struct Piece {
        Font* font = nullptr;  // null: a box for a glyph the face lacks
        std::string utf8;
        std::size_t line = 0;
        float x = 0;  // from the line's left, canvas units
        float advance = 0;
        int size = 0;
        Color32 color;
        float drop = 0;  // from the line's top to its own, canvas units
        // The size of its drawn picture in pixels once drawn (0 before), to leave it out where unseen.
        int width = 0;
        int height = 0;
    };
    struct Kept {
        bool valid = false;
        std::string text;
        Color32 colour;
        int fontSize = 0;
        bool richText = false;
        float width = 0;
        float scale = 0;
        std::uint64_t generation = 0;
        TextLayout layout;
        std::vector<Piece> pieces;
        bool piecesMade = false;
    };
    Kept& KeptLayout(Kept& kept, float width, Color32 colour);
    Kept wrapped_;    // in the rectangle's width (or unwrapped when wrap is off)
    Kept unwrapped_;  // the preferred width
};

// Clips the children (and its own graphic) to its rectangle.
class Mask final : public Behaviour, public Listed<Mask> {};

// A canvas with one takes rays; a layer without one lets them pass.
class GraphicRaycaster final : public Behaviour {};

struct DrawItem {
    Graphic* graphic = nullptr;
    Rect clip;
    bool clipped = false;
    bool raycastable = false;
};

// Every visible graphic of every canvas in drawing order.
std::vector<DrawItem> DrawOrder();
// The topmost ray target at the screen point (bottom-left pixels); null when none.
Graphic* Raycast(Vector2 screen);
// Draws all canvases now.
void DrawAll(Backend& backend);
// Forgets every text layout and the draw order kept (they are made again at their next use): for
// comparisons.
void DropKeptLayouts();
// Registers the overlay pass and the pointer-over-interface query (once; a canvas does it on Awake).
void Install();

}  // namespace engine::ui
