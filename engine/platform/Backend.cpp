#include "engine/platform/Backend.h"

#include "engine/core/Log.h"
#include "engine/platform/ImageFile.h"
#include "engine/platform/SoftFill.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// Text not drawn for this many frames is dropped from the cache; so is a kept scaled copy.
constexpr std::uint64_t kTextCacheFrames = 120;

bool OpenAudioProbe() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
        return false;
    SDL_CloseAudioDevice(device);
    return true;
}

// The sound library writes its own complaints (ALSA's, a dozen lines without a sound card) straight
// to stderr; while the device is tried they go nowhere, and the one line below says what happened.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

// Without a sound card SDL still picks a real driver and only fails when a device is opened, so a
// device is tried once; the mixer opens the real one later.
bool InitAudio(bool headless) {
    if (headless)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool opened = false;
    {
        QuietStderr quiet;
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && (headless || OpenAudioProbe());
    }
    if (opened)
        return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Log::Warning("No sound device could be opened; sound goes to the dummy driver");
        return true;
    }
    Log::Error(fmt::format("Audio could not start: {}", SDL_GetError()));
    return false;
}

template <typename Map>
void DropUnused(Map& copies, std::uint64_t now) {
    for (auto it = copies.begin(); it != copies.end();) {
        if (it->second.lastUsed + kTextCacheFrames < now) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = copies.erase(it);
        } else {
            ++it;
        }
    }
}

template <typename Map>
void DropAll(Map& copies) {
    for (auto& [key, copy] : copies) {
        if (copy.texture)
            SDL_DestroyTexture(copy.texture);
    }
    copies.clear();
}

std::uint32_t Bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

SDL_Color ToSdl(Color32 c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

}  // namespace

