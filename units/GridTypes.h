// The small value types that the battle grid, its searches and the map-item lattice share, and the
// stand-ins they use until the engine's scene objects and the terrain table are bound in.
//
// Cells are integer (x, y), x along the world x axis and y along the world z axis; a world position
// maps to its cell by truncating x and z toward zero. Everything here is main-thread only.
#pragma once

#include <cstdint>
#include <string>

// Arm class of a unit: picks the terrain cost column.
enum class ActorArmClass { None = 0, QB = 1, BB = 2, ZJ = 3, ZC = 4 };

struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

inline GridCell operator+(GridCell a, GridCell b) {
    return {a.x + b.x, a.y + b.y};
}

// A world position (x, height, z).
struct WorldPos {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const WorldPos&, const WorldPos&) = default;
};

inline GridCell CellOfWorld(const WorldPos& p) {
    return {static_cast<int32_t>(p.x), static_cast<int32_t>(p.z)};
}

// A unit's scene object as the grid sees it: a name for the warnings, a world position, and whether it
// was destroyed (a destroyed object counts as none everywhere the grid tests for a unit). Camps are
// passed explicitly. Binding point, not yet complete: becomes the engine's object handle.
struct GridObject {
    std::string name;
    WorldPos position;
    bool destroyed = false;
};

inline bool IsLiveObject(const GridObject* o) {
    return o != nullptr && !o->destroyed;
}

// The terrain row the grid reads (id, HP change per round, move costs by arm class as negative
// points). Binding point, not yet complete: becomes the terrain table's row, whose columns carry these
// names.
struct MapCellTerrain {
    int ID = 0;
    int HPOffset = 0;
    int moveOffset1 = -1;
    int moveOffset2 = -1;
    int moveOffset3 = -1;
    int moveOffset4 = -1;
};
