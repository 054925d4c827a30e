// What the battle grid and the map-item lattice are built from when a battle map loads: the map's
// size, one terrain byte per cell, the placed items, and the lookups of terrain and item rows.
//
// Binding point, not yet complete: one adapter fills it from the battle map file and the terrain and
// map-item tables; until then tests and tools fill it by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "units/GridTypes.h"
#include "units/MapItemManager.h"

struct BattleMapItemPlacement {
    int ItemID = 0;
    uint8_t X = 0;
    uint8_t Y = 0;  // height level
    uint8_t Z = 0;
    uint8_t Rotate = 0;
};

struct BattleMapInput {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;  // cell (x, y) at x + y × width; 0 = no cell
    std::vector<BattleMapItemPlacement> items;
    std::function<const MapCellTerrain*(int id)> findCell;
    std::function<const MapItemRow*(int id)> findItem;
};

// Builds the grid from the input and sizes the item lattice (width, 10, height). Placing the items
// waits for their templates and stays with the battle engine.
void BuildBattleGrid(const BattleMapInput& input);
