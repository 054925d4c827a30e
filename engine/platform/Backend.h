// The platform backend: where frames are drawn and where input comes from.
//
// Two kinds share one drawing path. A window has an SDL renderer (accelerated when allowed, else the
// software one); headless has a software renderer on an off-screen surface, no window and the dummy
// audio driver. Either way a frame is drawn into an off-screen target of the screen's resolution and
// copied to the window on Present(), so the last frame can be read back at any time and the software
// renderer gives the same pixels in both kinds. In full screen the target is scaled to the display,
// keeping its aspect; mouse positions arrive in target pixels.
//
// The drawing calls are immediate: each call draws now, in call order, in frame pixels (origin top
// left). Textures and fonts come from here (LoadTexture) and from Font. One backend at a time; it
// attaches itself to engine::Screen. Main thread only.
#pragma once

#include "engine/platform/DrawTypes.h"
#include "engine/platform/Font.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SoftFill.h"
#include "engine/platform/Texture.h"

#include <SDL2/SDL_events.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct BackendOptions {
    bool headless = false;
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool fullScreen = false;
    // Forces the software renderer in a window too (screenshots that must match headless ones).
    bool softwareRenderer = false;
    std::string title = "Tavrel Tactics";
};

class Backend final : public ScreenDevice {
  public:
    // Null, with a log line, when SDL or the renderer cannot start.
    static std::unique_ptr<Backend> Create(const BackendOptions& options);
    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    bool headless() const { return headless_; }
    // The size drawn: the resolution asked for, or, when the window shows fewer pixels (a desktop
    // smaller than it in full screen, a window the platform made smaller), the largest size of the
    // same shape that it shows whole (see FitToWindow).
    int width() const { return width_; }
    int height() const { return height_; }
    bool fullScreen() const { return fullScreen_; }
    // The SDL renderer's name ("software", "opengl", ...).
    std::string rendererName() const;
    // The display's refresh rate, 60 when unknown (headless too).
    int refreshRate() const;

    // ---- frame ----
    // Appends the pending SDL events to `into`; true when the platform asked to quit (close button).
    bool PollEvents(std::vector<SDL_Event>& into);
    // Shows the frame (a window) and forgets text nobody drew for a while. Drawing goes on into the
    // same target, which keeps the last frame until it is drawn over.
    void Present();

    // ---- frames nobody looks at ----
    // A headless frame that no shot or screenshot reads is not drawn, save what game code reads back
    // (render textures): the frame loop says so before the frame is drawn. lastFrameDrawn() tells
    // whether the last presented frame holds a picture of its own or an older one.
    void SetFrameUnseen(bool unseen) { frameUnseen_ = unseen; }
    bool frameUnseen() const { return frameUnseen_; }
    bool lastFrameDrawn() const { return lastFrameDrawn_; }

