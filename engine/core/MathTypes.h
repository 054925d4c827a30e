// Small value types of the platform: integer cells and offsets, world points and colours. Plain
// records, compared member by member. World points are the object tree's Vector3 (Math.h), so there
// is one type for a position everywhere.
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

// Red, green, blue and alpha from 0 to 1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
