// Plain values of the drawing API: colours, rectangles and vertices in frame pixels (origin top left,
// y down). Shared by the backend and everything that draws through it.
#pragma once

#include "engine/image/RgbImage.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

// A corner of a textured triangle: position in pixels, colour (multiplies the texture), texture
// coordinates 0..1.
struct Vertex {
    float x = 0, y = 0;
    Color32 color;
    float u = 0, v = 0;
};

}  // namespace engine
