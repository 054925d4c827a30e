// Small value types of the platform: integer cells and offsets, world points and colours. Plain
// records, compared member by member.
#pragma once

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

// A world point: x and z span the ground, y is the height.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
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