struct Backend::SoftLayer {
    std::weak_ptr<Texture> texture;  // its handle is the texture the layer is drawn from
    std::uint64_t serial = 0;
    SDL_Texture* scratch = nullptr;  // where the renderer draws what SoftFill does not; made when needed
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool stale = false;  // the texture is behind the pixels
    SoftPicture Picture() { return {pixels.data(), width, height, width}; }
};

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options) {
    std::unique_ptr<Backend> b(new Backend());
    b->headless_ = options.headless;
    const std::uint32_t systems = SDL_INIT_EVENTS | SDL_INIT_TIMER | (options.headless ? 0 : SDL_INIT_VIDEO);
    if (SDL_InitSubSystem(systems) != 0) {
        Log::Error(fmt::format("SDL could not start: {}", SDL_GetError()));
        return nullptr;
    }
    b->sdlSystems_ = systems;
    if (InitAudio(options.headless))
        b->sdlSystems_ |= SDL_INIT_AUDIO;

    if (options.headless) {
        // The renderer needs a surface of its own; every frame goes to the target texture.
        b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        b->renderer_ = b->surface_ ? SDL_CreateSoftwareRenderer(b->surface_) : nullptr;
    } else {
        const std::uint32_t flags =
            SDL_WINDOW_SHOWN | (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!b->window_) {
            Log::Error(fmt::format("Window could not be created: {}", SDL_GetError()));
            return nullptr;
        }
        if (!options.softwareRenderer) {
            b->renderer_ =
                SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
        // Some drivers (dummy among them) have only the software renderer.
        if (!b->renderer_)
            b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
        if (b->renderer_)
            SDL_RenderSetLogicalSize(b->renderer_, options.width, options.height);
    }
    if (!b->renderer_) {
        Log::Error(fmt::format("Renderer could not be created: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    b->software_ = SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!b->MakeTarget(options.width, options.height))
        return nullptr;
    b->width_ = b->askedWidth_ = options.width;
    b->height_ = b->askedHeight_ = options.height;
    b->fullScreen_ = options.fullScreen;
    b->life_ = std::make_shared<int>(0);
    b->FitToWindow();
    Screen::OnResized(b->width_, b->height_, b->fullScreen_);
    Screen::Attach(b.get());
    Log::Info(fmt::format("Backend: {} {}x{}, renderer {}", b->headless_ ? "headless" : "window", b->width_,
                          b->height_, b->rendererName()));
    return b;
}

Backend::~Backend() {
    Screen::Attach(nullptr);
    SetKeepScaledCopies(false);
    for (const auto& layer : softLayers_)
        if (layer->scratch)
            SDL_DestroyTexture(layer->scratch);
    softLayers_.clear();
    for (auto& [key, text] : textCache_)
        SDL_DestroyTexture(text.texture);
    textCache_.clear();
    if (target_)
        SDL_DestroyTexture(target_);
    life_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (sdlSystems_)
        SDL_QuitSubSystem(sdlSystems_);
}

bool Backend::MakeTarget(int width, int height) {
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) {
        Log::Error(fmt::format("Frame target {}x{} could not be created: {}", width, height, SDL_GetError()));
        return false;
    }
    // Copied to the window as it is: its alpha is no transparency.
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
    if (target_)
        SDL_DestroyTexture(target_);
    target_ = target;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    return true;
}

std::string Backend::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

int Backend::refreshRate() const {
    SDL_DisplayMode mode{};
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool Backend::PollEvents(std::vector<SDL_Event>& into) {
    bool quit = false;
    bool resized = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
            quit = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            resized = true;
        into.push_back(e);
    }
    if (resized)
        FitToWindow();
    return quit;
}

void Backend::FitToWindow() {
    if (!window_ || askedWidth_ < 1 || askedHeight_ < 1)
        return;
    int shownWidth = 0, shownHeight = 0;
    SDL_GetWindowSize(window_, &shownWidth, &shownHeight);
    int w = askedWidth_, h = askedHeight_;
    if (shownWidth > 0 && shownHeight > 0 && (w > shownWidth || h > shownHeight)) {
        const double k = std::min(static_cast<double>(shownWidth) / w, static_cast<double>(shownHeight) / h);
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    if (w == width_ && h == height_)
        return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetLogicalSize(renderer_, w, h);
    if (!MakeTarget(w, h)) {
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        SDL_SetRenderTarget(renderer_, target_);
        return;
    }
    Log::Info(fmt::format("Backend: the window shows {}x{}: frame {}x{} for {}x{}", shownWidth, shownHeight,
                          w, h, askedWidth_, askedHeight_));
    width_ = w;
    height_ = h;
    Screen::OnResized(width_, height_, fullScreen_);
}

void Backend::Present() {
    ++presentCount_;
    lastFrameDrawn_ = !frameUnseen_;
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (it->second.lastUsed + kTextCacheFrames < presentCount_) {
            SDL_DestroyTexture(it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
    DropUnused(scaledCopies_, presentCount_);
    DropUnused(keptQuads_, presentCount_);
    std::erase_if(readTextures_, [this](const auto& entry) {
        return entry.second.lastUsed + kTextCacheFrames < presentCount_;
    });
    if (!window_)
        return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
}

void Backend::Clear(Color32 c) {
    if (softInto_) {
        // As the renderer's clear: the whole picture, whatever the clip.
        std::fill(softInto_->pixels.begin(), softInto_->pixels.end(), Argb(c));
        softInto_->stale = true;
        return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Backend::FillRect(const RectF& r, Color32 c) {
    if (ThroughSoftLayer(r, [&] { FillRect(r, c); }) || BlendFill(r, c))
        return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &rect);
}

// The software renderer blends a fill pixel by pixel with eight multiplications each, opaque or not
// (the HUD's bars and panels are most of its pixels). The same sums, each channel's from a table made
// once per fill, over the rectangle read back and written again give its pixels at a fraction of the
// time. Only where the renderer's own placing is plain: no clip, no viewport offset, no scale, a frame
// or layer of 32-bit ARGB. Off with the kept copies, so that the reference frame is the renderer's.
bool Backend::BlendFill(const RectF& r, Color32 c) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!keepScaledCopies_ || !software_ || SDL_RenderIsClipEnabled(renderer_) ||
        SDL_GetRenderDrawBlendMode(renderer_, &mode) != 0 || mode != SDL_BLENDMODE_BLEND)
        return false;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    std::uint32_t format = 0;
    int tw = 0, th = 0;
    if (!target || SDL_QueryTexture(target, &format, nullptr, &tw, &th) != 0 ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (viewport.x != 0 || viewport.y != 0 || sx != 1 || sy != 1)
        return false;
    // Placed as the software renderer places a filled rectangle, then cut to the picture.
    const SDL_Rect asked{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                         std::max(static_cast<int>(r.h), 1)};
    const SDL_Rect whole{0, 0, tw, th};
    SDL_Rect rect{};
    if (!SDL_IntersectRect(&asked, &whole, &rect))
        return true;
    blendRows_.resize(static_cast<std::size_t>(rect.w) * rect.h);
    const int pitch = rect.w * 4;
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, blendRows_.data(), pitch) != 0)
        return false;
    // dst = dst * (255 - a) / 255 + colour * a / 255 per channel, alpha's own without the colour.
    const unsigned inva = 255u - c.a;
    std::array<std::uint8_t, 256> keep{};
    for (unsigned v = 0; v < 256; ++v)
        keep[v] = static_cast<std::uint8_t>(inva * v / 255);
    const std::uint32_t cr = c.r * c.a / 255u, cg = c.g * c.a / 255u, cb = c.b * c.a / 255u;
    for (std::uint32_t& p : blendRows_) {
        p = (static_cast<std::uint32_t>(keep[p >> 24] + c.a) << 24) |
            (static_cast<std::uint32_t>(keep[(p >> 16) & 255] + cr) << 16) |
            (static_cast<std::uint32_t>(keep[(p >> 8) & 255] + cg) << 8) | (keep[p & 255] + cb);
    }
    return SDL_UpdateTexture(target, &rect, blendRows_.data(), pitch) == 0;
}

void Backend::DrawRect(const RectF& r, Color32 c) {
    if (ThroughSoftLayer(r, [&] { DrawRect(r, c); }))
        return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{r.x, r.y, r.w, r.h};
    SDL_RenderDrawRectF(renderer_, &rect);
}

void Backend::DrawLine(float x1, float y1, float x2, float y2, Color32 c) {
    const RectF touched{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
    if (ThroughSoftLayer(touched, [&] { DrawLine(x1, y1, x2, y2, c); }))
        return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderDrawLineF(renderer_, x1, y1, x2, y2);
}

bool Backend::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                           std::span<const int> indices) {
    if (softInto_ && !vertices.empty()) {
        if (!texture && indices.empty() && SoftFillable(vertices)) {
            SoftFillTriangles(softInto_->Picture(), softClip_ ? &*softClip_ : nullptr, vertices);
            softInto_->stale = true;
            return true;
        }
        // A tinted texture as the software path below sends it: each triangle in its first corner's
        // colour. An untinted quad may be kept as a copy, which the renderer draws.
        const bool untintedQuad =
            vertices.size() == 6 && std::all_of(vertices.begin(), vertices.end(),
                                                [](const Vertex& v) { return v.color == Color32{}; });
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        if (texture && texture->handle() && indices.empty() && !untintedQuad &&
            SDL_GetTextureBlendMode(texture->handle(), &mode) == 0 && mode == SDL_BLENDMODE_BLEND) {
            std::vector<Vertex> tinted(vertices.begin(), vertices.end());
            for (std::size_t t = 0; t + 3 <= tinted.size(); t += 3)
                tinted[t + 1].color = tinted[t + 2].color = tinted[t].color;
            const std::vector<std::uint32_t>* pixels =
                SoftBlittable(tinted, texture->width(), texture->height()) ? PixelsOf(*texture) : nullptr;
            if (pixels) {
                SoftBlitTriangles(softInto_->Picture(), softClip_ ? &*softClip_ : nullptr,
                                  {pixels->data(), texture->width(), texture->height()}, tinted);
                softInto_->stale = true;
                return true;
            }
        }
        float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
        for (const Vertex& v : vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        bool drawn = false;
        ThroughSoftLayer({minX, minY, maxX - minX, maxY - minY},
                         [&] { drawn = DrawGeometry(texture, vertices, indices); });
        return drawn;
    }
    Show(texture);
    SDL_Texture* handle = texture ? texture->handle() : nullptr;
    if (handle && indices.empty() && DrawKeptQuad(*texture, vertices))
        return true;
    auto toSdl = [](const Vertex& v, Color32 c) {
        return SDL_Vertex{SDL_FPoint{v.x, v.y}, ToSdl(c), SDL_FPoint{v.u, v.v}};
    };
    std::vector<SDL_Vertex> sdl;
    if (handle && software_) {
        // Mixed colours over a texture come out as wrong texels on the software renderer: each
        // triangle is sent on its own, in the colour of its first corner.
        const std::size_t count = indices.empty() ? vertices.size() : indices.size();
        sdl.reserve(count - count % 3);
        for (std::size_t t = 0; t + 3 <= count; t += 3) {
            const Vertex* corner[3];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t i = indices.empty() ? t + k : static_cast<std::size_t>(indices[t + k]);
                if (i >= vertices.size())
                    return false;
                corner[k] = &vertices[i];
            }
            for (const Vertex* v : corner)
                sdl.push_back(toSdl(*v, corner[0]->color));
        }
        indices = {};
    } else {
        sdl.reserve(vertices.size());
        for (const Vertex& v : vertices)
            sdl.push_back(toSdl(v, v.color));
    }
    if (handle) {
        // The vertex colours tint; a tint left by DrawImage must not.
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
    }
    // Blending opaque colour over the frame gives the colour itself, but the software renderer
    // blends each triangle through a surface of its own; without blending it fills the frame directly.
    const bool opaque = !handle && std::all_of(vertices.begin(), vertices.end(),
                                               [](const Vertex& v) { return v.color.a == 255; });
    if (opaque)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const bool drawn =
        SDL_RenderGeometry(renderer_, handle, sdl.data(), static_cast<int>(sdl.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())) == 0;
    if (opaque)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return drawn;
}

void Backend::DrawImage(const Texture& texture, const RectF& dest, Color32 tint, const RectF* source) {
    if (softInto_ && texture.handle() && DrawImageSoft(texture, dest, tint, source))
        return;
    // A layer kept in memory over the whole frame replaces every pixel of it, as its copy would.
    if (SoftLayer* layer = softInto_ ? nullptr : SoftLayerOf(&texture);
        layer && !source && tint == Color32{} && dest.x == 0 && dest.y == 0 && layer->width == width_ &&
        layer->height == height_ && dest.w == static_cast<float>(width_) &&
        dest.h == static_cast<float>(height_) && SDL_GetRenderTarget(renderer_) == target_ &&
        !SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateTexture(target_, nullptr, layer->pixels.data(), layer->width * 4) == 0)
            return;
    }
    if (ThroughSoftLayer(dest, [&] { DrawImage(texture, dest, tint, source); }))
        return;
    Show(&texture);
    SDL_Texture* handle = texture.handle();
    if (!handle)
        return;
    SDL_SetTextureColorMod(handle, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(handle, tint.a);
    const SDL_FRect dst{dest.x, dest.y, dest.w, dest.h};
    if (source) {
        const SDL_Rect src{static_cast<int>(source->x), static_cast<int>(source->y),
                           static_cast<int>(source->w), static_cast<int>(source->h)};
        const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
        if (untinted && DrawScaledCopy(texture, dest, src.x, src.y, src.w, src.h))
            return;
        SDL_RenderCopyF(renderer_, handle, &src, &dst);
    } else {
        SDL_RenderCopyF(renderer_, handle, nullptr, &dst);
    }
}

SDL_Texture* Backend::TextTexture(const Font& font, std::string_view utf8, int wrapWidth, int& w, int& h) {
    // Looked up by the text's view: a text drawn again (every frame's labels) makes no string.
    auto it = textCache_.find(std::make_tuple(font.id(), utf8, wrapWidth));
    if (it == textCache_.end()) {
        auto key = std::make_tuple(font.id(), std::string(utf8), wrapWidth);
        const SDL_Color white{255, 255, 255, 255};
        const std::string& text = std::get<1>(key);
        SDL_Surface* surface =
            wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font.handle(), text.c_str(), white, wrapWidth)
                          : TTF_RenderUTF8_Blended(font.handle(), text.c_str(), white);
        if (!surface)
            return nullptr;
        CachedText cached;
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
        if (!cached.texture)
            return nullptr;
        SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
        it = textCache_.emplace(std::move(key), cached).first;
    }
    it->second.lastUsed = presentCount_;
    w = it->second.width;
    h = it->second.height;
    return it->second.texture;
}

TextSize Backend::DrawText(const Font& font, std::string_view utf8, float x, float y, Color32 color,
                           int wrapWidth) {
    if (utf8.empty())
        return {};
    if (softInto_) {
        // Its size is known only once laid out: the whole layer goes through the renderer.
        TextSize size;
        ThroughSoftLayer({0, 0, static_cast<float>(softInto_->width), static_cast<float>(softInto_->height)},
                         [&] { size = DrawText(font, utf8, x, y, color, wrapWidth); });
        return size;
    }
    int w = 0;
    int h = 0;
    SDL_Texture* texture = TextTexture(font, utf8, wrapWidth, w, h);
    if (!texture)
        return {};
    // Drawn white once; the colour is applied when copying.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    const SDL_FRect dst{x, y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    return {w, h};
}

std::shared_ptr<Texture> Backend::LoadTexture(const std::string& path) {
    SDL_Texture* texture = IMG_LoadTexture(renderer_, path.c_str());
    if (!texture) {
        Log::Error(fmt::format("Image {} could not be loaded: {}", path, IMG_GetError()));
        return nullptr;
    }
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(texture, w, h, life_);
}

std::shared_ptr<Texture> Backend::CreateLayer(int width, int height) {
    // Layers whose textures are gone leave with their scratch pictures.
    std::erase_if(softLayers_, [](const std::unique_ptr<SoftLayer>& layer) {
        if (!layer->texture.expired())
            return false;
        if (layer->scratch)
            SDL_DestroyTexture(layer->scratch);
        return true;
    });
    const bool soft = software_ && width > 0 && height > 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                          soft ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        Log::Error(fmt::format("Layer {}x{} could not be created: {}", width, height, SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    auto made = std::make_shared<Texture>(texture, width, height, life_);
    if (soft) {
        auto layer = std::make_unique<SoftLayer>();
        layer->texture = made;
        layer->serial = made->serial();
        layer->width = width;
        layer->height = height;
        // A new target texture is clear; so is this.
        layer->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        layer->stale = true;
        softLayers_.push_back(std::move(layer));
    }
    return made;
}

Backend::SoftLayer* Backend::SoftLayerOf(const Texture* texture) {
    if (!texture || softLayers_.empty())
        return nullptr;
    for (const auto& layer : softLayers_)
        if (layer->serial == texture->serial() && !layer->texture.expired())
            return layer.get();
    return nullptr;
}

void Backend::Show(const Texture* texture) {
    SoftLayer* layer = SoftLayerOf(texture);
    if (!layer || !layer->stale || !texture->handle())
        return;
    SDL_UpdateTexture(texture->handle(), nullptr, layer->pixels.data(), layer->width * 4);
    layer->stale = false;
}

bool Backend::DrawImageSoft(const Texture& texture, const RectF& dest, Color32 tint, const RectF* source) {
    SoftLayer& into = *softInto_;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (dest.x < 0 || dest.y < 0 || SDL_GetTextureBlendMode(texture.handle(), &mode) != 0 ||
        mode != SDL_BLENDMODE_BLEND)
        return false;
    // The parts and places the renderer takes: cut to whole pixels.
    const PixelRect from = source ? PixelRect{static_cast<int>(source->x), static_cast<int>(source->y),
                                              static_cast<int>(source->w), static_cast<int>(source->h)}
                                  : PixelRect{0, 0, texture.width(), texture.height()};
    const PixelRect to{static_cast<int>(dest.x), static_cast<int>(dest.y), static_cast<int>(dest.w),
                       static_cast<int>(dest.h)};
    const SoftPicture picture = into.Picture();
    if (!SoftScalable(from, texture.width(), texture.height(), to, picture,
                      softClip_ ? &*softClip_ : nullptr))
        return false;
    const std::vector<std::uint32_t>* pixels = PixelsOf(texture);
    if (!pixels)
        return false;
    SoftCopyScaled(picture, {pixels->data(), texture.width(), texture.height()}, from, to, tint);
    into.stale = true;
    return true;
}

const std::vector<std::uint32_t>* Backend::PixelsOf(const Texture& texture) {
    auto [it, fresh] = readTextures_.try_emplace(texture.serial());
    it->second.lastUsed = presentCount_;
    if (!fresh)
        return it->second.pixels.empty() ? nullptr : &it->second.pixels;
    SDL_Texture* source = texture.handle();
    SDL_Texture* copy = source
                            ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                texture.width(), texture.height())
                            : nullptr;
    if (!copy)
        return nullptr;
    // Copied unblended and untinted, the picture holds the texture's own texels.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, copy);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(texture.width()) * texture.height());
    const bool read = SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0 &&
                      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                           texture.width() * 4) == 0;
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_DestroyTexture(copy);
    if (read)
        it->second.pixels = std::move(pixels);
    return it->second.pixels.empty() ? nullptr : &it->second.pixels;
}

template <typename DrawFn>
bool Backend::ThroughSoftLayer(const RectF& touched, DrawFn draw) {
    if (!softInto_)
        return false;
    SoftLayer& layer = *softInto_;
    const std::shared_ptr<Texture> texture = layer.texture.lock();
    if (!texture || !texture->handle())
        return true;
    // The renderer cuts corners to whole pixels, and a kept quad reaches a pixel past its far corner.
    int x0 = static_cast<int>(std::floor(touched.x)) - 2, y0 = static_cast<int>(std::floor(touched.y)) - 2;
    int x1 = static_cast<int>(std::ceil(touched.x + touched.w)) + 3;
    int y1 = static_cast<int>(std::ceil(touched.y + touched.h)) + 3;
    if (!std::isfinite(touched.x + touched.y + touched.w + touched.h)) {
        x0 = y0 = 0;
        x1 = layer.width;
        y1 = layer.height;
    }
    x0 = std::clamp(x0, 0, layer.width);
    x1 = std::clamp(x1, 0, layer.width);
    y0 = std::clamp(y0, 0, layer.height);
    y1 = std::clamp(y1, 0, layer.height);
    if (softClip_) {
        x0 = std::max(x0, softClip_->x);
        y0 = std::max(y0, softClip_->y);
        x1 = std::min(x1, softClip_->x + softClip_->w);
        y1 = std::min(y1, softClip_->y + softClip_->h);
    }
    // Nothing the renderer would draw lies outside that part.
    if (x1 <= x0 || y1 <= y0)
        return true;
    if (!layer.scratch) {
        layer.scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          layer.width, layer.height);
        if (!layer.scratch) {
            Log::Error(fmt::format("Layer {}x{} could not be drawn into: {}", layer.width, layer.height,
                                   SDL_GetError()));
            return true;
        }
        SDL_SetTextureBlendMode(layer.scratch, SDL_BLENDMODE_NONE);
    }
    const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
    std::uint32_t* at = layer.pixels.data() + static_cast<std::ptrdiff_t>(y0) * layer.width + x0;
    SDL_UpdateTexture(texture->handle(), &part, at, layer.width * 4);
    SDL_SetRenderTarget(renderer_, layer.scratch);
    SDL_RenderCopy(renderer_, texture->handle(), &part, &part);
    if (softClip_) {
        const SDL_Rect clip{softClip_->x, softClip_->y, softClip_->w, softClip_->h};
        SDL_RenderSetClipRect(renderer_, &clip);
    }
    softInto_ = nullptr;
    draw();
    softInto_ = &layer;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_ARGB8888, at, layer.width * 4);
    SDL_SetRenderTarget(renderer_, target_);
    layer.stale = true;
    return true;
}

void Backend::DrawInto(const Texture* layer) {
    softInto_ = SoftLayerOf(layer);
    softClip_.reset();
    SDL_SetRenderTarget(renderer_, !softInto_ && layer && layer->handle() ? layer->handle() : target_);
}

// The software renderer scales an image through its generic per-pixel path, blending every pixel of
// the rectangle, transparent or not. Scaled once (without blending, so the kept copy holds the
// source's own texels) and drawn at its size, the copy takes the renderer's plain alpha blit, which
// skips transparent pixels. That blit rounds partly transparent pixels differently, so a part that
// has any is drawn the old way; so is a draw the renderer would clip (a clip rectangle or the
// target's edge), since clipping moves the scaled texels.
bool Backend::DrawScaledCopy(const Texture& texture, const RectF& dest, int sx, int sy, int sw, int sh) {
    // Clips come from SetClip and from the UI, which sets the renderer's own.
    if (!keepScaledCopies_ || !software_ || SDL_RenderIsClipEnabled(renderer_))
        return false;
    // The software renderer truncates a float rectangle to whole pixels.
    const int x = static_cast<int>(dest.x), y = static_cast<int>(dest.y);
    const int w = static_cast<int>(dest.w), h = static_cast<int>(dest.h);
    if (w <= 0 || h <= 0 || (w == sw && h == sh) || sx < 0 || sy < 0 || sw <= 0 || sh <= 0 ||
        sx + sw > texture.width() || sy + sh > texture.height())
        return false;
    if (!KeepableOnFrame(texture, x, y, w, h))
        return false;
    const ScaledKey key{texture.serial(), sx, sy, sw, sh, w, h};
    SDL_Texture* kept = KeptScaledInMemory(texture, key);
    if (!kept)
        kept = KeptCopy(scaledCopies_, key, texture.handle(), w, h, [&] {
            const SDL_Rect src{sx, sy, sw, sh};
            return SDL_RenderCopy(renderer_, texture.handle(), &src, nullptr) == 0;
        });
    if (!kept)
        return false;
    const SDL_FRect dst{dest.x, dest.y, static_cast<float>(w), static_cast<float>(h)};
    return SDL_RenderCopyF(renderer_, kept, nullptr, &dst) == 0;
}

// A kept copy of pixels made in memory: kept when every pixel is clear or opaque (as KeptCopy's),
// refused otherwise.
SDL_Texture* Backend::KeepPixels(KeptPicture& copy, const std::vector<std::uint32_t>& pixels, int w, int h) {
    copy.refused = true;
    if (!std::all_of(pixels.begin(), pixels.end(),
                     [](std::uint32_t p) { return p >> 24 == 0 || p >> 24 == 255; }))
        return nullptr;
    SDL_Texture* kept =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!kept)
        return nullptr;
    if (SDL_UpdateTexture(kept, nullptr, pixels.data(), w * 4) != 0) {
        SDL_DestroyTexture(kept);
        return nullptr;
    }
    SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_BLEND);
    copy.texture = kept;
    copy.refused = false;
    return kept;
}

