/*
 * Copies a loaded map into plain input and then hands that input's size and cells to the static
 * node and item managers.
 */
#include "units/BattleMapInput.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "units/MapItemManager.h"
#include "units/MapNodeManager.h"

BattleMapInput BattleMapInputFrom(const DbMapData& map) {
    BattleMapInput input;
    input.width = map.SizeWidth;
    input.height = map.SizeHeight;
    input.cells = map.CellsData();
    input.items.reserve(map.lstItems().size());
    for (const DbMapItemData& item : map.lstItems()) {
        const TbMapItemData* row = GameGloble::tbMapItems.Find(item.ItemID);
        if (row == nullptr) {
            engine::Log::Warning(
                fmt::format("[Error] BattleMap {0} item:{1} at ({2}, {3}, {4}) has no map item row",
                            map.MapName, item.ItemID, item.X, item.Y, item.Z));
            continue;
        }
        // The row is a bare pointer that the input doesn't own, so the table must outlive it.
        input.items.push_back(
            {row,
             {static_cast<float>(item.X), static_cast<float>(item.Y), static_cast<float>(item.Z)},
             item.Rotate});
    }
    return input;
}

void BuildBattleGrid(const BattleMapInput& input) {
    MapNodeManager::Init(input.width, input.height, input.cells);
    // A 40 × 30 map gives a lattice of 40 by 10 by 30: the map's height is the third size, not the
    // vertical one.
    MapItemManager::ResetSize(input.width, 10, input.height);
}
