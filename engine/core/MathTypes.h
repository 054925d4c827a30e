// Small value types of the platform beside the vectors of Math.h: integer cells, offsets and
// triples, and colours with float components. Plain records, compared member by member.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Vector2Int {
    int x = 0;
    int y = 0;
    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

// Red, green, blue and alpha from 0 to 1 (the drawing layer's Color has bytes).
struct ColorF {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    friend bool operator==(const ColorF&, const ColorF&) = default;
};

}  // namespace engine