// The copy made from the texture's own pixels at its first draw, when they can be read: scaled as
// the renderer scales unblended (SoftScaleNearest), it costs less than one scaled draw. Null when the
// copy is refused (partly transparent pixels) or the pixels cannot be had.
SDL_Texture* Backend::KeptScaledInMemory(const Texture& texture, const ScaledKey& key) {
    auto [it, fresh] = scaledCopies_.try_emplace(key);
    KeptPicture& copy = it->second;
    copy.lastUsed = presentCount_;
    if (!fresh)
        return copy.texture;
    const std::vector<std::uint32_t>* pixels = PixelsOf(texture);
    if (!pixels) {
        scaledCopies_.erase(it);
        return nullptr;
    }
    const auto [serial, sx, sy, sw, sh, w, h] = key;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SoftScaleNearest({pixels->data(), texture.width(), texture.height()}, {sx, sy, sw, sh}, w, h,
                     scaled.data());
    return KeepPixels(copy, scaled, w, h);
}

// A mirrored upright quad's copy made from the texture's own pixels at its first draw. The renderer
// draws two triangles that make an upright rectangle split from its top left as a copy of the part
// their texture coordinates name, flipped where they run right to left: that is the part scaled as
// the renderer scales unblended, mirrored. Only quads whose coordinates fall on whole texels and run
// right to left are made so; null leaves the others to the renderer.
SDL_Texture* Backend::KeptQuadInMemory(const Texture& texture, const QuadKey& key,
                                       std::span<const Vertex> vertices, int x, int y, int w, int h) {
    auto found = keptQuads_.find(key);
    if (found != keptQuads_.end()) {
        found->second.lastUsed = presentCount_;
        return found->second.texture;
    }
    // The corners as the copy is drawn: moved to the copy's top left.
    std::array<Vertex, 6> moved;
    for (std::size_t i = 0; i < 6; ++i) {
        moved[i] = vertices[i];
        moved[i].x -= static_cast<float>(x);
        moved[i].y -= static_cast<float>(y);
    }
    PixelRect rect;
    if (!SoftRectangle(moved, rect))
        return nullptr;
    const Vertex* a = &moved[0];
    const Vertex* b = &moved[0];
    for (const Vertex& v : moved) {
        if (v.x <= a->x && v.y <= a->y)
            a = &v;
        if (v.x >= b->x && v.y >= b->y)
            b = &v;
    }
    // Under a pixel wide or high the renderer still draws one; those are left to it.
    if (b->x - a->x < 1 || b->y - a->y < 1)
        return nullptr;
    auto texel = [](float c, int size, int& out) {
        const float t = c * static_cast<float>(size);
        out = static_cast<int>(std::lround(t));
        return std::abs(t - static_cast<float>(out)) < 1e-3f;
    };
    int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (!texel(b->u, texture.width(), u0) || !texel(a->u, texture.width(), u1) ||
        !texel(a->v, texture.height(), v0) || !texel(b->v, texture.height(), v1) || !(u0 < u1) ||
        !(v0 < v1) || (rect.w == u1 - u0 && rect.h == v1 - v0) || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.w > w || rect.y + rect.h > h)
        return nullptr;
    const std::vector<std::uint32_t>* pixels = PixelsOf(texture);
    if (!pixels)
        return nullptr;
    KeptPicture& copy = keptQuads_[key];
    copy.lastUsed = presentCount_;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
    SoftScaleNearest({pixels->data(), texture.width(), texture.height()}, {u0, v0, u1 - u0, v1 - v0}, rect.w,
                     rect.h, scaled.data());
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int row = 0; row < rect.h; ++row)
        for (int col = 0; col < rect.w; ++col)
            picture[static_cast<std::size_t>(rect.y + row) * w + rect.x + col] =
                scaled[static_cast<std::size_t>(row) * rect.w + (rect.w - 1 - col)];
    return KeepPixels(copy, picture, w, h);
}

