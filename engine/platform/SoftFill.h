// Opaque, untextured triangles (and blended textured ones) drawn into a picture in memory with the
// software renderer's own rules, so that a layer drawn here and one drawn by the renderer are the same
// pixels: corners cut to whole pixels, a pixel filled when its centre lies inside (ties by the top-left
// rule), and two triangles that make an upright rectangle whose shared side runs from its top left to its
// bottom right filled as that rectangle (cut to whole pixels, at least one wide and high). The renderer walks
// every pixel of a triangle's box; this fills each row's run at once.
#pragma once

#include "engine/platform/DrawTypes.h"

#include <cstdint>
#include <span>

namespace engine {

// Whole pixels; a clip of no width or height lets nothing through.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// ARGB pixels, `pitch` of them a row.
struct SoftPicture {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// A texture's pixels (ARGB), for SoftBlitTriangles.
struct SoftSource {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// The pixel the renderer writes for a colour into an ARGB picture.
constexpr std::uint32_t Argb(Color32 c) {
    return static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
           static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// True when the renderer would fill these vertices (three a triangle, in order) without blending:
// every corner opaque and each triangle of one colour.
bool SoftFillable(std::span<const Vertex> triangles);

// Fills them as one call of the renderer's geometry drawing would, inside `clip` when given.
// Only for SoftFillable vertices.
void SoftFillTriangles(const SoftPicture& into, const PixelRect* clip, std::span<const Vertex> triangles);

// True when the renderer would draw these textured triangles (three vertices a triangle, each in
// the colour of its first corner) from a blended texture of that size as SoftBlitTriangles does: every
// first corner opaque, each triangle with an area and texture coordinates that span the texture's
// pixels in both directions, and no two following triangles that make an upright rectangle (the
// renderer copies those as a rectangle).
bool SoftBlittable(std::span<const Vertex> triangles, int textureWidth, int textureHeight);

// Draws them, the texture's colours multiplied by each triangle's colour and blended over the
// picture, as one call of the renderer's geometry drawing would. Only for SoftBlittable vertices.
void SoftBlitTriangles(const SoftPicture& into, const PixelRect* clip, const SoftSource& source,
                       std::span<const Vertex> triangles);

// True when the renderer would copy part `from` of a blended texture of that size to `to` (its
// whole pixels, as the renderer cuts a copy's place and size) as SoftCopyScaled does: the part inside
// the texture, drawn at another size, wholly inside the picture and the clip.
bool SoftScalable(const PixelRect& from, int textureWidth, int textureHeight, const PixelRect& to,
                  const SoftPicture& into, const PixelRect* clip);

// Copies it, each pixel from the texel at its centre's place, the colours multiplied by `tint` and
// blended over the picture. Only where SoftScalable.
void SoftCopyScaled(const SoftPicture& into, const SoftSource& source, const PixelRect& from,
                    const PixelRect& to, Color32 tint);

// True when two triangles (six vertices) make an upright rectangle split from its top left to its
// bottom right, which the renderer draws as one; `rect` is its place and size in whole pixels as the
// renderer cuts them.
bool SoftRectangle(std::span<const Vertex> pair, PixelRect& rect);

// The texels in `from` scaled to width × height as the renderer copies it unblended: each pixel
// the texel at its centre's place, alpha and all. `from` must lie inside the texture.
void SoftScaleNearest(const SoftSource& source, const PixelRect& from, int width, int height,
                      std::uint32_t* out);

}  // namespace engine
