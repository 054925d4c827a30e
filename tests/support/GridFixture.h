// Small battle maps for the grid tests, drawn as text. The first line is the top row (highest y);
// '#' is a hole, '.' plain terrain (cost -1 for every arm class), '2' and '3' costs -2 and -3 (by arm
// class, see kTerrain), '0' a cost-0 road, '?' a terrain id without a row, '+' a cost above 0, 'h' an
// HP-changing cell.
#pragma once

#include <string>
#include <vector>

#include "units/BattleMapInput.h"
#include "units/MapNodeManager.h"

namespace gridfix {

// id: 1 '.', 2 '2', 3 '3', 4 '0', 5 '?' (no row), 6 '+', 7 'h'
inline const MapCellTerrain kTerrain[] = {
    {1, 0, -1, -1, -1, -1}, {2, 0, -2, -3, -1, -9}, {3, 0, -3, -2, -2, -9},
    {4, 0, 0, 0, 0, 0},     {6, 0, 1, 1, 1, 1},     {7, -5, -1, -1, -1, -1},
};

inline const MapCellTerrain* FindTerrain(int id) {
    for (const MapCellTerrain& row : kTerrain) {
        if (row.ID == id)
            return &row;
    }
    return nullptr;
}

inline uint8_t IdOf(char c) {
    switch (c) {
        case '.':
            return 1;
        case '2':
            return 2;
        case '3':
            return 3;
        case '0':
            return 4;
        case '?':
            return 5;
        case '+':
            return 6;
        case 'h':
            return 7;
        default:
            return 0;
    }
}

struct TextMap {
    int w = 0, h = 0;
    std::vector<uint8_t> cells;
};

inline TextMap Parse(const std::vector<std::string>& rows) {
    TextMap m;
    m.h = static_cast<int>(rows.size());
    m.w = m.h > 0 ? static_cast<int>(rows[0].size()) : 0;
    m.cells.assign(static_cast<size_t>(m.w) * m.h, 0);
    for (int r = 0; r < m.h; ++r) {
        for (int x = 0; x < m.w; ++x)
            m.cells[x + (m.h - 1 - r) * m.w] = IdOf(rows[r][x]);
    }
    return m;
}

inline TextMap Build(const std::vector<std::string>& rows) {
    TextMap m = Parse(rows);
    BattleMapInput input;
    input.width = m.w;
    input.height = m.h;
    input.cells = m.cells;
    input.findCell = FindTerrain;
    BuildBattleGrid(input);
    return m;
}

}  // namespace gridfix