// Same-format sources are stretched by another routine, whose rounding may differ; layers, whose
// pixels change, are of the frame's format and so never kept. A draw past the frame's edge is clipped.
bool Backend::KeepableOnFrame(const Texture& texture, int x, int y, int w, int h) const {
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    int fw = 0;
    int fh = 0;
    std::uint32_t format = 0;
    if (!frame || SDL_QueryTexture(frame, nullptr, nullptr, &fw, &fh) != 0 ||
        SDL_QueryTexture(texture.handle(), &format, nullptr, nullptr, nullptr) != 0)
        return false;
    return format == SDL_PIXELFORMAT_ABGR8888 && x >= 0 && y >= 0 && x + w <= fw && y + h <= fh;
}

// The copy is made on a key's second draw: a draw seen once (a panning camera's) costs nothing more.
// `draw` goes into a clear picture with `source` unblended, so the picture holds the source's own
// texels where the draw covers it; it is kept when every pixel is clear or opaque. Null: draw the usual
// way.
template <typename Map, typename DrawFn>
SDL_Texture* Backend::KeptCopy(Map& copies, const typename Map::key_type& key, SDL_Texture* source, int w,
                               int h, DrawFn draw) {
    auto [it, fresh] = copies.try_emplace(key);
    KeptPicture& copy = it->second;
    copy.lastUsed = presentCount_;
    if (fresh || copy.texture || copy.refused)
        return copy.texture;
    copy.refused = true;
    SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
    SDL_Texture* kept =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!kept)
        return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetRenderTarget(renderer_, kept);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    const bool read = draw() && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                     pixels.data(), w * 4) == 0;
    SDL_SetRenderTarget(renderer_, frame);
    SDL_SetTextureBlendMode(source, mode);
    SDL_DestroyTexture(kept);
    return read ? KeepPixels(copy, pixels, w, h) : nullptr;
}

