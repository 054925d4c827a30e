// The battle grid and the searches over it. One grid is alive at a time (static service); the battle
// engine builds it when a map loads and registers units on it as they appear, move and leave; combat,
// the cursor, level scripts, the computer side and the grid test scene ask it what stands where.
//
// Searches write their results into the scratch fields of the nodes (MapNode), so each one overwrites
// the last and a path or target list is valid only until the next search. Two searches never
// interleave. Lookups outside the map, or without a grid, answer none, false or an empty list.
//
// The full step flood is a breadth-first search (Up, Right, Down, Left; first discovery kept), which
// gives the same counts, parents and facings as the depth-first relaxation but in linear time. The
// early-stopping step flood and the move flood keep their depth-first order on an explicit stack:
// their area order, their "reported first" ties and their equal-points parents are read by callers.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "units/MapNode.h"
#include "units/MovePath.h"

// A unit that can be attacked from a move area: the move cell it is attacked from and the points
// left there in the flood that produced the area.
struct TargetListNode {
    GridObject* Actor = nullptr;
    GridCell MovePos;
    int32_t MoveValue = 0;
};

class MapNodeManager {
  public:
    // Terrain rows by id; none when the table lacks the id. Binding point, not yet complete: reads the
    // global terrain table once it lands. Without a lookup every node has no terrain row.
    using CellLookup = std::function<const MapCellTerrain*(int id)>;
    static void SetCellTable(CellLookup lookup);

    // The move-flood callback: the start once with isNew false, then a node each time its points
    // left improve, isNew when it was unreached before.
    using CheckNode = std::function<void(MapNode& node, bool isNew)>;

    // ---- building ----
    // datas holds sizeW × sizeH terrain bytes, cell (x, y) at x + y × sizeW; 0 = no cell. A short
    // array is logged and its missing cells are holes.
    static void Init(int sizeW, int sizeH, std::span<const uint8_t> datas);
    static void Clear();

    // ---- state ----
    static const std::vector<MapNode>& NodeList();  // creation order: x outer, y inner
    static const std::vector<MapNode*>& HpChangeNodes();
    static int mapSizeW();
    static int mapSizeH();
    static const std::unordered_map<GridObject*, GridCell>& actorMapNodeInfo();

    // ---- lookups ----
    static MapNode* GetNode(GridCell cell);
    static bool CheckPointInMap(GridCell cell);
    static std::vector<MapNode*> GetAroundNodes(GridCell cell);  // 8-neighbourhood, fixed order
    static MapNode* GetAroundIdleNode(GridCell cell);
    static GridCell TryGetAroundIdlePos(GridCell cell);
    static std::vector<GridCell> GetNodesPos();
    static const MapCellTerrain* FindMapCellDataByPos(const WorldPos& pos);
    static GridObject* FindMapNodeActorObj(const WorldPos& pos);
    static GridObject* FindMapNodeActorObj(GridCell cell);
    static bool FindMapNodeActorAndCellData(GridCell cell, GridObject*& outActor,
                                            const MapCellTerrain*& outCellData);
    // Occupants of the 4 neighbours, Up, Right, Down, Left; none when the cell has no node.
    static bool FindAroundActors(GridCell cell, std::optional<std::vector<GridObject*>>& outActors);

    // ---- occupancy ----
    static void ClearActors();
    static void RefreshMapNodeActorInfo(GridCell cell, GridObject* actor, ActorGroupType camp);
    static void RemoveMapNodeActorInfo(GridObject* actor);

    // ---- scratch fields ----
    static void ClearTempFlag();  // TempFlag, TempMove -1, MoveCost 0, Parent none
    static void ClearMoveFlag();  // the same but TempFlag stays

    // ---- floods ----
    // Step flood over the whole connected grid (shortest step counts, terrain and units ignored).
    static bool ReadyPathfindingFlag(GridCell start);
    // Step flood that stops when end first gets a count (which need not be the shortest).
    static bool ReadyPathfindingFlag(GridCell start, GridCell end);
    static bool ReadyPathfindingFlag_Recursion(MapNode* node, MapNode* lastNode, int level, MapNode* end);
    static bool ReadyMoveFlag(GridCell start, int moveValue, ActorArmClass armClass, ActorGroupType camp,
                              const CheckNode& OnCheckNode, bool anyWayOnlyNeedOneMove);
    static void ReadyMoveFlag_Recursion(MapNode* node, MapNode* lastNode, ActorArmClass armClass,
                                        ActorGroupType camp, const CheckNode& OnCheckNode,
                                        bool anyWayOnlyNeedOneMove);

    // ---- paths ----
    static std::vector<GridCell> Pathfinding(GridCell end);
    static std::vector<GridCell> Pathfinding(GridCell start, GridCell end);
    static MovePath<GridCell> Pathfinding_GetPath(GridCell end);
    static MovePath<GridCell> Pathfinding_GetPath(GridCell start, GridCell end);
    static MovePath<GridCell> GetMovePath(GridCell pos);

    // ---- areas and targets ----
    static std::vector<GridCell> GetMoveArea(GridCell pos, int moveValue, ActorArmClass armClass,
                                             ActorGroupType camp, bool igoneActor,
                                             bool anyWayOnlyNeedOneMove);
    static bool GetMovePath_ToNearestEnd(GridCell start, GridCell end, int moveValue, ActorArmClass armClass,
                                         ActorGroupType camp, std::optional<MovePath<GridCell>>& outPath,
                                         bool anyWayOnlyNeedOneMove);
    // attackArea none: no target is ever found.
    static bool GetMovePath_ToNearestEnd(GridCell start, GridCell end, int moveValue, ActorArmClass armClass,
                                         ActorGroupType camp, const std::vector<GridCell>* attackArea,
                                         std::optional<MovePath<GridCell>>& outPath, GridObject*& outTarget,
                                         bool anyWayOnlyNeedOneMove);
    static std::optional<std::vector<GridCell>> GetAttackArea(GridCell pos,
                                                              const std::vector<GridCell>* weaponRange);
    // In insertion order, one entry per unit (the first move cell it is found from).
    static std::vector<TargetListNode> GetMoveAreaTargetList(const std::vector<GridCell>& moveArea,
                                                             const std::vector<GridCell>& rangeArea,
                                                             ActorGroupType outCamp, bool getEnemy);
    // The cells of a move area on its edge (a neighbour missing or outside the area), in area order.
    // The unit overload, not yet complete, passes GetMoveArea of the unit with igoneActor false.
    static std::vector<GridCell> FindMoveBorderNode(const std::vector<GridCell>& moveArea);

  private:
    // Only Init creates nodes: NodeList is sized once so that node pointers stay valid.
    static MapNode& NewNode(int x, int y, uint8_t data);
};
