// What the battle grid, its searches and the map-item lattice share. Cells are GamePos: X along the
// world x axis, Y along the world z axis; a world point lies in the cell of its x and z truncated
// toward zero (GamePos(Vector3)). Units and placed items are engine scene objects; a destroyed one
// counts as none everywhere. Main thread only.
#pragma once

#include "data/GameGloble.h"

inline GamePos operator+(GamePos a, GamePos b) {
    return {a.X + b.X, a.Y + b.Y};
}