// A textured quad (two triangles, untinted) the same way: the software renderer places its corners
// on whole pixels, so the quad drawn again at another whole-pixel offset gives the same texels, and
// a walking figure's quad is one kept copy per shape rather than a per-pixel triangle fill each frame.
bool Backend::DrawKeptQuad(const Texture& texture, std::span<const Vertex> vertices) {
    if (!keepScaledCopies_ || !software_ || SDL_RenderIsClipEnabled(renderer_) || vertices.size() != 6)
        return false;
    float minX = vertices[0].x, minY = vertices[0].y, maxX = minX, maxY = minY;
    for (const Vertex& v : vertices) {
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255)
            return false;
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    if (minX < 0 || minY < 0)
        return false;
    const int x = static_cast<int>(minX), y = static_cast<int>(minY);
    // One pixel of margin past the far corners.
    const int w = static_cast<int>(maxX) - x + 2, h = static_cast<int>(maxY) - y + 2;
    if (!KeepableOnFrame(texture, x, y, w, h))
        return false;
    QuadKey key{};
    key[0] = static_cast<std::uint32_t>(texture.serial());
    key[1] = static_cast<std::uint32_t>(texture.serial() >> 32);
    // The renderer may place a quad by its corners' whole pixels or by its top left and its size, each
    // cut to whole pixels: two quads alike in both are drawn alike.
    for (std::size_t i = 0; i < 6; ++i) {
        const Vertex& v = vertices[i];
        key[2 + i * 6] = static_cast<std::uint32_t>(static_cast<int>(v.x) - x);
        key[3 + i * 6] = static_cast<std::uint32_t>(static_cast<int>(v.y) - y);
        key[4 + i * 6] = static_cast<std::uint32_t>(static_cast<int>(v.x - minX));
        key[5 + i * 6] = static_cast<std::uint32_t>(static_cast<int>(v.y - minY));
        key[6 + i * 6] = Bits(v.u);
        key[7 + i * 6] = Bits(v.v);
    }
    SDL_Texture* kept = KeptQuadInMemory(texture, key, vertices, x, y, w, h);
    if (!kept)
        kept = KeptCopy(keptQuads_, key, texture.handle(), w, h, [&] {
            std::array<SDL_Vertex, 6> moved;
            for (std::size_t i = 0; i < 6; ++i) {
                const Vertex& v = vertices[i];
                moved[i] = SDL_Vertex{SDL_FPoint{v.x - static_cast<float>(x), v.y - static_cast<float>(y)},
                                      SDL_Color{255, 255, 255, 255}, SDL_FPoint{v.u, v.v}};
            }
            return SDL_RenderGeometry(renderer_, texture.handle(), moved.data(), 6, nullptr, 0) == 0;
        });
    if (!kept)
        return false;
    const SDL_Rect dst{x, y, w, h};
    return SDL_RenderCopy(renderer_, kept, nullptr, &dst) == 0;
}

