// What the battle grid and the map-item lattice are built from when a battle map loads: the map's
// size, one terrain byte per cell and the placed items with their rows of the map-item table.
// BattleMapInputFrom fills it from a loaded battle map file; tests and tools may fill it by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "data/DbMapData.h"
#include "data/GameGloble.h"
#include "engine/core/MathTypes.h"

struct BattleMapItemPlacement {
    const TbMapItemData* row = nullptr;
    engine::Vector3 pos;  // lattice position (x, height level, z)
    uint8_t Rotate = 0;
};

struct BattleMapInput {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> cells;  // cell (x, y) at x + y × width; 0 = no cell
    std::vector<BattleMapItemPlacement> items;
};

// The map file's size, cells and items, each item with its row of GameGloble::tbMapItems. An item
// whose id has no row is left out with one warning naming the map, the id and the position.
BattleMapInput BattleMapInputFrom(const DbMapData& map);

// Builds the grid from the input (terrain rows from GameGloble::mapCells) and sizes the item lattice
// (width, 10, height). Placing the items waits for their templates and stays with the battle engine.
void BuildBattleGrid(const BattleMapInput& input);
