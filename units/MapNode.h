// One cell of the battle grid: its terrain, its four neighbours, its occupant, and the scratch fields
// that the grid's searches leave their results in (valid until the next search).
//
// Nodes are owned by MapNodeManager and live until the next Init or Clear; pointers to them stay
// valid that long. The scratch fields are written only by the searches of MapNodeManager, which also
// keep track of which nodes they touched so that a clear costs what the last search touched.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "framework/GameTypes.h"
#include "units/GridTypes.h"

class MapNode {
  public:
    GamePos Pos;
    uint8_t CellID = 0;                       // terrain id from the map file; never 0 for a node
    const TbMapCellData* CellData = nullptr;  // the terrain table's row; none when the table lacks the id
    engine::Ref<engine::GameObject> Actor;    // tests false once the unit's object is destroyed
    ActorGroupType ActorCamp = ActorGroupType::None;
    std::array<MapNode*, 4> NearNodes{};  // Up, Right, Down, Left; none off the map or on a hole

    int32_t TempFlag = -1;  // step count of the last step flood; -1 unreached
    int32_t TempMove = 0;   // move points left in the last move flood; -1 unreached
    int32_t MoveCost = 0;   // terrain cost last computed for entering this node
    MapNode* Parent = nullptr;
    ActorDir Dir = ActorDir::Up;  // step from Parent into this node

    // Cost of entering this node (0 or negative points). Without a terrain row: -1 after a warning.
    // A positive cost would let the move flood circle for ever, so it is taken as 0 (one warning per
    // terrain id and grid).
    int GetMoveCost(ActorArmClass armClass, bool anyWayOnlyNeedOneMove) const;

    bool HasActor() const { return static_cast<bool>(Actor); }

    // GetMoveCost as the floods ask it, from costs taken once from the terrain row.
    int FloodMoveCost(ActorArmClass armClass, bool anyWayOnlyNeedOneMove) const {
        const int arm = static_cast<int>(armClass);
        if (arm < 0 || arm >= kArmClasses || costByArm_[arm] == kAskRow) {
            return GetMoveCost(armClass, anyWayOnlyNeedOneMove);
        }
        const int value = costByArm_[arm];
        return anyWayOnlyNeedOneMove && value < -1 ? -1 : value;
    }

  private:
    static constexpr int kArmClasses = 5;
    static constexpr int16_t kAskRow = INT16_MIN;  // no row, a cost above 0 or out of range: log as asked
    void TakeCosts();

    int16_t costByArm_[kArmClasses] = {kAskRow, kAskRow, kAskRow, kAskRow, kAskRow};
    friend class MapNodeManager;
    friend struct MapNodeGrid;
    bool scratchTouched_ = true;  // may differ from the cleared state; a fresh node's TempMove is 0
};