std::size_t Backend::keptScaledCopies() const {
    auto made = [](const auto& copies) {
        return std::count_if(copies.begin(), copies.end(),
                             [](const auto& entry) { return entry.second.texture; });
    };
    return static_cast<std::size_t>(made(scaledCopies_) + made(keptQuads_));
}

void Backend::SetKeepScaledCopies(bool keep) {
    keepScaledCopies_ = keep;
    if (keep)
        return;
    DropAll(scaledCopies_);
    DropAll(keptQuads_);
}

void Backend::SetClip(const RectF* clip) {
    if (!clip) {
        softClip_.reset();
        if (!softInto_)
            SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                     static_cast<int>(std::ceil(clip->x + clip->w) - std::floor(clip->x)),
                     static_cast<int>(std::ceil(clip->y + clip->h) - std::floor(clip->y))};
    if (softInto_) {
        softClip_ = PixelRect{r.x, r.y, r.w, r.h};
        return;
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

std::shared_ptr<Texture> Backend::CreateTexture(int width, int height, const std::uint8_t* rgba) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture || SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
        Log::Error(fmt::format("Texture {}x{} could not be created: {}", width, height, SDL_GetError()));
        if (texture)
            SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(texture, width, height, life_);
}

RgbImage Backend::ReadPixelsRGB() {
    RgbImage image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<std::size_t>(width_) * height_ * 3);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(), width_ * 3) !=
        0) {
        Log::Error(fmt::format("Frame could not be read back: {}", SDL_GetError()));
        return {};
    }
    return image;
}

