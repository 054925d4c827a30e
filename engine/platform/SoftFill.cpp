#include "engine/platform/SoftFill.h"

#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

// Corners in half pixels, as the renderer keeps them: the pixel's centre then lies on whole numbers.
struct Half {
    std::int64_t x = 0, y = 0;
};

Half Corner(const Vertex& v) {
    // A cast cuts toward zero, as the renderer's does (so -0.5 goes to 0, not -1).
    return {static_cast<std::int64_t>(static_cast<int>(v.x)) * 2,
            static_cast<std::int64_t>(static_cast<int>(v.y)) * 2};
}

std::int64_t Cross(Half a, Half b, std::int64_t cx, std::int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool TopLeft(Half a, Half b, bool clockwise) {
    if (clockwise)
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// a ∩ b into a; empty (w or h 0) when they do not meet.
void Intersect(PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    a = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

PixelRect Bounds(const SoftPicture& into, const PixelRect* clip, PixelRect r) {
    Intersect(r, {0, 0, into.width, into.height});
    if (clip)
        Intersect(r, *clip);
    return r;
}

// A texel's colour (already tinted) blended over a pixel with the renderer's sums: the colour
// multiplied by its alpha, then the pixel by what is left, each cut to a whole value.
std::uint32_t Over(std::uint32_t d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 255)
        return 0xff000000u | r << 16 | g << 8 | b;
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
    const std::uint32_t keep = 255 - a;
    return (a + keep * (d >> 24) / 255) << 24 | (r + keep * (d >> 16 & 255) / 255) << 16 |
           (g + keep * (d >> 8 & 255) / 255) << 8 | (b + keep * (d & 255) / 255);
}

void FillRect(const SoftPicture& into, const PixelRect* clip, PixelRect r, std::uint32_t color) {
    r = Bounds(into, clip, r);
    for (int y = r.y; y < r.y + r.h; ++y)
        std::fill_n(into.pixels + static_cast<std::ptrdiff_t>(y) * into.pitch + r.x, r.w, color);
}

// The rows of a triangle's pixels: for each row inside `r`, the first and last pixel whose centre
// lies inside; `row(y, lo, hi)` is called for each row that has any.
struct Edges {
    Half d[3];
    bool clockwise = false;
    std::int64_t sign = 1;
    std::int64_t bias[3] = {};
    std::int64_t step[3] = {};
    static constexpr int kEdge[3][2] = {{1, 2}, {2, 0}, {0, 1}};

    explicit Edges(const Vertex* v) : d{Corner(v[0]), Corner(v[1]), Corner(v[2])} {}
    std::int64_t Area() const { return Cross(d[0], d[1], d[2].x, d[2].y); }
    PixelRect Box() const {
        const std::int64_t minX = std::min({d[0].x, d[1].x, d[2].x}),
                           maxX = std::max({d[0].x, d[1].x, d[2].x});
        const std::int64_t minY = std::min({d[0].y, d[1].y, d[2].y}),
                           maxY = std::max({d[0].y, d[1].y, d[2].y});
        // [least, greatest) in whole pixels.
        return {static_cast<int>(minX / 2), static_cast<int>(minY / 2), static_cast<int>((maxX - minX) / 2),
                static_cast<int>((maxY - minY) / 2)};
    }
    void Orient(std::int64_t area) {
        clockwise = area > 0;
        sign = clockwise ? 1 : -1;
        // Edge k (corner a to corner b) holds a pixel when sign * Cross(a, b, centre) + bias >= 0, bias
        // -1 off the top and left edges; along a row that is a linear function of x.
        for (int k = 0; k < 3; ++k) {
            const Half a = d[kEdge[k][0]], b = d[kEdge[k][1]];
            bias[k] = TopLeft(a, b, clockwise) ? 0 : -1;
            step[k] = -sign * (b.y - a.y) * 2;
        }
    }
    // Its pixels' box inside the picture and the clip, oriented; false when it has no area or no pixel
    // there.
    bool Start(const SoftPicture& into, const PixelRect* clip, PixelRect& r) {
        const std::int64_t area = Area();
        if (area == 0)
            return false;
        r = Bounds(into, clip, Box());
        if (r.w <= 0 || r.h <= 0)
            return false;
        Orient(area);
        return true;
    }
    // sign * Cross for edge k at the centre of pixel (x, y).
    std::int64_t At(int k, std::int64_t x, std::int64_t y) const {
        return sign * Cross(d[kEdge[k][0]], d[kEdge[k][1]], 2 * x + 1, 2 * y + 1);
    }
    template <typename Row>
    void Rows(const PixelRect& r, Row row) const {
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::int64_t lo = r.x, hi = static_cast<std::int64_t>(r.x) + r.w - 1;
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                const std::int64_t at0 = At(k, 0, y) + bias[k];
                if (step[k] == 0) {
                    if (at0 < 0)
                        hi = lo - 1;
                } else if (step[k] > 0) {
                    lo = std::max(lo, -FloorDiv(at0, step[k]));  // x >= ceil(-at0 / step)
                } else {
                    hi = std::min(hi, FloorDiv(at0, -step[k]));  // x <= floor(at0 / -step)
                }
            }
            if (lo <= hi)
                row(y, static_cast<int>(lo), static_cast<int>(hi));
        }
    }
};

