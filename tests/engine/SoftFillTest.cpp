// The layer's own fill must give the software renderer's pixels exactly: each case draws the same
// random triangles with SDL's software renderer and with SoftFill, and compares every pixel.
#include "engine/platform/SoftFill.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using engine::Color32;
using engine::PixelRect;
using engine::Vertex;

namespace {

constexpr int kW = 96, kH = 72;

// A software renderer drawing into a target of the frame's format, as the game's headless one does.
class Renderer {
  public:
    // The 1 by 1 surface is there because a software renderer needs one to be created; the drawing
    // goes to the target texture. Its format is the one read back later, so pixels compare as
    // plain 32-bit values.
    Renderer() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
        SDL_SetRenderTarget(renderer_, target_);
    }
    // The order matters: the texture belongs to the renderer, and the renderer draws on the
    // surface, so each goes before what it depends on.
    ~Renderer() {
        SDL_DestroyTexture(target_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A copy would hold the same handles and free them a second time.
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    SDL_Renderer* get() const { return renderer_; }
    // Without an index list SDL takes each three vertices as one triangle. The mode given here
    // counts for calls without a texture; a textured call uses the blend mode set on the texture
    // itself.
    void Draw(SDL_Texture* texture, const std::vector<Vertex>& vertices, const PixelRect* clip,
              SDL_BlendMode mode) {
        std::vector<SDL_Vertex> sdl;
        for (const Vertex& v : vertices)
            sdl.push_back({{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
        const SDL_Rect r{clip ? clip->x : 0, clip ? clip->y : 0, clip ? clip->w : 0, clip ? clip->h : 0};
        SDL_RenderSetClipRect(renderer_, clip ? &r : nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, texture, sdl.data(), static_cast<int>(sdl.size()), nullptr, 0);
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    // The target cleared to that colour, as read back.
    std::vector<std::uint32_t> Cleared(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
        SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
        SDL_RenderClear(renderer_);
        return Pixels();
    }
    std::vector<std::uint32_t> Pixels() const {
        // One value per pixel in rows without padding, so a row is 96 * 4 = 384 bytes.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(kW) * kH);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), kW * 4);
        return out;
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
};

// Both pictures must have the same size, since the length of the first bounds the loop for both.
// Each unequal pixel adds 1, so a failed check also tells how far apart they are.
long Differing(const std::vector<std::uint32_t>& mine, const std::vector<std::uint32_t>& theirs) {
    long n = 0;
    for (std::size_t i = 0; i < mine.size(); ++i)
        n += mine[i] != theirs[i];
    return n;
}

struct Shapes {
    // A fixed seed makes each run draw the same cases. Every value taken from it shifts those that
    // follow, so adding or removing one draw changes all later shapes of that test.
    std::mt19937 rng{20261228};
    float Coord(float limit, int kind) {
        // Reaches 12 pixels past both ends, from -12 to 108 for the width, so that many shapes are
        // cut by the border of the target.
        float v = std::uniform_real_distribution<float>(-12, limit + 12)(rng);
        if (kind == 1)
            v = std::round(v);  // on pixel corners
        if (kind == 2)
            v = std::round(v * 2) / 2;  // on pixel centres' lines
        if (kind == 3)
            v = std::uniform_real_distribution<float>(-1.5f, 1.5f)(rng) + limit / 2;  // tiny
        return v;
    }
    // Blue is fixed and alpha is full, so these colours cover what lies below them.
    Color32 Colour() { return {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), 40, 255}; }
    // Triangles of one call: lone ones, ones sharing a side with the last, and pairs that make an
    // upright rectangle (split on either diagonal, corners in any order) or nearly one.
    std::vector<Vertex> Call() {
        std::vector<Vertex> out;
        // One kind serves the whole call, so all freshly drawn corners of its triangles are
        // rounded in the same way.
        const int kind = static_cast<int>(rng() % 4);
        const int triangles = 1 + static_cast<int>(rng() % 6);
        Color32 c = Colour();
        while (static_cast<int>(out.size()) < triangles * 3) {
            if (rng() % 4 == 0)
                c = Colour();
            const auto shape = rng() % 4;
            // A rectangle needs room for two triangles; without it the round falls through to a
            // lone triangle, as does a shared side when there is no earlier triangle to share
            // with.
            if (shape <= 1 && static_cast<int>(out.size()) + 6 <= triangles * 3) {
                const float x0 = Coord(kW, kind), y0 = Coord(kH, kind), x1 = Coord(kW, kind),
                            y1 = Coord(kH, kind);
                Vertex q[4] = {{x0, y0, c, 0, 0}, {x1, y0, c, 1, 0}, {x1, y1, c, 1, 1}, {x0, y1, c, 0, 1}};
                if (shape == 1)
                    q[rng() % 4].x += 0.25f;
                // Picks the diagonal: 0 gives corners 0, 1, 2 and 0, 2, 3, while 1 gives 1, 2, 3
                // and 1, 3, 0.
                const int d = static_cast<int>(rng() % 2);
                Vertex a[3] = {q[d], q[(d + 1) % 4], q[d + 2]}, b[3] = {q[d], q[d + 2], q[(d + 3) % 4]};
                // Mixing the corners changes both the starting corner and the turning direction,
                // so the fill may depend on neither.
                std::shuffle(a, a + 3, rng);
                std::shuffle(b, b + 3, rng);
                if (rng() % 6 == 0)
                    for (Vertex& v : b)
                        v.color = Colour();
                out.insert(out.end(), a, a + 3);
                out.insert(out.end(), b, b + 3);
            } else if (shape == 2 && !out.empty()) {
                // Copies, not references, because the push_back calls below may move the vector's
                // storage.
                const Vertex a = out[out.size() - 1], b = out[out.size() - 2];
                out.push_back({a.x, a.y, c, a.u, a.v});
                out.push_back({b.x, b.y, c, b.u, b.v});
                out.push_back({Coord(kW, kind), Coord(kH, kind), c, 0.5f, 0.5f});
            } else {
                for (int i = 0; i < 3; ++i)
                    out.push_back({Coord(kW, kind), Coord(kH, kind), c,
                                   std::uniform_real_distribution<float>(0, 1)(rng),
                                   std::uniform_real_distribution<float>(0, 1)(rng)});
            }
        }
        return out;
    }
    // x runs from -8 to 87 and y from -8 to 63, and a side may be 0, so some clips are empty,
    // cross the border or lie wholly outside the target.
    PixelRect Clip() {
        return {static_cast<int>(rng() % kW) - 8, static_cast<int>(rng() % kH) - 8,
                static_cast<int>(rng() % kW), static_cast<int>(rng() % kH)};
    }
};

// A blended texture of random pixels (some clear, some partly transparent), as the backend makes one
// from generated pixels, with its pixels as SoftFill reads them.
struct Picture {
    SDL_Texture* texture = nullptr;
    std::vector<std::uint32_t> argb;
    // Builds the same pixels twice: as bytes for the SDL texture and as packed values for
    // SoftFill. If the texture can't be made the pointer stays null, which the tests check before
    // drawing.
    Picture(const Renderer& renderer, Shapes& shapes, int width, int height) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (int i = 0; i < width * height; ++i) {
            // Pixel 0 and each fifth after it are clear; of the others, every index divisible by 3
            // gets a random alpha and the rest are opaque.
            const std::uint8_t a = i % 5 == 0   ? 0
                                   : i % 3 == 0 ? static_cast<std::uint8_t>(shapes.rng())
                                                : 255;
            const Color32 c{static_cast<std::uint8_t>(shapes.rng()), static_cast<std::uint8_t>(shapes.rng()),
                            static_cast<std::uint8_t>(shapes.rng()), a};
            // Copies red, green, blue and alpha in one go, which relies on the four lying next to
            // each other in Color32 in that order.
            std::copy_n(&c.r, 4, &rgba[4 * static_cast<std::size_t>(i)]);
            argb.push_back(engine::Argb(c));
        }
        texture = SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width,
                                    height);
        if (!texture)
            return;
        SDL_UpdateTexture(texture, nullptr, rgba.data(), width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    // The texture must go before its renderer. The tests declare the picture after the renderer,
    // so it is destroyed first.
    ~Picture() {
        if (texture)
            SDL_DestroyTexture(texture);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

TEST(SoftFill, FillsTheRenderersPixelsForOpaqueTrianglesRectanglesAndClips) {
    Renderer renderer;
    Shapes shapes;
    // Both sides start from the same cleared picture and are carried on from call to call, so each
    // call also draws over the results of the earlier ones.
    std::vector<std::uint32_t> mine = renderer.Cleared(0, 0, 0);
    int filled = 0, declined = 0;
    for (int call = 0; call < 4000; ++call) {
        const std::vector<Vertex> vertices = shapes.Call();
        const bool clipped = call % 5 == 0;
        const PixelRect clip = shapes.Clip();
        renderer.Draw(nullptr, vertices, clipped ? &clip : nullptr, SDL_BLENDMODE_NONE);
        if (!engine::SoftFillable(vertices)) {
            ++declined;
            // Takes over the renderer's picture when the fill declines a call, so that the next
            // comparison again starts from equal pixels.
            mine = renderer.Pixels();
            continue;
        }
        ++filled;
        engine::SoftFillTriangles({mine.data(), kW, kH, kW}, clipped ? &clip : nullptr, vertices);
        // Stops at the first difference, since every later call would inherit the wrong pixels.
        ASSERT_EQ(Differing(mine, renderer.Pixels()), 0) << "call " << call;
    }
    // Only triangles without area are left to the renderer.
    EXPECT_GT(filled, 3 * declined);
}

TEST(SoftFill, BlitsTheRenderersPixelsForTintedTrianglesOfABlendedTexture) {
    Renderer renderer;
    Shapes shapes;
    constexpr int kTw = 16, kTh = 8;
    const Picture picture(renderer, shapes, kTw, kTh);
    ASSERT_TRUE(picture.texture);
    SDL_Texture* texture = picture.texture;
    // A ground that is not black, so that errors in blending with what lies below show up.
    std::vector<std::uint32_t> mine = renderer.Cleared(30, 60, 90);
    int drawn = 0;
    for (int call = 0; call < 3000; ++call) {
        std::vector<Vertex> vertices = shapes.Call();
        // Each triangle in its first corner's colour, some untinted; corners on the texture's edges.
        for (std::size_t t = 0; t < vertices.size(); t += 3) {
            Color32 c = call % 4 == 0 ? Color32{} : vertices[t].color;
            for (std::size_t k = 0; k < 3; ++k) {
                vertices[t + k].color = c;
                if (call % 3 == 0) {
                    // Gives 0, 0.5 or 1, so corners fall on the texture's edges or its middle,
                    // where rounding picks between neighbouring texels.
                    vertices[t + k].u = static_cast<float>(shapes.rng() % 3) / 2;
                    vertices[t + k].v = static_cast<float>(shapes.rng() % 3) / 2;
                }
            }
        }
        const bool clipped = call % 5 == 0;
        const PixelRect clip = shapes.Clip();
        renderer.Draw(texture, vertices, clipped ? &clip : nullptr, SDL_BLENDMODE_BLEND);
        if (!engine::SoftBlittable(vertices, kTw, kTh)) {
            mine = renderer.Pixels();
            continue;
        }
        ++drawn;
        engine::SoftBlitTriangles({mine.data(), kW, kH, kW}, clipped ? &clip : nullptr,
                                  {picture.argb.data(), kTw, kTh}, vertices);
        ASSERT_EQ(Differing(mine, renderer.Pixels()), 0) << "call " << call;
    }
    EXPECT_GT(drawn, 1000);
}

TEST(SoftFill, CopiesScaledPartsOfABlendedTextureAsTheRendererWithTintsAndFades) {
    Renderer renderer;
    Shapes shapes;
    constexpr int kTw = 20, kTh = 14;
    const Picture picture(renderer, shapes, kTw, kTh);
    ASSERT_TRUE(picture.texture);
    SDL_Texture* texture = picture.texture;
    std::vector<std::uint32_t> mine = renderer.Cleared(60, 20, 90);
    int copied = 0;
    for (int call = 0; call < 2000; ++call) {
        const int sx = static_cast<int>(shapes.rng() % kTw), sy = static_cast<int>(shapes.rng() % kTh);
        // The size is limited by what is left beyond the start: at sx = 18 the width is 1 or 2, so
        // the part stays inside the texture.
        PixelRect from{sx, sy, 1 + static_cast<int>(shapes.rng() % (kTw - sx)),
                       1 + static_cast<int>(shapes.rng() % (kTh - sy))};
        if (call % 4 == 0)
            from = {0, 0, kTw, kTh};
        // Starts inside the target but may run past it: 57.6 + 57.6 is more than the width of 96.
        SDL_FRect to{std::uniform_real_distribution<float>(0, kW * 0.6f)(shapes.rng),
                     std::uniform_real_distribution<float>(0, kH * 0.6f)(shapes.rng),
                     std::uniform_real_distribution<float>(1, kW * 0.6f)(shapes.rng),
                     std::uniform_real_distribution<float>(1, kH * 0.6f)(shapes.rng)};
        // At its own size (the renderer truncates the place), which the renderer blends otherwise.
        if (call % 7 == 0)
            to = {to.x, to.y, static_cast<float>(from.w) + 0.5f, static_cast<float>(from.h) + 0.25f};
        Color32 tint{};
        // Every third call is tinted, and of these the odd calls keep full alpha while the even
        // ones also fade.
        if (call % 3 == 1)
            tint = {static_cast<std::uint8_t>(shapes.rng()), static_cast<std::uint8_t>(shapes.rng()),
                    static_cast<std::uint8_t>(shapes.rng()),
                    static_cast<std::uint8_t>(call % 2 ? 255 : shapes.rng())};
        // Set in every call, because the texture keeps its last tint and would carry it into an
        // untinted copy.
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        const SDL_Rect part{from.x, from.y, from.w, from.h};
        SDL_RenderCopyF(renderer.get(), texture, &part, &to);
        // Drops the fractions as the renderer does: a place at 12.8 with a width of 7.5 becomes 12
        // and 7.
        const PixelRect place{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w),
                              static_cast<int>(to.h)};
        const engine::SoftPicture into{mine.data(), kW, kH, kW};
        if (!engine::SoftScalable(from, kTw, kTh, place, into, nullptr)) {
            mine = renderer.Pixels();
            continue;
        }
        ++copied;
        engine::SoftCopyScaled(into, {picture.argb.data(), kTw, kTh}, from, place, tint);
        ASSERT_EQ(Differing(mine, renderer.Pixels()), 0) << "call " << call;
    }
    // More than half of the 2000 calls must have been copied and compared, so declining can't hide
    // a fault.
    EXPECT_GT(copied, 1000);
}

}  // namespace