RgbImage Backend::ReadPixelsRGB(int width, int height) {
    RgbImage image;
    image.width = std::clamp(width, 0, width_);
    image.height = std::clamp(height, 0, height_);
    if (image.width == 0 || image.height == 0)
        return {};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    const SDL_Rect part{0, 0, image.width, image.height};
    if (SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_RGB24, image.pixels.data(), image.width * 3) !=
        0) {
        Log::Error(fmt::format("Frame could not be read back: {}", SDL_GetError()));
        return {};
    }
    return image;
}

bool Backend::SaveScreenshot(const std::string& path) {
    RgbImage image = ReadPixelsRGB();
    return !image.pixels.empty() && SavePng(path, image);
}

std::vector<Resolution> Backend::DisplayResolutions() const {
    std::vector<Resolution> sizes;
    if (!window_)
        return sizes;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    const int modes = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            sizes.push_back({mode.w, mode.h});
    }
    return sizes;
}

bool Backend::ApplyResolution(int width, int height, bool fullScreen) {
    if (window_) {
        if (fullScreen != fullScreen_ &&
            SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(fmt::format("Full screen {} refused: {}", fullScreen, SDL_GetError()));
            return false;
        }
        if (!fullScreen)
            SDL_SetWindowSize(window_, width, height);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderSetLogicalSize(renderer_, width, height);
    }
    if ((width != width_ || height != height_) && !MakeTarget(width, height)) {
        SDL_SetRenderTarget(renderer_, target_);
        return false;
    }
    SDL_SetRenderTarget(renderer_, target_);
    width_ = askedWidth_ = width;
    height_ = askedHeight_ = height;
    fullScreen_ = fullScreen;
    FitToWindow();
    Screen::OnResized(width_, height_, fullScreen_);
    return true;
}

void Backend::ApplyNeverSleep(bool neverSleep) {
    if (!window_)
        return;
    if (neverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace engine