void FillTriangle(const SoftPicture& into, const PixelRect* clip, const Vertex* v) {
    Edges e(v);
    PixelRect r;
    if (!e.Start(into, clip, r))
        return;
    const std::uint32_t color = Argb(v[0].color);
    e.Rows(r, [&](int y, int lo, int hi) {
        std::fill_n(into.pixels + static_cast<std::ptrdiff_t>(y) * into.pitch + lo, hi - lo + 1, color);
    });
}

// Texture coordinates in whole texels, as the renderer takes them: cut to whole texels, and the
// greatest of each axis drawn as the texel before it.
struct Texels {
    std::int64_t x[3], y[3];
    Texels(const Vertex* v, int width, int height) {
        for (int i = 0; i < 3; ++i) {
            x[i] = static_cast<int>(v[i].u * static_cast<float>(width));
            y[i] = static_cast<int>(v[i].v * static_cast<float>(height));
        }
        const std::int64_t maxX = std::max({x[0], x[1], x[2]}), minX = std::min({x[0], x[1], x[2]});
        const std::int64_t maxY = std::max({y[0], y[1], y[2]}), minY = std::min({y[0], y[1], y[2]});
        for (int i = 0; i < 3; ++i) {
            if (maxX > minX && x[i] == maxX)
                --x[i];
            if (maxY > minY && y[i] == maxY)
                --y[i];
        }
    }
};

void BlitTriangle(const SoftPicture& into, const PixelRect* clip, const SoftSource& source, const Vertex* v) {
    Edges e(v);
    PixelRect r;
    if (!e.Start(into, clip, r))
        return;
    const std::int64_t total = e.clockwise ? e.Area() : -e.Area();
    const Texels t(v, source.width, source.height);
    const Color32 c = v[0].color;
    const bool modulate = c.r != 255 || c.g != 255 || c.b != 255;
    // The texel of a pixel is (w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * total) / total, w the first two
    // edges' values; the numerator grows by a constant along a row, so it is kept as a quotient and a
    // remainder instead of divided at each pixel (it is never negative inside the triangle).
    const std::int64_t ax = t.x[0] - t.x[2], bx = t.x[1] - t.x[2], ay = t.y[0] - t.y[2], by = t.y[1] - t.y[2];
    const std::int64_t dx = e.step[0] * ax + e.step[1] * bx, dy = e.step[0] * ay + e.step[1] * by;
    const std::int64_t dxq = FloorDiv(dx, total), dxr = dx - dxq * total;
    const std::int64_t dyq = FloorDiv(dy, total), dyr = dy - dyq * total;
    e.Rows(r, [&](int y, int lo, int hi) {
        const std::int64_t w0 = e.At(0, lo, y), w1 = e.At(1, lo, y);
        const std::int64_t nx = w0 * ax + w1 * bx + t.x[2] * total, ny = w0 * ay + w1 * by + t.y[2] * total;
        std::int64_t qx = nx / total, rx = nx % total, qy = ny / total, ry = ny % total;
        std::uint32_t* out = into.pixels + static_cast<std::ptrdiff_t>(y) * into.pitch;
        for (int x = lo; x <= hi; ++x) {
            const std::uint32_t s = source.pixels[qy * source.width + qx];
            const std::uint32_t sa = s >> 24;
            // A clear texel blends to the pixel as it was.
            if (sa != 0) {
                std::uint32_t sr = s >> 16 & 255, sg = s >> 8 & 255, sb = s & 255;
                if (modulate) {
                    sr = sr * c.r / 255;
                    sg = sg * c.g / 255;
                    sb = sb * c.b / 255;
                }
                out[x] = Over(out[x], sr, sg, sb, sa);
            }
            qx += dxq;
            rx += dxr;
            if (rx >= total) {
                rx -= total;
                ++qx;
            }
            qy += dyq;
            ry += dyr;
            if (ry >= total) {
                ry -= total;
                ++qy;
            }
        }
    });
}

