#include "units/BattleMapInput.h"

#include "units/MapNodeManager.h"

void BuildBattleGrid(const BattleMapInput& input) {
    MapNodeManager::SetCellTable(input.findCell);
    MapNodeManager::Init(input.width, input.height, input.cells);
    MapItemManager::ResetSize(input.width, 10, input.height);
}