    // ---- drawing ----
    void Clear(Color32 color);
    void FillRect(const RectF& rect, Color32 color);
    void DrawRect(const RectF& rect, Color32 color);
    void DrawLine(float x1, float y1, float x2, float y2, Color32 color);
    // Triangles (every three indices, or every three vertices without indices); `texture` may be null
    // for plain colour. False when the renderer refused. The software renderer cannot blend vertex
    // colours over a texture: there each textured triangle takes the colour of its first corner. An
    // untinted textured quad is kept drawn like a scaled part (see SetKeepScaledCopies).
    bool DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices = {});
    // `tint` multiplies the image's colours and alpha; `source` is a part of the image in its pixels.
    // On the software renderer an untinted part drawn at another size is scaled once and kept at that
    // size (see SetKeepScaledCopies), with the same pixels as scaling it at every draw.
    void DrawImage(const Texture& texture, const RectF& dest, Color32 tint = {},
                   const RectF* source = nullptr);
    // One line, or wrapped to `wrapWidth` pixels (Chinese wraps between characters); top-left at x, y.
    // Returns the drawn size.
    TextSize DrawText(const Font& font, std::string_view utf8, float x, float y, Color32 color,
                      int wrapWidth = 0);

    // ---- resources ----
    // PNG, JPEG and the other formats of SDL_image; null with a log line when it cannot be read.
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // A texture from RGBA bytes (width * height * 4), for generated images.
    std::shared_ptr<Texture> CreateTexture(int width, int height, const std::uint8_t* rgba);

    // ---- layers ----
    // An off-screen picture of that size that drawing can go into (DrawInto), copied without
    // blending; null (logged) when the renderer refuses. On the software renderer its pixels are kept
    // in memory: opaque plain-colour triangles are filled there by the renderer's own rules
    // (SoftFill.h), a row's run at a time, and everything else is drawn by the renderer over the part
    // it touches and read back, so the layer holds the pixels the renderer would have drawn.
    std::shared_ptr<Texture> CreateLayer(int width, int height);
    // Drawing goes into `layer` from now on; null goes back to the frame.
    void DrawInto(const Texture* layer);
    // Drawing only changes pixels inside `clip` (frame pixels); null lifts the clip.
    void SetClip(const RectF* clip);

    // ---- scaled copies ----
    // Scaled parts and textured quads drawn again and again (figures) are drawn once into a picture of
    // their own and copied from it after, when the pixels come out the same; on the software renderer
    // a filled rectangle is blended by the backend itself, with the renderer's pixels. On
    // by default; off, every draw scales again and every fill is the renderer's (the reference the
    // kept copies must equal). Turning it off drops the copies; a copy not drawn for a while goes at
    // Present.
    void SetKeepScaledCopies(bool keep);
    // The copies kept now (made on a picture's second draw at the same size).
    std::size_t keptScaledCopies() const;

    // ---- read-back ----
    // The frame drawn so far (after Present: the last frame) as RGB.
    RgbImage ReadPixelsRGB();
    // Its top-left part, width × height within the frame.
    RgbImage ReadPixelsRGB(int width, int height);
    // The last frame as a PNG file; false with a log line on failure.
    bool SaveScreenshot(const std::string& path);

    // ---- screen ----
    bool ApplyResolution(int width, int height, bool fullScreen) override;
    // The modes of the window's display; none headless.
    std::vector<Resolution> DisplayResolutions() const override;
    void ApplyNeverSleep(bool neverSleep) override;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Null headless.
    SDL_Window* sdlWindow() const { return window_; }

  private:
    Backend() = default;
    bool MakeTarget(int width, int height);
    // Makes the frame the size the window shows the asked resolution at, without shrinking it, and
    // tells the Screen when that size changed: text and pictures are then laid out and drawn at the
    // size a player sees instead of being drawn larger and scaled down on the way to the window.
    void FitToWindow();
    SDL_Texture* TextTexture(const Font& font, std::string_view utf8, int wrapWidth, int& w, int& h);
    bool DrawScaledCopy(const Texture& texture, const RectF& dest, int sx, int sy, int sw, int sh);
    bool DrawKeptQuad(const Texture& texture, std::span<const Vertex> vertices);
    bool BlendFill(const RectF& rect, Color32 color);
    bool KeepableOnFrame(const Texture& texture, int x, int y, int w, int h) const;
    using ScaledKey = std::tuple<std::uint64_t, int, int, int, int, int, int>;
    struct KeptPicture;
    SDL_Texture* KeepPixels(KeptPicture& copy, const std::vector<std::uint32_t>& pixels, int w, int h);
    SDL_Texture* KeptScaledInMemory(const Texture& texture, const ScaledKey& key);
    using QuadKey = std::array<std::uint32_t, 38>;
    SDL_Texture* KeptQuadInMemory(const Texture& texture, const QuadKey& key,
                                  std::span<const Vertex> vertices, int x, int y, int w, int h);
    struct SoftLayer;
    SoftLayer* SoftLayerOf(const Texture* texture);
    // The pixels kept in memory copied to the layer's texture, when it is drawn from.
    void Show(const Texture* texture);
    // A texture's own pixels (ARGB), read back once and kept while it is drawn from; null when the
    // renderer refuses.
    const std::vector<std::uint32_t>* PixelsOf(const Texture& texture);
    // DrawImage into a soft layer by SoftFill's copies; false when they do not give the renderer's pixels.
    bool DrawImageSoft(const Texture& texture, const RectF& dest, Color32 tint, const RectF* source);
    // While drawing into a soft layer: `draw` is done by the renderer over the part `touched` of
    // the layer (frame pixels; margins are added) and read back; false when not drawing into one.
    template <typename DrawFn>
    bool ThroughSoftLayer(const RectF& touched, DrawFn draw);
    template <typename Map, typename DrawFn>
    SDL_Texture* KeptCopy(Map& copies, const typename Map::key_type& key, SDL_Texture* source, int w, int h,
                          DrawFn draw);

    bool headless_ = false;
    bool software_ = false;
    int width_ = 0;
    int height_ = 0;
    int askedWidth_ = 0;
    int askedHeight_ = 0;
    bool fullScreen_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::uint32_t sdlSystems_ = 0;
    // Textures made here hold a weak share; it expires when the renderer goes.
    std::shared_ptr<void> life_;

    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::uint64_t, std::string, int>, CachedText, std::less<>> textCache_;
    std::uint64_t presentCount_ = 0;

    // ---- scaled copies ----
    // Key (ScaledKey): source texture serial, source part (x, y, w, h), drawn size (w, h).
    struct KeptPicture {
        SDL_Texture* texture = nullptr;
        bool refused = false;  // partly transparent pixels, or the renderer refused
        std::uint64_t lastUsed = 0;
    };
    std::map<ScaledKey, KeptPicture> scaledCopies_;
    // Key: source texture serial, then for each corner its whole pixels against the quad's top left's,
    // its distance from the top left in whole pixels, and its texture coordinates' bits.
    std::map<QuadKey, KeptPicture> keptQuads_;
    bool keepScaledCopies_ = true;
    std::vector<std::uint32_t> blendRows_;  // a fill's pixels (BlendFill)
    std::vector<std::unique_ptr<SoftLayer>> softLayers_;
    SoftLayer* softInto_ = nullptr;
    struct ReadTexture {
        std::vector<std::uint32_t> pixels;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::uint64_t, ReadTexture> readTextures_;  // by serial
    std::optional<PixelRect> softClip_;                  // SetClip's, while drawing into a soft layer
    bool frameUnseen_ = false;
    bool lastFrameDrawn_ = true;
};

}  // namespace engine