bool Same(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y;
}

// The upright rectangle two triangles make, when their shared side runs from its top left to its
// bottom right: the renderer fills that as a rectangle.
bool AsRectangle(const Vertex* p, const Vertex* q, PixelRect& out, bool oneColour = true) {
    int shared = 0;
    const Vertex* s[2] = {nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (Same(q[i], p[j])) {
                if (shared < 2)
                    s[shared] = &q[i];
                ++shared;
                break;
            }
        }
    }
    if (shared != 2)
        return false;
    const Vertex* tl = s[0]->x <= s[1]->x ? s[0] : s[1];
    const Vertex* br = tl == s[0] ? s[1] : s[0];
    if (!(tl->x < br->x && tl->y < br->y))
        return false;
    auto other = [&](const Vertex* t) -> const Vertex* {
        for (int i = 0; i < 3; ++i)
            if (!Same(t[i], *s[0]) && !Same(t[i], *s[1]))
                return &t[i];
        return nullptr;
    };
    const Vertex* c = other(q);
    const Vertex* c2 = other(p);
    if (!c || !c2)
        return false;
    const bool cornerA = c->x == tl->x && c->y == br->y && c2->x == br->x && c2->y == tl->y;
    const bool cornerB = c->x == br->x && c->y == tl->y && c2->x == tl->x && c2->y == br->y;
    if (!cornerA && !cornerB)
        return false;
    for (int i = 0; oneColour && i < 3; ++i)
        if (!(p[i].color == p[0].color) || !(q[i].color == p[0].color))
            return false;
    out = {static_cast<int>(tl->x), static_cast<int>(tl->y), std::max(static_cast<int>(br->x - tl->x), 1),
           std::max(static_cast<int>(br->y - tl->y), 1)};
    return true;
}

}  // namespace

bool SoftRectangle(std::span<const Vertex> pair, PixelRect& rect) {
    return pair.size() == 6 && AsRectangle(pair.data(), pair.data() + 3, rect, false);
}

bool SoftFillable(std::span<const Vertex> triangles) {
    if (triangles.size() % 3 != 0)
        return false;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const Vertex* v = &triangles[t];
        const Color32 c = v[0].color;
        if (c.a != 255 || !(v[1].color == c) || !(v[2].color == c))
            return false;
        // A triangle with no area may still be taken by the renderer as half of a rectangle of one
        // pixel's width; those are left to the renderer.
        if ((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x) == 0)
            return false;
    }
    return true;
}

bool SoftScalable(const PixelRect& from, int textureWidth, int textureHeight, const PixelRect& to,
                  const SoftPicture& into, const PixelRect* clip) {
    // At its own size the renderer blends with another routine, which rounds otherwise; past an edge
    // it moves the part it reads.
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0 || (from.w == to.w && from.h == to.h))
        return false;
    if (from.x < 0 || from.y < 0 || from.x + from.w > textureWidth || from.y + from.h > textureHeight)
        return false;
    auto holds = [&to](const PixelRect& r) {
        return to.x >= r.x && to.y >= r.y && to.x + to.w <= r.x + r.w && to.y + to.h <= r.y + r.h;
    };
    return holds({0, 0, into.width, into.height}) && (!clip || holds(*clip));
}

void SoftScaleNearest(const SoftSource& source, const PixelRect& from, int width, int height,
                      std::uint32_t* out) {
    const std::uint32_t stepX =
        (static_cast<std::uint32_t>(from.w) << 16) / static_cast<std::uint32_t>(width);
    const std::uint32_t stepY =
        (static_cast<std::uint32_t>(from.h) << 16) / static_cast<std::uint32_t>(height);
    std::uint32_t y16 = stepY / 2;
    for (int y = 0; y < height; ++y, y16 += stepY) {
        const std::uint32_t* row =
            source.pixels + static_cast<std::ptrdiff_t>(from.y + (y16 >> 16)) * source.width + from.x;
        std::uint32_t x16 = stepX / 2;
        for (int x = 0; x < width; ++x, x16 += stepX)
            *out++ = row[x16 >> 16];
    }
}

