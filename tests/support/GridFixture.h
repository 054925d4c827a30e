// Small battle maps for the grid tests, drawn as text. The first line is the top row (highest y);
// '#' is a hole, '.' plain terrain (cost -1 for every arm class), '2' and '3' costs -2 and -3 (by arm
// class, see TerrainRows), '0' a cost-0 road, '?' a terrain id without a row, '+' a cost above 0, 'h'
// an HP-changing cell. Building a map puts these rows into the global terrain table first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/GameGloble.h"
#include "engine/core/GameObject.h"
#include "units/BattleMapInput.h"
#include "units/MapNodeManager.h"

namespace gridfix {

inline TbMapCellData Terrain(uint8_t id, int hp, int m1, int m2, int m3, int m4) {
    TbMapCellData row;
    row.ID = id;
    row.Name = "地形" + std::to_string(id);
    row.HPOffset = hp;
    row.moveOffset1 = m1;
    row.moveOffset2 = m2;
    row.moveOffset3 = m3;
    row.moveOffset4 = m4;
    return row;
}

// id: 1 '.', 2 '2', 3 '3', 4 '0', 5 '?' (no row), 6 '+', 7 'h'
inline std::vector<TbMapCellData> TerrainRows() {
    return {Terrain(1, 0, -1, -1, -1, -1), Terrain(2, 0, -2, -3, -1, -9), Terrain(3, 0, -3, -2, -2, -9),
            Terrain(4, 0, 0, 0, 0, 0),     Terrain(6, 0, 1, 1, 1, 1),     Terrain(7, -5, -1, -1, -1, -1)};
}

// Replaces the rows of a game table (the grid keeps pointers to them: rebuild it afterwards).
template <class Table, class Row>
void UseRows(Table& table, const std::vector<Row>& rows) {
    table.IDList.clear();
    table.Items.clear();
    for (const Row& row : rows) {
        table.Items.push_back(std::make_unique<Row>(row));
        table.AddItem(static_cast<int>(row.ID), table.Items.back().get());
    }
}

inline void UseFixtureTerrain() {
    UseRows(GameGloble::mapCells, TerrainRows());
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

inline void Build(const TextMap& m) {
    UseFixtureTerrain();
    BattleMapInput input;
    input.width = m.w;
    input.height = m.h;
    input.cells = m.cells;
    BuildBattleGrid(input);
}

inline TextMap Build(const std::vector<std::string>& rows) {
    TextMap m = Parse(rows);
    Build(m);
    return m;
}

// A unit's scene object at a world point.
inline engine::GameObject* Unit(const std::string& name, engine::Vector3 at = {}) {
    engine::GameObject* unit = engine::GameObject::Create(name);
    unit->transform()->setPosition(at);
    return unit;
}

}  // namespace gridfix