void SoftCopyScaled(const SoftPicture& into, const SoftSource& source, const PixelRect& from,
                    const PixelRect& to, Color32 tint) {
    const std::uint32_t stepX = (static_cast<std::uint32_t>(from.w) << 16) / static_cast<std::uint32_t>(to.w);
    const std::uint32_t stepY = (static_cast<std::uint32_t>(from.h) << 16) / static_cast<std::uint32_t>(to.h);
    const bool modulate = tint.r != 255 || tint.g != 255 || tint.b != 255;
    const bool fade = tint.a != 255;
    std::uint32_t y16 = stepY / 2;
    for (int y = 0; y < to.h; ++y, y16 += stepY) {
        const std::uint32_t* row =
            source.pixels + static_cast<std::ptrdiff_t>(from.y + (y16 >> 16)) * source.width + from.x;
        std::uint32_t* out = into.pixels + static_cast<std::ptrdiff_t>(to.y + y) * into.pitch + to.x;
        std::uint32_t x16 = stepX / 2;
        for (int x = 0; x < to.w; ++x, x16 += stepX) {
            const std::uint32_t s = row[x16 >> 16];
            std::uint32_t sa = s >> 24;
            if (sa == 0 && !fade)
                continue;  // blends to the pixel as it was
            std::uint32_t sr = s >> 16 & 255, sg = s >> 8 & 255, sb = s & 255;
            if (modulate) {
                sr = sr * tint.r / 255;
                sg = sg * tint.g / 255;
                sb = sb * tint.b / 255;
            }
            if (fade)
                sa = sa * tint.a / 255;
            out[x] = Over(out[x], sr, sg, sb, sa);
        }
    }
}

bool SoftBlittable(std::span<const Vertex> triangles, int textureWidth, int textureHeight) {
    if (triangles.size() % 3 != 0 || textureWidth <= 0 || textureHeight <= 0)
        return false;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const Vertex* v = &triangles[t];
        if (v[0].color.a != 255)
            return false;
        if ((v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x) == 0)
            return false;
        // Coordinates past the texture, or one that does not change along an axis and stands on the
        // texture's far edge, are read differently by the renderer.
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int i = 0; i < 3; ++i) {
            const int x = static_cast<int>(v[i].u * static_cast<float>(textureWidth));
            const int y = static_cast<int>(v[i].v * static_cast<float>(textureHeight));
            if (!(v[i].u >= 0) || !(v[i].v >= 0))
                return false;
            minX = i == 0 ? x : std::min(minX, x);
            maxX = i == 0 ? x : std::max(maxX, x);
            minY = i == 0 ? y : std::min(minY, y);
            maxY = i == 0 ? y : std::max(maxY, y);
        }
        if (maxX > textureWidth || maxY > textureHeight || (maxX == minX && maxX == textureWidth) ||
            (maxY == minY && maxY == textureHeight))
            return false;
        PixelRect rect;
        if (t + 3 < triangles.size() && AsRectangle(v, v + 3, rect, false))
            return false;
    }
    return true;
}

void SoftBlitTriangles(const SoftPicture& into, const PixelRect* clip, const SoftSource& source,
                       std::span<const Vertex> triangles) {
    for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3)
        BlitTriangle(into, clip, source, &triangles[t]);
}

void SoftFillTriangles(const SoftPicture& into, const PixelRect* clip, std::span<const Vertex> triangles) {
    const std::size_t count = triangles.size() / 3;
    // Each triangle is paired with the next; a pair that makes a rectangle goes as one and the next
    // pair starts after it, otherwise the first goes alone.
    std::size_t t = 0;
    while (t < count) {
        PixelRect rect;
        if (t + 1 < count && AsRectangle(&triangles[t * 3], &triangles[t * 3 + 3], rect)) {
            FillRect(into, clip, rect, Argb(triangles[t * 3].color));
            t += 2;
            continue;
        }
        FillTriangle(into, clip, &triangles[t * 3]);
        ++t;
    }
}

}  // namespace engine
